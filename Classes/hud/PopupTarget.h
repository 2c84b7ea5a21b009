#pragma once
// The level's goals, dropping in at the start of a level and again, as "completed",
// when they are met. It leaves on its own.

#include "hud/BasePopup.h"

class PopupTarget : public BasePopup {
public:
    static PopupTarget* create();
    using BasePopup::init;
    bool init() override;
    bool getIsComplete() const { return isComplete; }
    void setIsComplete(bool complete) { isComplete = complete; }

    std::string typeName() const override { return "PopupTarget"; }

protected:
    bool isComplete = false;
};
