#pragma once
// The level is lost: a sad penguin, "fail", and the replay and menu buttons. Both
// go back to the level map; replay opens the pre-level booster popup there for the
// same level and stores it under "replaylevel", so the replayed level gets its
// extra moves and seconds once.
//
// Hidden -> Show (base grow) -> open (todoAfterShow: banner ad, "FailLevel"
// analytics) -> a button leaves the scene. Only its buttons close it, and each
// showing answers once.

#include "popups/BasePopup.h"
#include "popups/PopupPressGuard.h"

#include "engine/ui/Menu.h"

class PopupLose : public BasePopup {
public:
    static PopupLose* create();
    using BasePopup::init;
    bool init() override;

    void Show() override;
    void todoAfterShow() override;
    // Callback of the two buttons, by the sender's name.
    void onSelected(eng::Ref* sender);

    eng::Menu* getMenu() const { return menu; }
    std::string typeName() const override { return "PopupLose"; }

protected:
    eng::Menu* menu = nullptr;
    PopupPressGuard guard;
};
