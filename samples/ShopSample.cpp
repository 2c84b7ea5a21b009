// The popups of the map, over a funnel full of pets:
//   "popup-boosters"        level 3 opened for the first time: the bomb and color
//                           boosters unlock (render 200 frames to see them open) and
//                           the bomb is bought;
//   "popup-boosters-locked" level 1: every booster locked, the bomb's unlock hint;
//   "popup-boosters-video"  150 coins: the bomb is too dear and a video is offered;
//   "popup-coinshop"        the coin shop with the player's coins above it.

#include "PetPile.h"
#include "Sample.h"

#include "data/LevelManager.h"
#include "popups/PopupCoinShop.h"
#include "screens/PopupSelectItem.h"

#include "engine/physics/PhysicsScene.h"

#include <functional>
#include <string>

namespace samples {

namespace {

eng::Scene* overPets(const std::string& title, const std::function<void(eng::Scene*)>& add) {
    eng::PhysicsScene* scene = eng::PhysicsScene::create();
    eng::Layer* layer = addFunnel(scene);
    dropEveryPet(layer);
    LevelManager::getInstance()->loadMaps();
    addTitle(scene, title);
    add(scene);
    return scene;
}

// The booster popup for level index `level` with `coins`, with the boosters of
// `taps` tapped; `videoReady` as if a rewarded video had just loaded.
eng::Scene* makeBoosters(int level, std::vector<int> taps, int coins = 1000,
                         bool videoReady = false) {
    return overPets("PopupSelectItem", [=](eng::Scene* scene) {
        LevelManager* levels = LevelManager::getInstance();
        levels->addCoin(coins - levels->getSaveData().currCoin);
        levels->setTempLevel(level);
        PopupSelectItem* popup = PopupSelectItem::create();
        if (popup == nullptr) {
            return;
        }
        scene->addChild(popup, 100);
        popup->Show();
        for (int slot : taps) {
            popup->onSelected(popup->getToggle(slot));
        }
        if (videoReady) {
            popup->onVideoAdsLoaded(nullptr);
        }
    });
}

eng::Scene* makeCoinShop() {
    return overPets("PopupCoinShop", [](eng::Scene* scene) {
        if (PopupCoinShop* shop = PopupCoinShop::create()) {
            scene->addChild(shop, 100);
            shop->Show();
        }
    });
}

} // namespace

SAMPLE(
    "popup-boosters", [] { return makeBoosters(2, {0}); },
    "the booster popup of level 3, two boosters unlocking, the bomb bought (render 200 frames)");
SAMPLE(
    "popup-boosters-locked", [] { return makeBoosters(0, {0}); },
    "the booster popup of level 1, every booster locked (render 60 frames)");
SAMPLE(
    "popup-boosters-video", [] { return makeBoosters(6, {0}, 150, true); },
    "the booster popup with 150 coins: not enough money, a video offered (render 60 frames)");
SAMPLE("popup-coinshop", makeCoinShop, "the coin shop (render 60 frames)");

} // namespace samples
