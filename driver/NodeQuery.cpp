/*
 * Searches a node tree depth first for selectors and pet ids. findNode() hands the selector to a
 * recursive helper that matches one step at a time, and findPlayfield() uses the same search from
 * the running scene.
 */
#include "driver/NodeQuery.h"

#include "gameplay/GameplayLayer.h"
#include "gameplay/Pet.h"

#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace driver {

namespace {

// After a match the next step is sought strictly below that node, so one node cannot satisfy two
// steps. If nothing fits there, the same step is tried on the children, so for "A B" an A nested
// inside another A still gets its turn.
eng::Node* findFrom(eng::Node* node, const std::vector<SelectorStep>& selector, std::size_t step,
                    bool includeSelf) {
    if (includeSelf && matchesStep(*node, selector[step])) {
        if (step + 1 == selector.size()) {
            return node;
        }
        if (eng::Node* below = findFrom(node, selector, step + 1, false)) {
            return below;
        }
    }
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* found = findFrom(child, selector, step, true)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

bool matchesStep(const eng::Node& node, const SelectorStep& step) {
    if (step.isTag) {
        return node.getTag() == step.tag;
    }
    return node.getName() == step.word || node.typeName() == step.word;
}

eng::Node* findNode(eng::Node* root, const std::vector<SelectorStep>& selector) {
    if (!root || selector.empty()) {
        return nullptr;
    }
    return findFrom(root, selector, 0, true);
}

Pet* findPet(eng::Node* root, int id) {
    if (!root) {
        return nullptr;
    }
    if (auto* pet = dynamic_cast<Pet*>(root); pet && pet->getId() == id) {
        return pet;
    }
    for (eng::Node* child : root->getChildren()) {
        if (Pet* found = findPet(child, id)) {
            return found;
        }
    }
    return nullptr;
}

// With a zero size the point converted is the node's local origin.
eng::Vec2 worldCentre(const eng::Node& node) {
    const eng::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

GameplayLayer* findPlayfield() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    SelectorStep step;
    step.word = "GameplayLayer";
    // The search stops at the first match, so a node of that name but another type gives null.
    return dynamic_cast<GameplayLayer*>(findNode(scene, {step}));
}

} // namespace driver
