#pragma once
// The "popups" section of the state dump: every popup in the running scene, in
// drawing-tree order (parents before children, siblings in child order), as
// [{"class", "name", "tag", "shown", "isShow", "closing"}, ...]. "shown" is whether
// it is on screen (for the goal popup, which keeps isShow false, its drop);
// "closing" whether its closing animation runs.

#include <nlohmann/json.hpp>

namespace eng {
class Node;
}

// Registers the section (again after eng::lifecycle::resetAll()).
void registerPopupStateDump();
// The popups below `root` (the running scene when null).
nlohmann::json popupStateJson(const eng::Node* root = nullptr);
