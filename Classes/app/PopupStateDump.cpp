/*
 * Walks the node tree of a scene and writes one JSON entry for each popup found, adding a few
 * details for the win, goal and pause popups. popupStateJson() picks the root, collect() recurses
 * and names the entries, and addDetails() extends the entry just made. It reads the nodes through
 * const pointers and changes none of them.
 */
#include "app/PopupStateDump.h"

#include "hud/PopupPause.h"
#include "hud/PopupTarget.h"
#include "hud/PopupWin.h"
#include "popups/BasePopup.h"

#include "engine/label/Label.h"

#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/scene/Scene.h"

#include <string>

namespace {

constexpr const char* kSection = "popups";

// What a script checks on the popups of a level beyond shown and closing.
void addDetails(const BasePopup& popup, nlohmann::json& entry) {
    if (const auto* win = dynamic_cast<const PopupWin*>(&popup)) {
        int landed = 0;
        for (int slot = 0; slot < 3; ++slot) {
            // The three stars are found by consecutive tags starting at kTagFullStar. A star that
            // is missing or still below full scale adds 0, so scales of 1, 1 and 0.4 give 2
            // landed.
            const eng::Node* star = win->getFrame()->getChildByTag(PopupWin::kTagFullStar + slot);
            landed += star != nullptr && star->getScale() >= 1.f;
        }
        entry["stars"] = win->getAwardedStars();
        entry["starsLanded"] = landed;
    } else if (const auto* target = dynamic_cast<const PopupTarget*>(&popup)) {
        // Made an array explicitly, so a goal popup without labels gives [] and not null.
        nlohmann::json goals = nlohmann::json::array();
        for (const eng::Node* child : target->getGoalsNode()->getChildren()) {
            if (const auto* label = dynamic_cast<const eng::Label*>(child)) {
                goals.push_back(label->getString());
            }
        }
        entry["isComplete"] = target->getIsComplete();
        entry["goals"] = goals;
        entry["y"] = target->getFrame()->getPositionY();
    } else if (const auto* pause = dynamic_cast<const PopupPause*>(&popup)) {
        entry["musicState"] = pause->getMusicToggle()->getSelectedIndex();
        entry["effectState"] = pause->getEffectToggle()->getSelectedIndex();
    }
}

void collect(const eng::Node* node, nlohmann::json& out) {
    // The popup's own children are still visited below, so a popup nested inside another gets its
    // own entry.
    if (const auto* popup = dynamic_cast<const BasePopup*>(node)) {
        std::string key = popup->typeName();
        // Tries names until one is free: with "PopupWin" taken the next is "PopupWin#2", then
        // "PopupWin#3". Without this a second popup of the class would overwrite the first.
        for (int n = 2; out.contains(key); ++n) {
            key = popup->typeName() + "#" + std::to_string(n);
        }
        out[key] = {{"name", popup->getName()},
                    {"tag", popup->getTag()},
                    {"shown", popup->isVisible()},
                    {"isShow", popup->isShow()},
                    {"closing", popup->isClosing()}};
        addDetails(*popup, out[key]);
    }
    for (const eng::Node* child : node->getChildren()) {
        collect(child, out);
    }
}

} // namespace

nlohmann::json popupStateJson(const eng::Node* root) {
    // Starts as an empty object, so a scene without popups, or no scene at all, gives {} and not
    // null.
    nlohmann::json out = nlohmann::json::object();
    if (root == nullptr) {
        // There may be no director yet, or none any more; the root then stays null and the walk is
        // skipped.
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
    eng::lifecycle::onReset([] { eng::statedump::removeSection(kSection); });
}
