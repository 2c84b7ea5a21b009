#pragma once
// Before a level: the level's title, four boosters to buy for coins (or for a
// rewarded video), and PLAY.

#include "hud/BasePopup.h"

class PopupSelectItem : public BasePopup {
public:
    static PopupSelectItem* create();
    using BasePopup::init;
    bool init() override;

    std::string typeName() const override { return "PopupSelectItem"; }
};
