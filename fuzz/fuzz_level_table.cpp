// The level table: any "maps.plist" is read, and every level it holds is played
// through its counters.
#include "FuzzSupport.h"

#include "data/LevelManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Value root;
    // Anything refused here ends the run before the level manager exists to it, so only a parsed
    // property list reaches loadMapsFrom.
    if (!fuzzsupport::beginPropertyList(data, size, root)) {
        return 0;
    }
    LevelManager* lm = LevelManager::getInstance();
    lm->loadMapsFrom(root.asValueMap());
    for (int level = 0; level < lm->getMapCount(); ++level) {
        lm->playLevel(level);
        // The record is copied, so the limits used below stay as dealt while the counters move.
        strMapData map = lm->getMapData();
        // The cap of 8 bounds the loop even when a record yields a larger colour count.
        for (int pet = 0; pet < petColorsDealt(map) && pet < 8; ++pet) {
            lm->countUpPet(pet);
        }
        lm->countUpScore(map.neededScore);
        lm->countUpStep();
        lm->countUpTime();
        lm->countUpPower();
        (void)lm->getPowerPercent();
        (void)lm->IsGameWin();
        (void)lm->IsGameOver();
        (void)lm->getCurrStar();
        (void)tenthOfBudget(map);
        (void)budgetDivisor(map);
        (void)goalSlotsInUse(map);
    }
    return 0;
}
