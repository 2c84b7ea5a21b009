#pragma once
// The question the Back key asks on the main menu: "QUIT THE GAME?" with YES and NO.
// YES asks the host to quit (backkey::requestQuit); NO, Back again or a touch outside
// the panel closes it and the menu goes on. Each showing answers once.

#include "popups/BasePopup.h"
#include "popups/PopupPressGuard.h"

#include "engine/ui/Menu.h"

class PopupQuit : public BasePopup {
public:
    static PopupQuit* create();
    using BasePopup::init;
    bool init() override;

    void Show() override;
    // Callback of the two buttons, by the sender's name ("yes", "no").
    void onSelected(eng::Ref* sender);
    // Back answers "no".
    void onBackKey() override { pressButton("no"); }

    eng::Menu* getMenu() const { return menu; }
    std::string typeName() const override { return "PopupQuit"; }

protected:
    eng::Menu* menu = nullptr;
    PopupPressGuard guard;
};
