#pragma once
// The scene graph as JSON, for the headless state dump and for tests:
// {"type", "tag", "name", "position": [x, y], "visible", "children": [...]}.

#include <nlohmann/json.hpp>

namespace eng {

class Node;

namespace statedump {
// The tree under `node` in drawing order; null for a null node.
nlohmann::json nodeTree(const Node* node);
} // namespace statedump

} // namespace eng
