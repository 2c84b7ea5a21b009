#pragma once
// The level is won: the congratulating pet, one to three stars, the score and the
// best score, and the next / replay / menu buttons.

#include "hud/BasePopup.h"

class PopupWin : public BasePopup {
public:
    static PopupWin* create();
    using BasePopup::init;
    bool init() override;

    std::string typeName() const override { return "PopupWin"; }
};
