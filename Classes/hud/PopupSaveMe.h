#pragma once
// Out of moves or time: play on for coins, skip the level for coins, or close and
// lose. Its answer reaches the playfield as one of four notifications.

#include "hud/BasePopup.h"

class PopupSaveMe : public BasePopup {
public:
    static PopupSaveMe* create();
    using BasePopup::init;
    bool init() override;

    std::string typeName() const override { return "PopupSaveMe"; }
};
