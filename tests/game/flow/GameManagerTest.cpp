/*
 * Checks how the GameManager singleton switches scenes, seeds the random generator and passes
 * sound on to the audio engine. For scenes, stub factories sit in the scene table; a test asks for
 * an id, runs a frame and compares the director's running scene with the manager's ids. The frame
 * matters because a switch after the first one stays pending until the main loop runs. For sound,
 * a test sets the switches in LevelManager, calls the manager and reads back the calls the engine
 * recorded, in order.
 */
#include "flow/GameManager.h"
#include "data/LevelManager.h"
#include "flow/SceneTable.h"
#include "game/GameFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using eng::AudioCall;

class GameManagerTest : public gametest::GameFixture {
protected:
    // Ids 0 to 2 get stub factories that count their builds and name the scene after its id, so
    // running() can tell them apart. The lambdas hold `this`, so they may be called only while the
    // fixture lives.
    void SetUp() override {
        GameFixture::SetUp();
        for (int id = 0; id < 3; ++id) {
            scenetable::setFactory(id, [this, id] {
                ++built[id];
                eng::Scene* s = eng::Scene::create();
                s->setName("scene" + std::to_string(id));
                return s;
            });
        }
    }
    GameManager* gm() { return GameManager::getInstance(); }
    eng::Director* director() { return eng::Director::getInstance(); }
    void frame() { director()->mainLoop(1.0 / 60.0); }
    std::string running() {
        eng::Scene* s = director()->getRunningScene();
        return s == nullptr ? "none" : s->getName();
    }

    int built[3] = {0, 0, 0};
};

TEST_F(GameManagerTest, InitialFields) {
    // 3 lies just past the ids that have a factory here, 0 to 2, and means that no scene has been
    // switched to yet.
    EXPECT_EQ(gm()->getCurrentSceneId(), 3);
    EXPECT_FALSE(gm()->isBackgroundPlaying);
    EXPECT_FALSE(gm()->isLampShown);
    EXPECT_EQ(gm()->getBackgroundAudioId(), 0);
}

TEST_F(GameManagerTest, FirstSwitchStartsTheEngineLaterOnesReplace) {
    gm()->runSceneWithID(0);
    EXPECT_EQ(running(), "scene0"); // at once
    EXPECT_EQ(gm()->getCurrentSceneId(), 0);
    EXPECT_EQ(gm()->previousSceneId, 3);

    gm()->runSceneWithID(1);
    EXPECT_EQ(running(), "scene0"); // replaced at the next frame boundary
    ASSERT_NE(director()->getNextScene(), nullptr);
    EXPECT_EQ(director()->getNextScene()->getName(), "scene1");
    frame();
    EXPECT_EQ(running(), "scene1");
    EXPECT_EQ(gm()->getCurrentSceneId(), 1);
    EXPECT_EQ(gm()->previousSceneId, 0);
}

TEST_F(GameManagerTest, SameIdTwiceRebuildsTheScene) {
    gm()->runSceneWithID(2);
    frame();
    eng::Scene* first = director()->getRunningScene();
    gm()->runSceneWithID(2);
    frame();
    // The second scene is built while the first still runs, so the two cannot share an address and
    // unequal pointers prove a rebuild.
    EXPECT_NE(director()->getRunningScene(), first);
    EXPECT_EQ(built[2], 2);
    EXPECT_EQ(gm()->getCurrentSceneId(), 2);
    EXPECT_EQ(gm()->previousSceneId, 2);
}

TEST_F(GameManagerTest, UnknownIdsChangeNothing) {
    gm()->runSceneWithID(1);
    frame();
    // None of these ids has a factory here. previousSceneId is 3 after a first switch, so the
    // expected 1 means that a refused call still copies the current id into it.
    for (int id : {3, 7, -1, -100}) {
        gm()->runSceneWithID(id);
        frame();
        EXPECT_EQ(gm()->getCurrentSceneId(), 1) << id;
        EXPECT_EQ(gm()->previousSceneId, 1) << id;
        EXPECT_EQ(running(), "scene1") << id;
    }
}

TEST_F(GameManagerTest, FailingCreationLeavesTheRunningScene) {
    gm()->runSceneWithID(0);
    // This factory exists but returns null, unlike the empty one set for id 1 below. The scene and
    // the current id stay, while previousSceneId goes from 3 to 0.
    scenetable::setFactory(2, [] { return static_cast<eng::Scene*>(nullptr); });
    gm()->runSceneWithID(2);
    frame();
    EXPECT_EQ(running(), "scene0");
    EXPECT_EQ(gm()->getCurrentSceneId(), 0);
    EXPECT_EQ(gm()->previousSceneId, 0);

    // A screen the game does not have yet fails the same way.
    scenetable::setFactory(1, {});
    gm()->runSceneWithID(1);
    EXPECT_EQ(gm()->getCurrentSceneId(), 0);
    EXPECT_TRUE(eng::logcapture::contains("scene 1 is not in the game yet"));
}

