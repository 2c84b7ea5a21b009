/*
 * Builds the JSON of a node by recursion, children before the object that holds them, so the call
 * depth follows the depth of the tree.
 */
#include "engine/core/SceneDump.h"

#include "engine/scene/Node.h"

namespace eng::statedump {

nlohmann::json nodeTree(const Node* node) {
    if (!node) {
        return nullptr;
    }
    // Made an array up front so that a leaf gives [] and not null.
    nlohmann::json children = nlohmann::json::array();
    for (const Node* child : node->getChildren()) {
        children.push_back(nodeTree(child));
    }
    return {
        {"type", node->typeName()},
        {"tag", node->getTag()},
        {"name", node->getName()},
        {"position", {node->getPositionX(), node->getPositionY()}},
        {"scale", {node->getScaleX(), node->getScaleY()}},
        {"rotation", node->getRotation()},
        {"opacity", node->getOpacity()},
        {"visible", node->isVisible()},
        {"children", std::move(children)},
    };
}

} // namespace eng::statedump
