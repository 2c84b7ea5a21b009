#include "flow/LevelExit.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"

#include "engine/services/UserDefault.h"

namespace levelexit {

void leaveLevel(LevelOutcome outcome, AfterLevel then) {
    LevelManager* levels = LevelManager::getInstance();
    const int index = levels->getCurrMapId();
    if (outcome == LevelOutcome::Skipped) {
        levels->saveScore(false, true); // saved below, with the level that follows
    }
    // The level data keeps its record of the arrival; the map is told it.
    MapArrival arrival;
    if (then != AfterLevel::ShowMap) {
        int level = index;
        if (then == AfterLevel::NextLevel) {
            levels->isLevelAdvanced = true;
            arrival.fromPreviousLevel = true;
            // After the last level the next one is the last level again.
            const int last = levels->getMapCount() - 1;
            level = (last >= 0 && index + 1 > last) ? last : index + 1;
        }
        levels->setIsShowPopItem(true);
        arrival.openBoosterPopup = true;
        levels->setTempLevel(level);
        levels->playLevel(level); // saves the level now current
        // A raise of the playable level not yet shown on the map, this one or earlier.
        arrival.levelUnlocked = levels->isNewLevelUnlocked;
    }
    GameManager::getInstance()->runMap(arrival);
    if (outcome == LevelOutcome::Lost && then == AfterLevel::ReplayLevel) {
        eng::UserDefault::getInstance()->setIntegerForKey(kReplayLevelKey, index);
    }
}

void startLevel(int level, const bool* boosters) {
    LevelManager* levels = LevelManager::getInstance();
    levels->playLevel(level);
    levels->setItemSelecteds(boosters); // after playLevel, which clears the last choice
    levels->setIsShowPopItem(false);
    GameManager::getInstance()->runScene(SceneId::Level);
}

MapArrival recordedArrival() {
    const LevelManager* levels = LevelManager::getInstance();
    MapArrival arrival;
    arrival.fromPreviousLevel = levels->isLevelAdvanced;
    arrival.levelUnlocked = levels->isLevelAdvanced && levels->isNewLevelUnlocked;
    arrival.openBoosterPopup = levels->getIsShowPopItem();
    return arrival;
}

void spendArrival(const MapArrival& shown) {
    LevelManager* levels = LevelManager::getInstance();
    levels->isLevelAdvanced = false;
    if (shown.levelUnlocked) {
        levels->isNewLevelUnlocked = false;
    }
}

} // namespace levelexit
