#pragma once
// The level is lost: a sad picture and the replay and menu buttons.

#include "hud/BasePopup.h"

class PopupLose : public BasePopup {
public:
    static PopupLose* create();
    using BasePopup::init;
    bool init() override;

    std::string typeName() const override { return "PopupLose"; }
};
