#pragma once
// Named notifications delivered synchronously on the main thread.
//
// An observer is a target (not retained: it removes itself in its destructor or
// onExit), a callback, a notification name and an optional sender filter: an
// observer with a sender receives only posts whose object is that sender.
//
// Posting is safe while observers change: a post calls the observers that were
// registered when it started, minus any removed since (including the one being
// called, or one later in the list). Observers added during a post wait for the
// next post. One observer per (target, name, sender): adding the same triple
// again replaces its callback. Observers with a null target are always distinct.
//
// State dump section "notifications": {"counts": {name: posts}, "posted": [{"frame",
// "name"}, ...]}, every post since the centre was created, oldest first (the first
// ten thousand; "dropped" counts the rest).

#include "engine/base/Ref.h"
#include "engine/core/EventLog.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    // The process-wide centre, created on first use (lifecycle::resetAll() destroys it).
    static NotificationCenter* getInstance();

    void addObserver(Ref* target, Callback callback, const std::string& name,
                     Ref* sender = nullptr);

    // Member-function form: addObserver(this, &PopupShop::onUpdateMoney, "onUpdateMoney").
    template <typename T, typename U>
    requires std::is_base_of_v<U, T> && std::is_convertible_v<T*, Ref*>
    void addObserver(T* target, void (U::*method)(Ref*), const std::string& name,
                     Ref* sender = nullptr) {
        addObserver(
            static_cast<Ref*>(target), [target, method](Ref* object) { (target->*method)(object); },
            name, sender);
    }

    // Removes every observer of `target` for `name`, whatever its sender filter.
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);

    void postNotification(const std::string& name, Ref* object = nullptr);

    // Live observers of `name`.
    std::size_t observerCount(const std::string& name) const;
    // How many times `name` has been posted since the centre was created.
    std::size_t postCount(const std::string& name) const;

    ~NotificationCenter();

private:
    struct Observer {
        Ref* target;
        Callback callback;
        std::string name;
        Ref* sender;
        bool alive = true;
    };

    NotificationCenter() = default;
    void eraseIf(const std::function<bool(const Observer&)>& match);

    // Shared so a post in progress keeps the observer (and the callback it is
    // running) alive after it is removed.
    std::vector<std::shared_ptr<Observer>> observers_;
    std::map<std::string, std::size_t> posted_;
    EventLog postLog_;
};

} // namespace eng
