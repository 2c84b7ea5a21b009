// What the level map costs every frame: the layer's update on an idle frame (the coin
// label unchanged) and while the landscape glides, and one whole frame of the map
// scene (a hundred level buttons, ten gift boxes wobbling, the penguin hopping)
// without drawing.

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "screens/SelectLevelScene.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#ifndef CARROWDEEN_RESOURCES
#define CARROWDEEN_RESOURCES "Resources"
#endif

namespace {

SelectLevelLayer* setUpMap() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceRoot(CARROWDEEN_RESOURCES);
    files->setSearchPaths({"hd", "anims"});
    const auto scratch = std::filesystem::temp_directory_path() / "carrowdeen-bench-map";
    std::filesystem::create_directories(scratch);
    files->setWritablePath(scratch.string());
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize({768.f, 1024.f});
    director->setDesignResolution({1536.f, 2048.f});
    director->setContentScaleFactor(0.5f);
    for (const char* atlas : {"main_ui_4.plist", "main_ui_3.plist", "main_ui_2.plist",
                              "main_ui_1.plist", "main_ui_0.plist", "regist_ui.plist"}) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo("PenguinAnim.ExportJson");
    LevelManager::getInstance()->playLevel(40);

    GameManager::getInstance()->runSceneWithID(1);
    director->mainLoop(1.0 / 60.0);
    auto* scene = dynamic_cast<SelectLevelScene*>(director->getRunningScene());
    return scene == nullptr ? nullptr : scene->getLevelLayer();
}

void BM_MapUpdateIdle(benchmark::State& state) {
    SelectLevelLayer* map = setUpMap();
    for (auto _ : state) {
        map->update(1.f / 60.f);
    }
    eng::lifecycle::resetAll();
}
BENCHMARK(BM_MapUpdateIdle);

void BM_MapUpdateGliding(benchmark::State& state) {
    SelectLevelLayer* map = setUpMap();
    eng::Node* landscape = map->getMapNode();
    eng::Director* director = eng::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh fling of 40 points a frame from the middle of the map.
        landscape->setPositionY(-9000.f);
        director->queueDesignTouch(eng::TouchPhase::Began, 1, {60.f, 1000.f});
        director->queueDesignTouch(eng::TouchPhase::Moved, 1, {60.f, 1040.f});
        director->queueDesignTouch(eng::TouchPhase::Ended, 1, {60.f, 1040.f});
        director->mainLoop(1.0 / 60.0);
        state.ResumeTiming();
        map->update(1.f / 60.f);
    }
    eng::lifecycle::resetAll();
}
BENCHMARK(BM_MapUpdateGliding);

void BM_MapWholeFrame(benchmark::State& state) {
    setUpMap();
    eng::Director* director = eng::Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(1.0 / 60.0);
    }
    eng::lifecycle::resetAll();
}
BENCHMARK(BM_MapWholeFrame);

} // namespace
