#pragma once
// Finding nodes of the running scene for scripts: by selector (Script.h) and pets
// by id. Read-only; nothing here touches the nodes it finds.

#include "driver/Script.h"

#include "engine/base/Geometry.h"

#include <vector>

namespace eng {
class Node;
}
class GameplayLayer;
class Pet;

namespace driver {

// True when `node` matches one selector step: its tag for `#TAG`, else its name or
// its class name (typeName).
bool matchesStep(const eng::Node& node, const SelectorStep& step);

// The first node, in drawing order depth first from `root` (included), that matches
// the last step, below a node matching the step before it, and so on up to the
// first step. Null when none does.
eng::Node* findNode(eng::Node* root, const std::vector<SelectorStep>& selector);

// The pet with `id` under `root`, or null.
Pet* findPet(eng::Node* root, int id);

// The playfield of the running scene, or null (no scene, or not a level in play).
GameplayLayer* findPlayfield();

// The centre of the node's content rectangle in design coordinates (its position
// in the scene when it has no size).
eng::Vec2 worldCentre(const eng::Node& node);

} // namespace driver
