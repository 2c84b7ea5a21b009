/*
 * Turns the level data's flags into an arrival and clears them once it is shown; reading changes
 * nothing, so the record can be read again until it is spent.
 */
#include "flow/MapArrival.h"

#include "data/LevelManager.h"

namespace maparrival {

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
    // An unlock that was not played stays recorded.
    if (shown.levelUnlocked) {
        levels->isNewLevelUnlocked = false;
    }
}

} // namespace maparrival