TEST_F(GameManagerTest, FailingFirstCreationLeavesTheEngineWithoutAScene) {
    scenetable::setFactory(0, {});
    gm()->runSceneWithID(0);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(gm()->getCurrentSceneId(), 3);
}

// Gameplay randomness: every run draws the same sequence.
TEST_F(GameManagerTest, TwoRunsDrawTheSameSequence) {
    auto run = [this] {
        srand48(987654); // whatever came before
        // Called for its effect: creating the manager seeds the generator and so replaces the seed
        // above. This is why the singletons are reset between the two runs.
        gm();
        std::vector<long> draws;
        for (int i = 0; i < 16; ++i) {
            draws.push_back(lrand48());
        }
        return draws;
    };
    std::vector<long> first = run();
    eng::lifecycle::resetAll();
    std::vector<long> second = run();
    EXPECT_EQ(first, second);
    // The manager's seed is 0: seeding with it by hand gives the same first draw.
    srand48(0);
    EXPECT_EQ(lrand48(), first[0]);
}

class GameSoundTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The tests look at recorded calls and not at sound, so a one-byte file under each name is
        // enough.
        dir.write("sounds/bg.mp3", "x");
        dir.write("sounds/pop.mp3", "x");
        eng::FileUtils::getInstance()->setSearchPaths({dir.str()});
    }
    GameManager* gm() { return GameManager::getInstance(); }
    LevelManager* lm() { return LevelManager::getInstance(); }
    std::vector<AudioCall> calls() { return eng::AudioEngine::recordedCalls(); }
    size_t count(AudioCall::Kind kind) {
        size_t n = 0;
        for (const AudioCall& c : calls()) {
            n += c.kind == kind;
        }
        return n;
    }
};

TEST_F(GameSoundTest, EffectsFollowTheEffectSwitch) {
    lm()->setIsEffect(false);
    gm()->playEffect("sounds/pop.mp3");
    EXPECT_TRUE(calls().empty());
    lm()->setIsEffect(true);
    gm()->playEffect("sounds/pop.mp3");
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].kind, AudioCall::Kind::Play);
    EXPECT_FALSE(calls()[0].loop);
    EXPECT_FLOAT_EQ(calls()[0].volume, 1.0f);
}

TEST_F(GameSoundTest, BackgroundFollowsTheMusicSwitch) {
    lm()->setIsMusic(true);
    gm()->playBackground("sounds/bg.mp3");
    // The old sound is stopped before the new one starts; in the other order StopAll would silence
    // the new music as well.
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].kind, AudioCall::Kind::StopAll);
    EXPECT_EQ(calls()[1].kind, AudioCall::Kind::Play);
    EXPECT_TRUE(calls()[1].loop);
    EXPECT_EQ(gm()->getBackgroundAudioId(), calls()[1].id);
    EXPECT_TRUE(gm()->isBackgroundPlaying);

    // Music off: nothing is started, and what plays is not stopped.
    lm()->setIsMusic(false);
    gm()->playBackground("sounds/bg.mp3");
    EXPECT_EQ(calls().size(), 2u);
    EXPECT_TRUE(gm()->isBackgroundPlaying);
    EXPECT_EQ(eng::AudioEngine::getState(gm()->getBackgroundAudioId()), eng::AudioState::Playing);
}

TEST_F(GameSoundTest, StopSoundSilencesEverything) {
    lm()->setIsMusic(true);
    lm()->setIsEffect(true);
    gm()->playBackground("sounds/bg.mp3");
    gm()->playEffect("sounds/pop.mp3");
    // The effect was played last, so the last recorded call holds its id. It is read before
    // stopSound() can add a call.
    int effect = calls().back().id;
    gm()->stopSound();
    EXPECT_FALSE(gm()->isBackgroundPlaying);
    EXPECT_EQ(eng::AudioEngine::getState(effect), eng::AudioState::Error);
    EXPECT_EQ(eng::AudioEngine::getState(gm()->getBackgroundAudioId()), eng::AudioState::Error);
}

TEST_F(GameSoundTest, PauseAndResumeTheBackground) {
    EXPECT_FALSE(gm()->setBackgroundPlaying(false)); // nothing was started
    lm()->setIsMusic(true);
    gm()->playBackground("sounds/bg.mp3");
    int id = gm()->getBackgroundAudioId();
    // The argument is a pause flag: true pauses and false resumes. The result tells whether there
    // was a sound to act on.
    EXPECT_TRUE(gm()->setBackgroundPlaying(true));
    EXPECT_EQ(eng::AudioEngine::getState(id), eng::AudioState::Paused);
    EXPECT_TRUE(gm()->setBackgroundPlaying(false));
    EXPECT_EQ(eng::AudioEngine::getState(id), eng::AudioState::Playing);
    gm()->stopSound();
    EXPECT_FALSE(gm()->setBackgroundPlaying(false)); // caller starts it anew
    // One for each of the three calls with false, so the engine is asked to resume even where the
    // result is false.
    EXPECT_EQ(count(AudioCall::Kind::Resume), 3u);
}

} // namespace
