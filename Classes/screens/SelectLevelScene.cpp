/*
 * Puts the map screen together and lets other code open or close its two popups by name.
 * PopupManager carries the requests: the constructor registers one handler per name and the
 * destructor takes the same names back. In between, init builds the three children and connects
 * the layer's video events to the booster popup. The handlers work on those children, so they need
 * an init that has succeeded.
 */
#include "screens/SelectLevelScene.h"

#include "flow/GameManager.h"
#include "platform/AdmobHelper.h"
#include "popups/PopupManager.h"
#include "screens/SoundSwitches.h"

#include "engine/actions/Actions.h"

namespace {

// Registration, removal and the delayed opening in init share these constants, so a name cannot
// differ between them.
constexpr const char* kShowShop = "show_shop";
constexpr const char* kHideShop = "hide_shop";
constexpr const char* kShowPopupItem = "show_popup_item";
constexpr const char* kHidePopupItem = "hide_popup_item";

} // namespace

SelectLevelScene* SelectLevelScene::create(const MapArrival& arrival) {
    return eng::createAutoreleased<SelectLevelScene>(arrival);
}

SelectLevelScene::SelectLevelScene() {
    PopupManager* popups = PopupManager::getInstance();
    popups->addListener(this, &SelectLevelScene::showShop, kShowShop);
    popups->addListener(this, &SelectLevelScene::hideShop, kHideShop);
    popups->addListener(this, &SelectLevelScene::showSelectItem, kShowPopupItem);
    popups->addListener(this, &SelectLevelScene::hideSelectItem, kHidePopupItem);
}

SelectLevelScene::~SelectLevelScene() {
    PopupManager* popups = PopupManager::getInstance();
    // This list has to match the constructor's. A listener added there but not here would stay
    // registered for a scene that is gone.
    for (const char* name : {kShowShop, kHideShop, kShowPopupItem, kHidePopupItem}) {
        popups->removeListener(this, name);
    }
}

bool SelectLevelScene::init(const MapArrival& arrival) {
    if (!eng::Scene::init()) {
        return false;
    }
    AdmobHelper::getInstance()->showBanner(true);

    GameManager* game = GameManager::getInstance();
    if (game->previousSceneId == sceneNumber(SceneId::Level)) {
        game->stopSound();
        game->playBackground(kMenuMusic);
    }

    levelLayer = SelectLevelLayer::create(arrival);
    itemPopup = PopupSelectItem::create();
    coinShop = PopupCoinShop::create();
    // Checked before the first addChild, so a failed init leaves none of the three attached.
    if (levelLayer == nullptr || itemPopup == nullptr || coinShop == nullptr) {
        return false;
    }
    addChild(levelLayer);
    addChild(itemPopup);
    addChild(coinShop);
    // The booster popup's video offer hears the map's videos from the layer.
    PopupSelectItem* popup = itemPopup;
    // The callbacks are matched by position: completed, closed, loaded. They hold a plain pointer
    // that keeps nothing alive; the popup and the layer are both children of this scene. The null
    // argument stands for the absent sender.
    levelLayer->setVideoFollower({[popup] { popup->onVideoAdsCompleted(nullptr); },
                                  [popup] { popup->onVideoAdsClosed(nullptr); },
                                  [popup] { popup->onVideoAdsLoaded(nullptr); }});

    // The request goes through PopupManager instead of calling Show directly, so it arrives at
    // showSelectItem like a request from anywhere else.
    if (arrival.openBoosterPopup) {
        // The booster popup for the level chosen earlier opens a second after arrival.
        runAction(eng::Sequence::create(
            eng::DelayTime::create(kShowPopupDelaySeconds),
            eng::CallFunc::create([] { PopupManager::getInstance()->showPopup(kShowPopupItem); })));
    }
    return true;
}

void SelectLevelScene::showShop(eng::Ref*) {
    coinShop->Show();
}

void SelectLevelScene::hideShop(eng::Ref*) {
    coinShop->Hide();
}

void SelectLevelScene::showSelectItem(eng::Ref*) {
    itemPopup->Show();
}

void SelectLevelScene::hideSelectItem(eng::Ref*) {
    itemPopup->Hide();
}
