#pragma once
// The coin shop: four coin packages bought through the platform's store. It lives
// on the level map and on the HUD of a level.

#include "hud/BasePopup.h"

class PopupCoinShop : public BasePopup {
public:
    static PopupCoinShop* create();
    using BasePopup::init;
    bool init() override;

    std::string typeName() const override { return "PopupCoinShop"; }
};
