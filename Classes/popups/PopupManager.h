#pragma once
// Lets code that does not hold a popup ask the screen that owns it to show or hide
// it, by name, through the notification centre. The name alone says what is to
// happen ("show_shop", "hide_shop", ...): showPopup and hidePopup both just post it.

#include "base/Singleton.h"

#include "engine/base/Ref.h"
#include "engine/services/NotificationCenter.h"

#include <string>
#include <type_traits>

class PopupManager : public Singleton<PopupManager> {
public:
    bool init() override { return true; }

    // Registers `target`'s member `callback` as the observer of `name` (any sender).
    template <typename T, typename U>
    requires std::is_base_of_v<U, T> && std::is_convertible_v<T*, eng::Ref*>
    void addListener(T* target, void (U::*callback)(eng::Ref*), const std::string& name) {
        eng::NotificationCenter::getInstance()->addObserver(target, callback, name);
    }
    void removeListener(eng::Ref* target, const std::string& name);

    void showPopup(const std::string& name);
    void hidePopup(const std::string& name);

private:
    friend class Singleton<PopupManager>;
    PopupManager() = default;
};
