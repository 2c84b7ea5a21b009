#pragma once
// The "popups" section of the state dump: every popup in the running scene, keyed
// by its class, {"PopupSaveMe": {"name", "tag", "shown", "isShow", "closing"}, ...};
// a second popup of one class is "Class#2" (then "#3" ...) in drawing-tree order.
// "shown" is whether it is on screen (for the goal popup, which keeps isShow false,
// its drop); "closing" whether its closing animation runs. Beside these the win
// popup gives "stars" (awarded) and "starsLanded" (grown to full size), the goal
// popup "isComplete", "goals" (its goal texts) and "y" (its panel's height on the
// screen), the pause popup "musicState" and "effectState" (0 on, 1 off). Scripts
// read it as `popups.PopupSaveMe.shown == true`.

#include <nlohmann/json.hpp>

namespace eng {
class Node;
}

// Registers the section (again after eng::lifecycle::resetAll()).
void registerPopupStateDump();
// The popups below `root` (the running scene when null).
nlohmann::json popupStateJson(const eng::Node* root = nullptr);
