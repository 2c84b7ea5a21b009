#include "app/AppDelegate.h"
#include "app/GameStateDump.h"
#include "app/StartHook.h"
#include "base/AnimatePacker.h"
#include "base/VisibleRect.h"
#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "flow/SceneTable.h"
#include "game/GameFixture.h"
#include "game/platform/RecordingHost.h"
#include "platform/HostCallbacks.h"
#include "platform/PlatformConfig.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using gametest::LevelSetup;

class StartUpTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        // The base class resets the engine, so prepare() has to come after it or its settings
        // would be lost.
        GameFixture::SetUp();
        prepare();
    }
    // The engine as a fresh process finds it: the test's resources, a main menu.
    void prepare() {
        eng::FileUtils::getInstance()->setResourceRoot(resources.str());
        // Scene 0 is replaced by a bare scene, so a launch needs none of the real menu's assets;
        // its name lets a test recognise it.
        scenetable::setFactory(0, [] {
            eng::Scene* s = eng::Scene::create();
            s->setName("menu");
            return s;
        });
    }
    // Starts the game as the platform does.
    AppDelegate* boot() {
        // The hook creates the delegate, so it has to run before appDelegate() is asked for one.
        carrowdeen_app_init();
        AppDelegate* app = appDelegate();
        // ASSERT_NE cannot be used in a function that returns a value. The failure is recorded and
        // the null is passed on, so a caller that uses the result checks it first.
        EXPECT_NE(app, nullptr);
        if (app != nullptr) {
            EXPECT_TRUE(app->launch());
        }
        return app;
    }

    // Kept apart from dir, the writable folder. It is empty until a test writes to it, so by
    // default every asset is missing.
    testsupport::TempDir resources;
};

TEST_F(StartUpTest, StartHookLogsAndCreatesOneDelegate) {
    const eng::logging::ScopedDebug debugLines; // the lines checked are debug lines
    EXPECT_EQ(appDelegate(), nullptr);
    carrowdeen_app_init();
    AppDelegate* app = appDelegate();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(eng::logcapture::contains("[main] carrowdeen_app_init"));
    // A repeated call must keep the existing delegate, not replace it.
    carrowdeen_app_init();
    EXPECT_EQ(appDelegate(), app);
}

TEST_F(StartUpTest, TheHostsStartEntryPointRunsTheStartHook) {
    const eng::logging::ScopedDebug debugLines; // the lines checked are debug lines
    HostCallbacks::start();
    EXPECT_NE(appDelegate(), nullptr);
    EXPECT_TRUE(eng::logcapture::contains("[main] carrowdeen_app_init"));
}

TEST_F(StartUpTest, EveryFrameSizeGivesTheSameResources) {
    // 321 and 769 lie one above 320 and 768, so a choice of resources that changed at those
    // heights would show up.
    for (float h : {240.f, 320.f, 321.f, 768.f, 769.f, 1024.f, 2400.f}) {
        // Each size needs a launch from scratch. The reset also drops the writable path, the
        // resource root and the scene factory, so both helpers have to run again.
        eng::lifecycle::resetAll();
        useDataDir();
        prepare();
        eng::Director::getInstance()->setFrameSize({h * 0.75f, h});
        boot();
        EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths(),
                  (std::vector<std::string>{"hd", "anims"}))
            << h;
        EXPECT_FLOAT_EQ(eng::Director::getInstance()->getContentScaleFactor(), 0.5f) << h;
    }
}

TEST_F(StartUpTest, LaunchConfiguresTheViewAndShowsTheMainMenu) {
    eng::Director::getInstance()->setFrameSize({750.f, 1334.f});
    // Switched on first, so that finding it off afterwards proves the launch did it.
    eng::Director::getInstance()->setDisplayStats(true);
    boot();
    eng::Director* d = eng::Director::getInstance();
    EXPECT_FALSE(d->isDisplayStats());
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FLOAT_EQ(d->getDesignResolution().width, 1536.f);
    EXPECT_FLOAT_EQ(d->getDesignResolution().height, 2048.f);
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, 1536.f);
    // The width is fitted to the design's 1536 and the height follows the screen's shape: 1334 *
    // 1536 / 750 is about 2732, more than the design's 2048.
    EXPECT_NEAR(d->getVisibleSize().height, 1334.f * 1536.f / 750.f, 0.01);
    ASSERT_NE(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getRunningScene()->getName(), "menu");
    EXPECT_EQ(GameManager::getInstance()->getCurrentSceneId(), 0);
    EXPECT_EQ(GameManager::getInstance()->previousSceneId, 3);

    eng::Size size = d->getVisibleSize();
    EXPECT_FLOAT_EQ(VisibleRect::top().x, size.width / 2);
    EXPECT_FLOAT_EQ(VisibleRect::top().y, size.height);
    EXPECT_FLOAT_EQ(VisibleRect::center().x, size.width / 2);
    EXPECT_FLOAT_EQ(VisibleRect::center().y, size.height / 2);
}

