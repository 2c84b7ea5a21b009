#pragma once
// The scene graph as JSON, for the headless state dump and for tests. Each node is
// {"type": its class name (typeName), "tag", "name", "position": [x, y],
//  "scale": [sx, sy], "rotation" (degrees, clockwise), "opacity" (its own, 0..255),
//  "visible", "children": [...]}, children in drawing order.

#include <nlohmann/json.hpp>

namespace eng {

class Node;

namespace statedump {
// The tree under `node` in drawing order; null for a null node.
nlohmann::json nodeTree(const Node* node);
} // namespace statedump

} // namespace eng
