#include "flow/GameManager.h"

#include "data/LevelManager.h"
#include "flow/LevelExit.h"
#include "flow/SceneTable.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

#include <cstdlib>

namespace {

constexpr int kGameplaySceneId = 2;
bool gSeedResetRegistered = false;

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
    switchTo(id, id == sceneNumber(SceneId::Map) ? levelexit::recordedArrival() : MapArrival{});
}

void GameManager::runMap(const MapArrival& arrival) {
    switchTo(sceneNumber(SceneId::Map), arrival);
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
