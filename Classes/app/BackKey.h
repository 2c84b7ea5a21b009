#pragma once
// The Back key (a phone's back button; Escape or the mouse's back button on the
// desktop, `key back` in a script), one operation for the whole game.
//
// The top-most popup shown (drawn last, not closing) takes it first and acts as its
// own way out (BasePopup::onBackKey: its close or continue button, or nothing when
// it has neither). With no popup up it acts by screen:
//   a level in play  opens the pause popup, as the pause button does (Back again
//                    continues the level);
//   the level map    returns to the main menu, as the map's back button does;
//   the main menu    asks whether to quit (PopupQuit); "yes" asks the host to quit,
//                    "no" closes the question.
// Anything else (no scene yet, a screen being replaced) ignores it.
//
// Quitting: requestQuit() only raises a flag the host reads at its next frame; the
// host then ends the run as when its window is closed. The flag is cleared by
// lifecycle::resetAll().

class BasePopup;

namespace eng {
class Node;
}

namespace backkey {

// The quit question's node name and drawing order in the menu's scene.
inline constexpr const char* kQuitPopupName = "PopupQuit";
inline constexpr int kQuitPopupOrder = 1000;

// The Back key, pressed once.
void press();

// The popup below `root` that is drawn on top of every other shown one and is not
// closing; nullptr when none is up.
BasePopup* topPopup(eng::Node* root);

// The player asked to leave the game.
void requestQuit();
bool quitRequested();

} // namespace backkey
