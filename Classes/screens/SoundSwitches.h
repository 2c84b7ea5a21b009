#pragma once
// The music and sound-effect switches as the menu and the map toggle them, and the
// sounds the two screens share.
//
// Music off pauses the background track; music on resumes it, or starts the
// menu's track when the engine no longer knows one. The switch itself is stored
// by LevelManager (key-value store) before the track is touched.

#include "engine/ui/MenuItem.h"

#include <string>

inline constexpr const char* kMenuMusic = "sounds/bg_happy_jungle.mp3";
inline constexpr const char* kButtonPressSound = "sounds/bn_pressed.mp3";

namespace soundswitches {

// A toggle shows state 0 while its switch is on, 1 while it is off.
inline int toggleState(bool on) {
    return on ? 0 : 1;
}

// A two-state toggle: state 0 shows the atlas frame `onFrame`, state 1 `offFrame`
// (each for normal and pressed), starting in the state of `on`.
eng::MenuItemToggle* createToggle(const std::string& onFrame, const std::string& offFrame, bool on,
                                  eng::MenuCallback callback);

// A button of the menu or the map was pressed: plays the press sound and gives the
// button (null when the sender is none).
eng::MenuItem* pressed(eng::Ref* sender);

// The music toggle moved to the state it shows now.
void musicToggled(eng::MenuItem* toggle);
// The sound-effect toggle moved to the state it shows now.
void effectsToggled(eng::MenuItem* toggle);

} // namespace soundswitches
