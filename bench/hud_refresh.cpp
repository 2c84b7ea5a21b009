// What the HUD costs every frame: refreshDisplay on a pet level of three goals with
// both boosters in the bar, on an idle frame (nothing changed, so no label is laid
// out again) and on a frame where the score and the power gauge changed.

#include "base/AnimatePacker.h"
#include "data/LevelManager.h"
#include "hud/HudLayer.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <string>

#ifndef CARROWDEEN_RESOURCES
#define CARROWDEEN_RESOURCES "Resources"
#endif

namespace {

// Builds the level, then the HUD, and returns the HUD, which belongs to the running scene. It
// calls runWithScene without asking whether a scene is running already, so each benchmark here
// ends with resetAll; the library may call a benchmark function several times while it settles the
// iteration count.
HudLayer* setUpHud() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceRoot(CARROWDEEN_RESOURCES);
    files->setSearchPaths({"hd", "anims"});
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize({768.f, 1024.f});
    director->setDesignResolution({1536.f, 2048.f});
    director->setContentScaleFactor(0.5f);
    for (const char* atlas : {"main_ui_0.plist", "main_ui_1.plist", "main_ui_2.plist",
                              "main_ui_3.plist", "main_ui_4.plist", "regist_ui.plist"}) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }
    for (const char* pet : {"PigAnim", "DogAnim", "PenguinAnim"}) {
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(pet) +
                                                                     ".ExportJson");
    }
    AnimatePacker::getInstance()->loadAnimations("anim_lamp.xml");

    eng::ValueMap level;
    level["totalstep"] = 30;
    level["maptype"] = 1;
    level["timetype"] = 1;
    level["totalpetcolor"] = 5;
    // Has to agree with the loop below, which writes the keys neededcolor0 to neededcolor2,
    // counted from 0.
    level["totalneededpetcolor"] = 3;
    level["petcolor1"] = 2;
    level["petcolor2"] = 4;
    for (int i = 0; i < 3; ++i) {
        level["neededcolor" + std::to_string(i)] = 20;
    }
    eng::ValueMap table;
    table["size"] = 5;
    for (int i = 1; i <= 5; ++i) {
        table["map" + std::to_string(i)] = level;
    }
    LevelManager* levels = LevelManager::getInstance();
    levels->loadMapsFrom(table);
    // Level 4 counted from 0 is "map5", the last of the five identical entries.
    levels->playLevel(4);
    // One flag per booster; the first two are taken and fill the bar.
    const bool taken[4] = {true, true, false, false};
    levels->setItemSelecteds(taken);

    eng::Scene* scene = eng::Scene::create();
    HudLayer* hud = HudLayer::create();
    scene->addChild(hud);
    director->runWithScene(scene);
    hud->start();
    // One whole frame runs here so that first-frame work stays out of the measurement.
    director->mainLoop(1.0 / 60.0);
    return hud;
}

void BM_HudRefreshIdleFrame(benchmark::State& state) {
    HudLayer* hud = setUpHud();
    for (auto _ : state) {
        hud->refreshDisplay(1.f / 60.f);
    }
    eng::lifecycle::resetAll();
}
BENCHMARK(BM_HudRefreshIdleFrame);

void BM_HudRefreshScoreAndPowerChanged(benchmark::State& state) {
    HudLayer* hud = setUpHud();
    LevelManager* levels = LevelManager::getInstance();
    for (auto _ : state) {
        // The score grows by 10 in each iteration, so its label has new text every time.
        levels->countUpScore(10);
        levels->resetPower();
        levels->countUpPower();
        hud->refreshDisplay(1.f / 60.f);
        state.PauseTiming();
        // Shows the emptied gauge outside the timing. Without this step the display would still
        // hold the value from the last iteration, and resetting and counting up once would arrive
        // at that same value, leaving only the score changed.
        levels->resetPower();
        hud->refreshDisplay(1.f / 60.f);
        // The loop never goes through mainLoop, so the pool is drained by hand; objects
        // autoreleased by the refreshes would otherwise pile up over the iterations.
        eng::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    eng::lifecycle::resetAll();
}
BENCHMARK(BM_HudRefreshScoreAndPowerChanged);

} // namespace
