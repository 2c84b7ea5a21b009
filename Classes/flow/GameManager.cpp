#include "flow/GameManager.h"

#include "data/LevelManager.h"
#include "flow/SceneTable.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/UserDefault.h"

#include <cstdlib>

namespace {

constexpr int kGameplaySceneId = 2;
bool gSeedResetRegistered = false;

// The arrival the level data records for the next visit of the map (what a switch by
// scene id alone opens the map for).
MapArrival recordedArrival() {
    const LevelManager* levels = LevelManager::getInstance();
    MapArrival arrival;
    arrival.fromPreviousLevel = levels->isLevelAdvanced;
    arrival.levelUnlocked = levels->isLevelAdvanced && levels->isNewLevelUnlocked;
    arrival.openBoosterPopup = levels->getIsShowPopItem();
    return arrival;
}

} // namespace

GameManager::GameManager() {
    // The game starts its draws from 0, the sequence every run plays.
    seedGameplayRandom(0);
}

void GameManager::seedGameplayRandom(long seed) {
    // Every gameplay draw comes from lrand48; a reset of the game starts it from 0 again.
    if (!gSeedResetRegistered) {
        gSeedResetRegistered = true;
        eng::lifecycle::onReset([] {
            gSeedResetRegistered = false;
            srand48(0);
        });
    }
    srand48(seed);
}

void GameManager::runSceneWithID(int id) {
    switchTo(id, id == sceneNumber(SceneId::Map) ? recordedArrival() : MapArrival{});
}

void GameManager::runMap(const MapArrival& arrival) {
    switchTo(sceneNumber(SceneId::Map), arrival);
}

void GameManager::leaveLevel(LevelOutcome outcome, AfterLevel then) {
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
    runMap(arrival);
    if (outcome == LevelOutcome::Lost && then == AfterLevel::ReplayLevel) {
        eng::UserDefault::getInstance()->setIntegerForKey(kReplayLevelKey, index);
    }
}

void GameManager::startLevel(int level, const bool* boosters) {
    LevelManager* levels = LevelManager::getInstance();
    levels->playLevel(level);
    levels->setItemSelecteds(boosters); // after playLevel, which clears the last choice
    levels->setIsShowPopItem(false);
    runScene(SceneId::Level);
}

void GameManager::spendArrival(const MapArrival& shown) {
    LevelManager* levels = LevelManager::getInstance();
    levels->isLevelAdvanced = false;
    if (shown.levelUnlocked) {
        levels->isNewLevelUnlocked = false;
    }
}

void GameManager::switchTo(int id, const MapArrival& arrival) {
    const int before = currentSceneId;
    previousSceneId = currentSceneId;
    currentSceneId = id;
    if (static_cast<unsigned>(id) >= static_cast<unsigned>(scenetable::kSceneCount)) {
        currentSceneId = before;
        return;
    }
    eng::Scene* scene = scenetable::create(id, arrival);
    if (scene == nullptr) {
        currentSceneId = previousSceneId;
        return;
    }
    if (before == kGameplaySceneId) {
        // Whatever way a level is left, the coins picked up in it are kept.
        LevelManager::getInstance()->saveIfChanged();
    }
    eng::Director* director = eng::Director::getInstance();
    if (director->getRunningScene() != nullptr) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    currentSceneId = id;
}

void GameManager::playEffect(const std::string& path) {
    if (!LevelManager::getInstance()->getIsEffect()) {
        return;
    }
    eng::AudioEngine::play2d(path, false, 1.0f);
}

void GameManager::playBackground(const std::string& path) {
    if (!LevelManager::getInstance()->getIsMusic()) {
        return;
    }
    eng::AudioEngine::stopAll();
    backgroundAudioId = eng::AudioEngine::play2d(path, true, 1.0f);
    isBackgroundPlaying = true;
}

void GameManager::stopSound() {
    eng::AudioEngine::stopAll();
    isBackgroundPlaying = false;
}

bool GameManager::setBackgroundPlaying(bool pause) {
    eng::AudioState state = eng::AudioEngine::getState(backgroundAudioId);
    if (pause) {
        eng::AudioEngine::pause(backgroundAudioId);
    } else {
        eng::AudioEngine::resume(backgroundAudioId);
    }
    return state != eng::AudioState::Error;
}
