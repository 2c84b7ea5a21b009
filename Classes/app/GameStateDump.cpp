/*
 * Gathers the game's scene, level, counters, progress and switches into one JSON object for the
 * state dump. Three helpers each turn one record into a nested object, and gameStateJson() joins
 * them with values read from the two managers. Registration hands over functions, not finished
 * values, so the state is read when a function runs. The key names are what readers of the dump
 * look up, so renaming one here breaks them.
 */
#include "app/GameStateDump.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "platform/NativeUtils.h"

#include "engine/base/Lifecycle.h"
#include "engine/core/StateDump.h"

namespace {

// The nested braces become a JSON object because each inner pair starts with a string. The library
// stores the keys sorted, so the order written here does not show in the output.
nlohmann::json mapJson(const strMapData& m) {
    return {{"mapId", m.mapId},
            {"totalStep", m.totalStep},
            {"mapType", m.mapType},
            {"timeType", m.timeType},
            {"totalPetColor", m.totalPetColor},
            {"totalPet", m.totalPet},
            {"starScore", m.starScore},
            {"neededScore", m.neededScore},
            {"totalNeededPetColor", m.totalNeededPetColor},
            {"petColor", m.petColor},
            {"neededColor", m.neededColor},
            {"trapType", m.trapType},
            {"trapCount", m.trapCount}};
}

nlohmann::json countersJson(const strCurrentData& c) {
    return {{"petCount", c.petCount}, {"score", c.score},       {"step", c.step},
            {"power", c.power},       {"playTime", c.playTime}, {"isPowerFull", c.isPowerFull}};
}

// The saved progress, in contrast to the counters above, which belong to the level in play.
nlohmann::json progressJson(const strSaveData& s) {
    return {{"isFresh", s.isFresh},          {"currCoin", s.currCoin},
            {"lastPlay", s.lastPlay},        {"playableId", s.playableId},
            {"highScore", s.highScore},      {"star", s.star},
            {"itemState", s.itemState},      {"boostersBought", s.boostersBought},
            {"boostersPaid", s.boostersPaid}};
}

} // namespace

nlohmann::json gameStateJson() {
    GameManager* game = GameManager::getInstance();
    LevelManager* levels = LevelManager::getInstance();
    // Plain pointers without a length: the code below reads four flags and two use counts, so the
    // arrays behind them must hold at least that many.
    const bool* selected = levels->getItemSelecteds();
    const int* uses = levels->getCurrItems();
    // Pairs starting with a string make the object, while lists of flags or numbers stay arrays:
    // uses of 3 and 1 give "currItems": [3, 1].
    return {
        {"currentSceneId", game->getCurrentSceneId()},
        {"previousSceneId", game->previousSceneId},
        {"isBackgroundPlaying", game->isBackgroundPlaying},
        {"isLampShown", game->isLampShown},
        {"mapCount", levels->getMapCount()},
        {"currMapId", levels->getCurrMapId()},
        {"tempLevel", levels->getTempLevel()},
        {"level", mapJson(levels->getMapData())},
        {"counters", countersJson(levels->getCurrentData())},
        {"progress", progressJson(levels->getSaveData())},
        {"totalStar", levels->getTotalStar()},
        {"itemSelecteds", {selected[0], selected[1], selected[2], selected[3]}},
        {"currItems", {uses[0], uses[1]}},
        {"isMusic", levels->getIsMusic()},
        {"isEffect", levels->getIsEffect()},
        {"isNewLevelUnlocked", levels->isNewLevelUnlocked},
        {"isLevelAdvanced", levels->isLevelAdvanced},
        {"isShowPopItem", levels->getIsShowPopItem()},
    };
}

void registerGameStateDump() {
    eng::statedump::setSection("game", [] { return gameStateJson(); });
    eng::statedump::setSection(
        "analytics", [] { return NativeUtils::trackedActions().dump("category", "action"); });
    // One hook removes both sections, so a section added above needs its removal added here as
    // well.
    eng::lifecycle::onReset([] {
        eng::statedump::removeSection("game");
        eng::statedump::removeSection("analytics");
    });
}
