// The "hud" and "hud-score" samples: the HUD of a level over the empty funnel, as a
// player sees it a few seconds into the level.
//
// "hud": level 5, a pet level of three goals (pig, dog, penguin) on 25 moves, with
// the bomb, colour and score x1.5 boosters taken; the dog goal is met (its check
// mark shows), the gauge is full, so power mode runs with the lamps lit.
// "hud-score": level 8, a score level of 60 seconds with the score bar half full,
// no boosters taken, the gauge a third charged.
// Both are live: the boosters can be dragged, pause and shuffle pressed.

#include "PetPile.h"
#include "Sample.h"

#include "base/AnimatePacker.h"
#include "data/LevelManager.h"
#include "hud/HudLayer.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Value.h"
#include "engine/physics/PhysicsScene.h"

#include <string>

namespace samples {

namespace {

struct SampleLevel {
    int index;
    int mapType;
    int timeType;
    int budget;
    int neededScore;
    int goals;
    int petColor[3];
    int neededColor[3];
};

void prepareAssets() {
    auto* armatures = eng::ArmatureDataManager::getInstance();
    for (const char* name :
         {"PigAnim", "PandaAnim", "DogAnim", "SquirrelAnim", "PenguinAnim", "FrogAnim"}) {
        if (!armatures->getArmatureData(name)) {
            armatures->addArmatureFileInfo(std::string(name) + ".ExportJson");
        }
    }
    AnimatePacker* packer = AnimatePacker::getInstance();
    if (!packer->getAnime("anim_lamp")) {
        packer->loadAnimations("anim_lamp.xml");
    }
}

// A level table where every level is `l`, and `l` in play.
void playLevel(const SampleLevel& l) {
    eng::ValueMap level;
    level["totalstep"] = l.budget;
    level["maptype"] = l.mapType;
    level["timetype"] = l.timeType;
    level["totalpetcolor"] = 5;
    level["totalpet"] = 40;
    level["starscore"] = 5;
    level["neededscore"] = l.neededScore;
    level["totalneededpetcolor"] = l.goals;
    for (int i = 0; i < 3; ++i) {
        level["petcolor" + std::to_string(i)] = l.petColor[i];
        level["neededcolor" + std::to_string(i)] = l.neededColor[i];
    }
    eng::ValueMap table;
    table["size"] = l.index + 1;
    for (int i = 1; i <= l.index + 1; ++i) {
        table["map" + std::to_string(i)] = level;
    }
    LevelManager* levels = LevelManager::getInstance();
    levels->loadMapsFrom(table);
    levels->playLevel(l.index);
}

HudLayer* addHud(eng::Scene* scene) {
    HudLayer* hud = HudLayer::create();
    scene->addChild(hud, 10);
    hud->start();
    return hud;
}

eng::Scene* makePetLevelHud() {
    prepareAssets();
    playLevel({4, 1, 1, 25, 0, 3, {0, 2, 4}, {20, 15, 10}});
    LevelManager* levels = LevelManager::getInstance();
    const bool taken[4] = {true, true, false, true};
    levels->setItemSelecteds(taken);
    for (int i = 0; i < 15; ++i) {
        levels->countUpPet(2);
    }
    for (int i = 0; i < 7; ++i) {
        levels->countUpPet(0);
    }
    levels->countUpScore(2480);
    for (int i = 0; i < 6; ++i) {
        levels->countUpStep();
    }
    for (int i = 0; i <= 60; ++i) {
        levels->countUpPower();
    }
    eng::PhysicsScene* scene = eng::PhysicsScene::create();
    addFunnel(scene);
    addHud(scene);
    return scene;
}

eng::Scene* makeScoreLevelHud() {
    prepareAssets();
    playLevel({7, 0, 0, 60, 5000, 0, {0, 0, 0}, {0, 0, 0}});
    LevelManager* levels = LevelManager::getInstance();
    levels->countUpScore(2600);
    for (int i = 0; i < 20; ++i) {
        levels->countUpPower();
    }
    eng::PhysicsScene* scene = eng::PhysicsScene::create();
    addFunnel(scene);
    addHud(scene);
    return scene;
}

} // namespace

SAMPLE("hud", makePetLevelHud,
       "the HUD of a pet level of three goals, boosters taken, power mode on (render 60 frames)");
SAMPLE("hud-score", makeScoreLevelHud,
       "the HUD of a timed score level, the score bar half full (render 60 frames)");

} // namespace samples
