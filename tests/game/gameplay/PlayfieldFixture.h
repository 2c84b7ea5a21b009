#pragma once
// A level in play on the real engine, headless: the game's atlases, armatures and
// frame animations loaded, a level table of the test's own, the gameplay scene
// running, frames stepped at exactly 1/60 s.

#include "game/GameFixture.h"
#include "game/support/StageFixture.h"

#include "base/AnimatePacker.h"
#include "data/LevelManager.h"
#include "gameplay/GameplayLayer.h"
#include "gameplay/GameplayScene.h"
#include "hud/HudLayer.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/input/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace gametest {

// One level of the test's level table: by default no pets of its own, no traps,
// three colours and a score goal no chain reaches by accident.
struct PlayLevel {
    int totalstep = 20;
    int maptype = 0;
    int timetype = 1;
    int totalpetcolor = 3;
    int totalpet = 0;
    int neededscore = 100000;
    int totalneededpetcolor = 0;
    int petcolor0 = 0;
    int neededcolor0 = 0;
    int traptype = 0;
    int trapcount = 0;

    LevelSetup setup() const {
        LevelSetup s;
        s.totalstep = totalstep;
        s.maptype = maptype;
        s.timetype = timetype;
        s.totalpetcolor = totalpetcolor;
        s.totalpet = totalpet;
        s.neededscore = neededscore;
        s.totalneededpetcolor = totalneededpetcolor;
        s.petcolor[0] = petcolor0;
        s.neededcolor[0] = neededcolor0;
        s.traptype = traptype;
        s.trapcount = trapcount;
        return s;
    }
};

class PlayfieldFixture : public StageFixture {
protected:
    static constexpr int kStartFrames = 211; // the 3.5 s start delay and one frame

    void SetUp() override {
        StageFixture::SetUp();
        for (const char* file :
             {"DogAnim.ExportJson", "PandaAnim.ExportJson", "PigAnim.ExportJson",
              "SquirrelAnim.ExportJson", "FrogAnim.ExportJson", "PenguinAnim.ExportJson",
              "BombAnim.ExportJson", "ColorAnim.ExportJson", "LineAnim.ExportJson",
              "FocusAnim.ExportJson"}) {
            ASSERT_TRUE(eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file));
        }
        AnimatePacker::getInstance()->loadAnimations("anim_coin.xml");
        srand48(0);
    }

    // Plays level `index` of a table of `index + 1` levels, all as `level`, in a new
    // gameplay scene (running from the next frame on).
    void play(const PlayLevel& level, int index = 0) {
        levels()->loadMapsFrom(levelTable(index + 1, level.setup()));
        levels()->playLevel(index);
        gameScene = GameplayScene::create();
        ASSERT_NE(gameScene, nullptr);
        layer = gameScene->getLayer();
        hud = layer->getHud();
        director->replaceScene(gameScene);
        step();
    }
    // Plays the level and waits for the start delay to drop its pets.
    void playStarted(const PlayLevel& level, int index = 0) {
        play(level, index);
        step(kStartFrames);
    }

    // A pet that holds still where it is put (its body made static).
    Pet* placePet(ePetType type, eng::Vec2 at, int color = 0) {
        Pet* pet = layer->createPet(type, at);
        pet->setPetColor(static_cast<ePetColor>(color));
        pet->setScale(1.f);
        pet->stopAllActions();
        pet->getBody()->setDynamic(false);
        return pet;
    }

    // A finger on the playfield, given straight to the playfield's touch handlers as
    // the dispatcher gives it (moves and the release only after a claimed touch), so
    // whatever the HUD shows over the playfield does not take it. One frame follows
    // every event.
    void touchDown(eng::Vec2 at) {
        finger = eng::Touch::create(7, at);
        claimed = layer->onTouchBegan(finger.get());
        step();
    }
    void touchMove(eng::Vec2 at) {
        if (finger && claimed) {
            finger->moveTo(at);
            layer->onTouchMoved(finger.get());
        }
        step();
    }
    void touchUp(eng::Vec2 at) {
        if (finger && claimed) {
            finger->moveTo(at);
            layer->onTouchEnded(finger.get());
        }
        finger = nullptr;
        claimed = false;
        step();
    }
    // Down at the first point, moved through the others, up at the last.
    void drag(const std::vector<eng::Vec2>& points) {
        touchDown(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) {
            touchMove(points[i]);
        }
        touchUp(points.back());
    }

    static LevelManager* levels() { return LevelManager::getInstance(); }
    strCurrentData current() const { return levels()->getCurrentData(); }
    // Wins a score level now.
    void winNow() { levels()->countUpScore(levels()->getMapData().neededScore); }

    GameplayScene* gameScene = nullptr;
    GameplayLayer* layer = nullptr;
    HudLayer* hud = nullptr;
    eng::RefPtr<eng::Touch> finger;
    bool claimed = false;
};

} // namespace gametest