TEST_F(StartUpTest, FirstLaunchHasAFreshProfileAndSoundOff) {
    boot();
    auto bytes = gametest::readBytes(file("userdata.dat"));
    ASSERT_EQ(bytes.size(), 820u);
    EXPECT_EQ(bytes[0], 1);
    // Read as a little-endian number at offset 4; it equals the currCoin that the state dump shows
    // after a first launch.
    EXPECT_EQ(gametest::getInt(bytes, 4), 1000);
    LevelManager* lm = LevelManager::getInstance();
    EXPECT_FALSE(lm->getIsMusic());
    EXPECT_FALSE(lm->getIsEffect());
    // The switches are written back under their keys.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("ismusic", true));
    // With true as the default, false can only come from a stored value; a key that was never
    // written would fail here.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("iseffect", true));
    // With both switches off, neither call may reach the audio engine.
    GameManager::getInstance()->playBackground("sounds/bg_happy_jungle.mp3");
    GameManager::getInstance()->playEffect("sounds/pop.mp3");
    EXPECT_TRUE(eng::AudioEngine::recordedCalls().empty());
}

TEST_F(StartUpTest, StoredSwitchesAreRestored) {
    // One on and one off, so that mixing up the two keys would be noticed.
    eng::UserDefault::getInstance()->setBoolForKey("ismusic", true);
    eng::UserDefault::getInstance()->setBoolForKey("iseffect", false);
    boot();
    EXPECT_TRUE(LevelManager::getInstance()->getIsMusic());
    EXPECT_FALSE(LevelManager::getInstance()->getIsEffect());
}

TEST_F(StartUpTest, LaunchLoadsTheLevelTableAndTheAnimations) {
    // "hd" and "anims" are the search paths the launch sets, so files placed there are found by
    // their bare names.
    std::filesystem::create_directories(resources.path() / "hd");
    std::filesystem::copy_file(testsupport::dataPath("game/levels/maps.plist"),
                               resources.path() / "hd" / "maps.plist");
    resources.write("anims/anim_coin.xml", "<a><animation><name>anim_coin</name>"
                                           "<spriteFrame>coin_0.png</spriteFrame></animation></a>");
    resources.write("anims/anim_lamp.xml", "<a><animation><name>anim_lamp</name>"
                                           "<spriteFrame>lamp_0.png</spriteFrame></animation></a>");
    boot();
    EXPECT_EQ(LevelManager::getInstance()->getMapCount(), 3);
    EXPECT_NE(AnimatePacker::getInstance()->getAnime("anim_coin"), nullptr);
    EXPECT_NE(AnimatePacker::getInstance()->getAnime("anim_lamp"), nullptr);
}

TEST_F(StartUpTest, LaunchWithThePackagedAssets) {
    // Replaces the empty folder from prepare(). It must happen before boot(), which does the
    // loading.
    eng::FileUtils::getInstance()->setResourceRoot(testsupport::resourcesPath());
    boot();
    EXPECT_EQ(LevelManager::getInstance()->getMapCount(), 100);
    EXPECT_NE(AnimatePacker::getInstance()->getAnimate("anim_coin"), nullptr);
    EXPECT_NE(AnimatePacker::getInstance()->getAnimate("anim_lamp"), nullptr);
    EXPECT_EQ(eng::ArmatureDataManager::getInstance()->getArmatureNames().size(), 10u);
    EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("coin_anim_0.png"),
              nullptr);
    // The log was cleared in SetUp, so this covers the whole launch: not one asset may be reported
    // missing.
    EXPECT_FALSE(eng::logcapture::contains("not found"));
}

