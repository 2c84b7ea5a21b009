/*
 * Gives a benchmark a playfield that is already in play. setUpEngine comes first, because the
 * level's scene draws on the paths, atlases and armatures it registers; startLevel then installs a
 * table of one level, enters the scene and steps the main loop past the start delay. Both work on
 * process-wide singletons, so what one benchmark sets up is still there for the next unless it is
 * reset.
 */
#pragma once
// What the playfield benchmarks share: the engine headless with a null renderer and the
// game's atlases, armatures and frame animations, and a level of their own started.

#include "base/AnimatePacker.h"
#include "data/LevelManager.h"
#include "gameplay/GameplayLayer.h"
#include "gameplay/GameplayScene.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef CARROWDEEN_RESOURCES
// Without a definition from the build, resources are looked up relative to the working directory.
#define CARROWDEEN_RESOURCES "Resources"
#endif

namespace benchplayfield {

// Seconds of game time per main loop step, so 15 * 60 steps play 15 seconds however fast they run.
inline constexpr double kFrame = 1.0 / 60.0;

inline eng::NullRenderer& nullRenderer() {
    // Static because the director is given its address and goes on using it after setUpEngine
    // returns.
    static eng::NullRenderer renderer;
    return renderer;
}

inline void setUpEngine(const char* dataFolder = "carrowdeen-bench-gameplay") {
    // Log lines are not echoed, which keeps console output out of the timings.
    eng::logcapture::setEcho(false);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceRoot(CARROWDEEN_RESOURCES);
    files->setSearchPaths({"hd", "anims"});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / dataFolder;
    // An existing folder is no error here, so the setup can run again for each benchmark.
    std::filesystem::create_directories(data);
    files->setWritablePath(data.string());
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize({768.f, 1024.f});
    director->setDesignResolution({1536.f, 2048.f}, eng::ResolutionPolicy::FixedWidth);
    director->setContentScaleFactor(0.5f);
    director->setRenderer(&nullRenderer());
    for (const char* atlas : {"main_ui_4.plist", "main_ui_3.plist", "main_ui_2.plist",
                              "main_ui_1.plist", "main_ui_0.plist", "regist_ui.plist"}) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }
    for (const char* name : {"DogAnim", "PandaAnim", "PigAnim", "SquirrelAnim", "FrogAnim",
                             "PenguinAnim", "BombAnim", "ColorAnim", "LineAnim", "FocusAnim"}) {
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(name) +
                                                                     ".ExportJson");
    }
    AnimatePacker::getInstance()->loadAnimations("anim_coin.xml");
}

// A level of `pets` pets in `colors` colours, started, its pets dropped.
inline GameplayLayer* startLevel(int pets, int colors) {
    eng::ValueMap level;
    level["totalstep"] = 1000;
    level["timetype"] = 1;
    level["totalpetcolor"] = colors;
    level["totalpet"] = pets;
    level["neededscore"] = 1000000;
    eng::ValueMap table;
    table["size"] = 1;
    // Table keys count from 1 and playLevel from 0: "map1" is level 0.
    table["map1"] = level;
    LevelManager::getInstance()->loadMapsFrom(table);
    LevelManager::getInstance()->playLevel(0);
    // A fixed seed, set before the scene exists, makes the rand48 draws repeat from run to run.
    srand48(0);
    GameplayScene* scene = GameplayScene::create();
    eng::Director* director = eng::Director::getInstance();
    // The first benchmark in a process finds no running scene; a later one may find its
    // predecessor's and has to replace it.
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
    // 212 steps of 1/60 s are about 3.5 seconds of game time.
    for (int i = 0; i < 212; ++i) { // the start delay
        director->mainLoop(kFrame);
    }
    return scene->getLayer();
}

} // namespace benchplayfield
