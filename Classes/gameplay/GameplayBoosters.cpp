// Boosters in play and the out-of-moves popup's answers.
//
// Still to come (the boosters-in-play issue): the bomb and colour boosters' preview
// while dragged (onItemMove), their use when released (onUseItem: the bomb booster's
// blast within 400, the colour booster's sweep of one colour, the target's ring
// flying to the power bar), and the shuffle (onReOrder). Until then a dragged
// booster is always refused, flies home and is not spent, and the shuffle button
// leaves the pets where they are. The four answers of the out-of-moves popup are
// complete.

#include "gameplay/GameplayLayer.h"

#include "data/LevelManager.h"
#include "frame/GameManager.h"
#include "hud/HudLayer.h"

bool GameplayLayer::onUseItem(int item, eng::Vec2 location) {
    (void)item;
    (void)location;
    // Refused: no pet keeps the target's mark and the next touch starts a chain.
    if (chainTip != nullptr) {
        chainTip->setIsItem(false);
    }
    chainTip = nullptr;
    return false;
}

void GameplayLayer::onItemMove(int item, eng::Vec2 location) {
    (void)item;
    (void)location;
}

void GameplayLayer::onItemUp() {
    if (chainTip != nullptr) {
        chainTip->setIsItem(false);
    }
    chainTip = nullptr;
    clearNear();
}

void GameplayLayer::onReOrder() {}

void GameplayLayer::onSaveMeClose(eng::Ref* object) {
    (void)object;
    hud->showGameoverPopup();
}

void GameplayLayer::onSaveMePlayOn(eng::Ref* object) {
    (void)object;
    isPaused = false;
    hud->onContinue();
}

void GameplayLayer::onSaveMeSkip(eng::Ref* object) {
    (void)object;
    LevelManager* levels = LevelManager::getInstance();
    const int index = levels->getCurrMapId();
    levels->saveScore(false, true);
    levels->isLevelAdvanced = true;
    levels->setIsShowPopItem(true);
    levels->setTempLevel(index + 1);
    levels->playLevel(index + 1);
    levels->saveDataUser();
    GameManager::getInstance()->runSceneWithID(1);
}

void GameplayLayer::onShowShop(eng::Ref* object) {
    (void)object;
    hud->showShopPopup();
}
