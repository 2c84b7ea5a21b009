#pragma once
// The pause menu of a level: continue, restart, quit, and the music and effects
// switches.

#include "hud/BasePopup.h"
#include "hud/EventPause.h"

class PopupPause : public BasePopup {
public:
    static PopupPause* create();
    using BasePopup::init;
    bool init() override;
    void setEventHud(EventPause* listener) { eventPause = listener; }
    EventPause* getEventHud() const { return eventPause; }

    std::string typeName() const override { return "PopupPause"; }

protected:
    EventPause* eventPause = nullptr;
};
