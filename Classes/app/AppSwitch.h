#pragma once
// The app leaving for the background and coming back, as a host reports it (a phone
// host when the app is hidden; the desktop window when it loses the focus, is
// minimised or is closed).
//
// toBackground: the game's background track is paused when it is playing (a track
// the player has paused with the music switch stays as it is), then the application
// delegate stops the frame loop, so nothing in a level moves and its clock stands
// still. toForeground: the delegate restarts the loop and only a track paused by
// toBackground plays on. A second report of the same move changes nothing, so a
// window that is minimised after losing the focus comes back once.
//
// The state dump section "app" shows {"background", "musicHeld"}.

namespace appswitch {

void toBackground();
void toForeground();
bool inBackground();

// Adds the "app" section to the state dump (removed by lifecycle::resetAll()).
void registerStateDump();

} // namespace appswitch
