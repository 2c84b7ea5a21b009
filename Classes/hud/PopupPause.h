#pragma once
// The pause menu of a level: CONTINUE, RESTART, QUIT! and the music and effects
// switches. A switch's state 0 is "on"; the states shown at creation are the stored
// "ismusic" / "iseffect" switches, and a tap changes and stores them at once (music
// off pauses the track; on resumes it, or starts the default track when there is
// none to resume).
//
// Hidden -> Show (base grow) -> CONTINUE tells the HUD (onResume) and hides it;
// RESTART (back to the map with the booster popup for the same level) and QUIT!
// (back to the map) leave the popup up while the scene is replaced. Touches outside
// the panel are claimed and ignored: it never closes by an outside touch. Its
// buttons act once per showing; the switches act whenever it is up.

#include "hud/EventPause.h"
#include "popups/BasePopup.h"
#include "popups/PopupPressGuard.h"

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

class PopupPause : public BasePopup {
public:
    static PopupPause* create();
    using BasePopup::init;
    bool init() override;
    void setEventHud(EventPause* listener) { eventPause = listener; }
    EventPause* getEventHud() const { return eventPause; }

    void Show() override;
    // Callback of the buttons and the switches, by the sender's name.
    void onSelected(eng::Ref* sender);
    // Claims every touch and does nothing else.
    bool onTouchBegan(eng::Touch* touch) override;
    // Back continues the level, as CONTINUE does.
    void onBackKey() override { pressButton("resume"); }

    eng::Menu* getMenu() const { return menu; }
    eng::MenuItemToggle* getMusicToggle() const { return musicToggle; }
    eng::MenuItemToggle* getEffectToggle() const { return effectToggle; }
    std::string typeName() const override { return "PopupPause"; }

    // The track started when music is turned on with no track to resume.
    static constexpr const char* kDefaultTrack = "sounds/bg_happy_jungle.mp3";

protected:
    eng::MenuItemToggle* addToggle(const char* name, const char* onImage, const char* offImage,
                                   eng::Vec2 at);
    // Shows the stored music and effect switches on the toggles (state 0: on).
    void showStoredSwitches();

    eng::Menu* menu = nullptr;
    eng::MenuItemToggle* musicToggle = nullptr;
    eng::MenuItemToggle* effectToggle = nullptr;
    EventPause* eventPause = nullptr;
    PopupPressGuard guard;
};
