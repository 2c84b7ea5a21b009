/*
 * Routes one press of Back to whatever should answer it. press() first looks through the running
 * scene for the top popup and hands it the key; failing that, the current scene id picks between
 * pausing the level, leaving the map and asking whether to quit. Where a button for the same move
 * exists, it is pressed in place of repeating its work here. Quitting is just a flag, raised by
 * requestQuit() and read through quitRequested().
 */
#include "app/BackKey.h"

#include "app/PopupQuit.h"
#include "flow/GameManager.h"
#include "hud/HudLayer.h"
#include "popups/BasePopup.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <algorithm>
#include <vector>

namespace backkey {

namespace {

constexpr const char* kTag = "back";
constexpr const char* kMapBackButton = "back";

bool gQuit = false;
bool gResetRegistered = false;

// Visits `node`'s subtree in drawing order (children by drawing order, a parent
// before its children); `top` ends as the last shown popup met.
void findTop(eng::Node* node, BasePopup*& top) {
    auto* popup = dynamic_cast<BasePopup*>(node);
    // A popup that is already closing is passed over, so it cannot take a second Back; one shown
    // beneath it can.
    if (popup != nullptr && popup->isShow() && !popup->isClosing()) {
        top = popup;
    }
    std::vector<eng::Node*> children = node->getChildren();
    // Sorts a copy, leaving the node's own list as it was. The sort must be stable: siblings with
    // equal order keep their list order, so orders 0, 5, 0 are visited first, third, second.
    std::stable_sort(children.begin(), children.end(), [](const eng::Node* a, const eng::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    for (eng::Node* child : children) {
        findTop(child, top);
    }
}

// Depth first, testing the node before its children, in list order and not drawing order. Returns
// nullptr when the subtree holds no T.
template <typename T> T* findFirst(eng::Node* node) {
    if (auto* found = dynamic_cast<T*>(node)) {
        return found;
    }
    for (eng::Node* child : node->getChildren()) {
        if (T* found = findFirst<T>(child)) {
            return found;
        }
    }
    return nullptr;
}

// The HUD, its menu or the button may each be absent; the pointer then stays null through the
// chain. A press that is not taken is logged and the level is left as it is.
void pauseLevel(eng::Scene* scene) {
    HudLayer* hud = findFirst<HudLayer>(scene);
    eng::Menu* menu = hud != nullptr ? hud->getMenu() : nullptr;
    auto* pause = menu != nullptr
                      ? dynamic_cast<eng::MenuItem*>(menu->getChildByTag(hudlayout::kTagPause))
                      : nullptr;
    if (!BasePopup::pressItem(pause)) {
        eng::logf(kTag, "the level has no pause button to press now");
    }
}

// Walks the scene with its own stack. A back button that does not take the press does not end the
// search, and when none takes it the menu scene is run directly, so Back still leads off the map.
void leaveMap(eng::Scene* scene) {
    std::vector<eng::Node*> open{scene};
    while (!open.empty()) {
        eng::Node* node = open.back();
        open.pop_back();
        auto* item = dynamic_cast<eng::MenuItem*>(node);
        if (item != nullptr && node->getName() == kMapBackButton) {
            if (BasePopup::pressItem(item)) {
                return;
            }
        }
        for (eng::Node* child : node->getChildren()) {
            open.push_back(child);
        }
    }
    GameManager::getInstance()->runScene(SceneId::Menu);
}

void askToQuit(eng::Scene* scene) {
    // A question already in the scene is found by its name and shown again, so repeated presses do
    // not stack up copies.
    auto* popup = dynamic_cast<PopupQuit*>(scene->getChildByName(kQuitPopupName));
    if (popup == nullptr) {
        popup = PopupQuit::create();
        if (popup == nullptr) {
            eng::logf(kTag, "cannot build the quit question");
            return;
        }
        scene->addChild(popup, kQuitPopupOrder, kQuitPopupName);
    }
    popup->Show();
}

} // namespace

BasePopup* topPopup(eng::Node* root) {
    BasePopup* top = nullptr;
    if (root != nullptr) {
        findTop(root, top);
    }
    return top;
}

void press() {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (scene == nullptr || director->getNextScene() != nullptr) {
        return; // nothing on show, or the screen is being replaced
    }
    if (BasePopup* popup = topPopup(scene)) {
        // The popup uses up the key even if it does nothing with it; the screen beneath never sees
        // the same press.
        popup->onBackKey();
        return;
    }
    switch (static_cast<SceneId>(GameManager::getInstance()->getCurrentSceneId())) {
    case SceneId::Level:
        pauseLevel(scene);
        break;
    case SceneId::Map:
        leaveMap(scene);
        break;
    case SceneId::Menu:
        askToQuit(scene);
        break;
    default:
        break;
    }
}

void requestQuit() {
    if (!gResetRegistered) {
        // Registers the reset hook once until a reset runs; the hook clears this mark too, so the
        // next request registers again.
        gResetRegistered = true;
        eng::lifecycle::onReset([] {
            gQuit = false;
            gResetRegistered = false;
        });
    }
    if (!gQuit) {
        eng::logf(kTag, "the player quits the game");
    }
    gQuit = true;
}

bool quitRequested() {
    return gQuit;
}

} // namespace backkey
