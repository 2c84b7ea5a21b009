/*
 * Walks a node tree and lists each popup in it as a JSON object, for the "popups" section of the
 * state dump. The section calls popupStateJson() without a root, which then starts from the
 * running scene.
 */
#include "hud/PopupStateDump.h"

#include "hud/BasePopup.h"

#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/scene/Scene.h"

namespace {

constexpr const char* kSection = "popups";

void collect(const eng::Node* node, nlohmann::json& out) {
    if (const auto* popup = dynamic_cast<const BasePopup*>(node)) {
        out.push_back({{"class", popup->typeName()},
                       {"name", popup->getName()},
                       {"tag", popup->getTag()},
                       {"shown", popup->isVisible()},
                       {"isShow", popup->isShow()},
                       {"closing", popup->isClosing()}});
    }
    // Runs for popups too, so a popup nested inside another is listed after its parent.
    for (const eng::Node* child : node->getChildren()) {
        collect(child, out);
    }
}

} // namespace

nlohmann::json popupStateJson(const eng::Node* root) {
    nlohmann::json out = nlohmann::json::array();
    if (root == nullptr) {
        // With no director or no running scene the root stays null and the result is an empty
        // array, not an error.
        const eng::Director* d = eng::Director::peekInstance();
        root = d ? d->getRunningScene() : nullptr;
    }
    if (root != nullptr) {
        collect(root, out);
    }
    return out;
}

void registerPopupStateDump() {
    eng::statedump::setSection(kSection, [] { return popupStateJson(); });
    // Drops the section on a reset, which is why it must be registered again afterwards.
    eng::lifecycle::onReset([] { eng::statedump::removeSection(kSection); });
}