TEST_F(StartUpTest, MissingAssetsDoNotStopTheLaunch) {
    // The resource folder is empty here, so the level table has no maps, yet a scene must still be
    // running.
    boot();
    EXPECT_EQ(LevelManager::getInstance()->getMapCount(), 0);
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(StartUpTest, LaunchPreloadsTheThreeAdsInOrder) {
    // Has to exist before boot() to record the calls made during the launch.
    testsupport::RecordingHost host;
    boot();
    std::vector<std::string> ads;
    for (const auto& c : host.calls) {
        // Searching from position 0 only makes this a prefix test, which leaves out the other
        // calls the host recorded.
        if (c.method.rfind("Load", 0) == 0) {
            ads.push_back(c.method + " " + c.args[0].get<std::string>());
        }
    }
    // The expected ids come from the configuration, so the test holds whatever ad units are set.
    const auto& config = platform::PlatformConfig::get();
    EXPECT_EQ(ads, (std::vector<std::string>{"LoadBannerAd " + config.bannerAdUnit,
                                             "LoadInterstitialAd " + config.interstitialAdUnit,
                                             "LoadRewardAd " + config.rewardedAdUnit}));
}

// The launch runs its steps in a fixed order: atlases, frame animations, armatures,
// the game data with the sound switches, the ad preloads, then the main menu. With
// no assets each file says it is missing, so the log shows the order.
TEST_F(StartUpTest, LaunchRunsItsStepsInOrder) {
    testsupport::RecordingHost host;
    const std::string ad(platform::kAdmobHelperClass);
    for (const char* method : {"LoadBannerAd", "LoadInterstitialAd", "LoadRewardAd"}) {
        // Each ad call writes a line to the log, which puts the preloads in the same sequence as
        // the file messages. The line carries the music switch as it stands at that moment.
        host.backend->add(ad, method, "(Ljava/lang/String;)V",
                          [method](std::span<const eng::native::Arg>) {
                              // The switches are read before the ads are asked for.
                              eng::logf("order", "%s music %d", method,
                                        LevelManager::getInstance()->getIsMusic() ? 1 : 0);
                              return false;
                          });
    }
    // Takes the place of the factory from prepare(), to log the moment the menu is built.
    scenetable::setFactory(0, [] {
        eng::logf("order", "main menu built");
        return eng::Scene::create();
    });
    eng::UserDefault::getInstance()->setBoolForKey("ismusic", false);
    boot();

    const std::vector<std::string> steps = {
        "'main_ui_4.plist'",
        "'main_ui_3.plist'",
        "'main_ui_2.plist'",
        "'main_ui_1.plist'",
        "'main_ui_0.plist'",
        "'regist_ui.plist'",
        "\"anim_coin.xml\" not found",
        "\"anim_lamp.xml\" not found",
        "\"DogAnim.ExportJson\" not found",
        "\"PandaAnim.ExportJson\" not found",
        "\"PigAnim.ExportJson\" not found",
        "\"SquirrelAnim.ExportJson\" not found",
        "\"FrogAnim.ExportJson\" not found",
        "\"PenguinAnim.ExportJson\" not found",
        "\"BombAnim.ExportJson\" not found",
        "\"ColorAnim.ExportJson\" not found",
        "\"LineAnim.ExportJson\" not found",
        "\"FocusAnim.ExportJson\" not found",
        "\"maps.plist\" not found",
        "[order] LoadBannerAd music 0",
        "[order] LoadInterstitialAd music 0",
        "[order] LoadRewardAd music 0",
        "[order] main menu built",
        "[app] launched",
    };
    const std::vector<std::string>& lines = eng::logcapture::lines();
    std::size_t at = 0;
    for (const std::string& step : steps) {
        while (at < lines.size() && lines[at].find(step) == std::string::npos) {
            ++at;
        }
        // Stops at the first miss: the search has then used up the log, and every later step would
        // fail too.
        ASSERT_LT(at, lines.size()) << "missing or out of order: " << step;
        ++at;
    }
    EXPECT_EQ(GameManager::getInstance()->getCurrentSceneId(), 0);
}

TEST_F(StartUpTest, BackgroundStopsOnlyTheFrameLoop) {
    AppDelegate* app = boot();
    ASSERT_NE(app, nullptr);
    // A first launch has the sound off, and playBackground would then do nothing.
    LevelManager::getInstance()->setIsMusic(true);
    dir.write("bg.mp3", "x");
    eng::FileUtils::getInstance()->addSearchPath(dir.str());
    GameManager::getInstance()->playBackground("bg.mp3");
    // Counted after the music has started, so the comparison below shows whether going to the
    // background and back made any audio call.
    size_t callsBefore = eng::AudioEngine::recordedCalls().size();
    eng::Director* d = eng::Director::getInstance();
    uint64_t frames = d->getTotalFrames();
    app->enterBackground();
    EXPECT_FALSE(d->isAnimating());
    // A loop run while stopped must not count as a frame; after enterForeground the same call adds
    // exactly one.
    d->mainLoop(1.0 / 60.0);
    EXPECT_EQ(d->getTotalFrames(), frames);
    app->enterForeground();
    EXPECT_TRUE(d->isAnimating());
    d->mainLoop(1.0 / 60.0);
    EXPECT_EQ(d->getTotalFrames(), frames + 1);
    EXPECT_EQ(eng::AudioEngine::recordedCalls().size(), callsBefore);
    EXPECT_TRUE(GameManager::getInstance()->isBackgroundPlaying);
}

TEST_F(StartUpTest, StateDumpHasTheGameSection) {
    boot();
    LevelManager::getInstance()->addCoin(5);
    nlohmann::json dump = eng::statedump::collect();
    ASSERT_TRUE(dump.contains("game"));
    const nlohmann::json& g = dump["game"];
    EXPECT_EQ(g["currentSceneId"], 0);
    EXPECT_EQ(g["previousSceneId"], 3);
    // The 1000 coins of a fresh profile plus the 5 just added.
    EXPECT_EQ(g["progress"]["currCoin"], 1005);
    EXPECT_EQ(g["progress"]["star"].size(), 100u);
    EXPECT_EQ(g["counters"]["score"], 0);
    EXPECT_EQ(g["level"]["mapId"], 0);
    EXPECT_EQ(g["isMusic"], false);
    EXPECT_EQ(g["isEffect"], false);
    // A reset must also take away the game's section, or a later dump would still contain it.
    eng::lifecycle::resetAll();
    EXPECT_FALSE(eng::statedump::collect().contains("game"));
}

TEST_F(StartUpTest, StateDumpShowsTheLevelInPlay) {
    boot();
    LevelSetup setup;
    // These values differ from the LevelSetup defaults, so a field that was not carried over would
    // show.
    setup.totalstep = 45;
    setup.maptype = 1;
    setup.timetype = 0;
    setup.totalpetcolor = 5;
    setup.neededscore = 7000;
    setup.totalneededpetcolor = 2;
    setup.petcolor[1] = 3;
    setup.neededcolor[1] = 12;
    LevelManager* lm = LevelManager::getInstance();
    lm->loadMapsFrom(gametest::levelTable(12, setup));
    // Levels are counted from 0 here but their entries from 1: index 10 plays "map11". The dump
    // shows both, currMapId 10 and mapId 11.
    lm->playLevel(10);
    bool chosen[4] = {true, false, false, true};
    lm->setItemSelecteds(chosen);
    // Takes a colour, not a slot. Colour 3 is in petcolor[1], so the count appears in the middle:
    // {0, 1, 0}.
    lm->countUpPet(3);
    lm->countUpScore(250);
    lm->countUpTime();
    lm->countUpPower();
    lm->saveScore(false, false);
    lm->setIsEffect(true);

    // A copy rather than a reference, so it does not depend on the collected dump living on after
    // this statement.
    const nlohmann::json g = eng::statedump::collect()["game"];
    EXPECT_EQ(g["mapCount"], 12);
    EXPECT_EQ(g["currMapId"], 10);
    const nlohmann::json& level = g["level"];
    EXPECT_EQ(level["mapId"], 11);
    EXPECT_EQ(level["totalStep"], 45);
    EXPECT_EQ(level["mapType"], 1);
    EXPECT_EQ(level["timeType"], 0);
    EXPECT_EQ(level["totalPetColor"], 5);
    EXPECT_EQ(level["neededScore"], 7000);
    EXPECT_EQ(level["totalNeededPetColor"], 2);
    EXPECT_EQ(level["petColor"], nlohmann::json({0, 3, 0}));
    EXPECT_EQ(level["neededColor"], nlohmann::json({0, 12, 0}));
    const nlohmann::json& counters = g["counters"];
    EXPECT_EQ(counters["petCount"], nlohmann::json({0, 1, 0}));
    EXPECT_EQ(counters["score"], 250);
    EXPECT_EQ(counters["step"], 45);
    EXPECT_EQ(counters["playTime"], 41);
    EXPECT_EQ(counters["power"], 1);
    EXPECT_EQ(counters["isPowerFull"], false);
    const nlohmann::json& progress = g["progress"];
    EXPECT_EQ(progress["isFresh"], true);
    EXPECT_EQ(progress["lastPlay"], 10);
    EXPECT_EQ(progress["playableId"], 10);
    // Progress is stored by the level's index from 0, so the 250 points are at 10, not at the
    // mapId 11.
    EXPECT_EQ(progress["highScore"][10], 250);
    EXPECT_EQ(progress["star"][10], 0);
    // The items chosen for this level appear only in itemSelecteds; the saved itemState stays all
    // false.
    EXPECT_EQ(progress["itemState"], nlohmann::json({false, false, false, false}));
    EXPECT_EQ(g["itemSelecteds"], nlohmann::json({true, false, false, true}));
    EXPECT_EQ(g["currItems"], nlohmann::json({2, 0}));
    EXPECT_EQ(g["isMusic"], false);
    EXPECT_EQ(g["isEffect"], true);
    EXPECT_EQ(g["isNewLevelUnlocked"], true);
}

} // namespace
