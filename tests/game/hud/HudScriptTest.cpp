// The HUD played through the script driver, as a tester would: `level N` starts a
// level whose scene holds the real HUD over a stand-in for the playfield (it uses a
// booster dropped on the upper half of the screen, among the pets, and refuses one
// dropped lower; it hears every touch the HUD lets through, and is the scene's
// advertising listener). Every check reads the state dump's "hud" section.

#include "game/hud/HudFixture.h"
#include "game/support/ScriptFrames.h"

#include "app/GameStateDump.h"
#include "driver/GameState.h"
#include "driver/ScriptRunner.h"
#include "flow/SceneTable.h"
#include "platform/AdmobHelper.h"
#include "platform/VideoAdRelay.h"

#include "engine/core/StateDump.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"

namespace {

using Frames = gametest::ScriptFrames;

// The playfield's side of the HUD, for the scripts. Starts the HUD on its first frame.
class Bench : public eng::Node, public EventHud, public AdmobListener {
public:
    // The HUD pointer is still null while this runs, because the scene factory sets it afterwards;
    // nothing here may use it directly.
    bool init() override {
        if (!eng::Node::init()) {
            return false;
        }
        AdmobHelper::getInstance()->setListener(this);
        eng::TouchListener* touches = eng::TouchListener::create();
        touches->setSwallowTouches(true);
        // Returning true claims the touch. The count also rises for touches that drag a booster,
        // as the booster script shows with four touches after four gestures.
        touches->onTouchBegan = [this](eng::Touch*) {
            ++touchesHeard;
            return true;
        };
        eng::Director::getInstance()->getTouchDispatcher()->addListener(touches, this);
        // A delay of zero puts the start on the first frame, when the factory has already set the
        // HUD pointer. Starting it in init would go through a null pointer.
        scheduleOnce([this](float) { hud->start(); }, 0.f, "start");
        eng::statedump::setSection("bench", [this] {
            return nlohmann::json{{"heard", heard}, {"touches", touchesHeard}};
        });
        return true;
    }
    // The advertising helper and the state dump both hold on to this object, the dump through a
    // captured pointer, so both must let go before it is destroyed.
    ~Bench() override {
        AdmobHelper::getInstance()->releaseListener(this);
        eng::statedump::removeSection("bench");
    }

    bool onUseItem(int item, eng::Vec2 at) override {
        // In a window 2048 high the limit is 1024: the scripts' drop at y 300 is refused and the
        // one at 1400 is used.
        const bool used = at.y > eng::Director::getInstance()->getVisibleSize().height / 2;
        heard.push_back("onUseItem " + std::to_string(item) + (used ? " used" : " refused"));
        return used;
    }
    void onItemMove(int item, eng::Vec2) override {
        // Moves of one item in a row are written down once, so the positions the scripts check in
        // the list do not depend on how many move events a drag makes.
        if (heard.empty() || heard.back() != "onItemMove " + std::to_string(item)) {
            heard.push_back("onItemMove " + std::to_string(item));
        }
    }
    void onItemUp() override { heard.push_back("onItemUp"); }
    void onPause() override { heard.push_back("onPause"); }
    void onResume() override { heard.push_back("onResume"); }
    bool isGameOverOrWin() override {
        return LevelManager::getInstance()->IsGameOver() ||
               LevelManager::getInstance()->IsGameWin();
    }
    void onReOrder() override { heard.push_back("onReOrder"); }

    // As the level's scene does: the events go straight to the HUD.
    void onRewarded() override { hud->onVideoAdsCompleted(nullptr); }
    // The HUD hears of the closing first, and only then is the next video asked for.
    void onRewardedVideoAdClosed() override {
        hud->onVideoAdsClosed(nullptr);
        AdmobHelper::getInstance()->loadRewardAd();
    }
    void onRewardedVideoAdLoaded() override { hud->onVideoAdsLoaded(nullptr); }

    // Not owned: the scene holds the HUD as a child, and the factory sets this before the first
    // frame.
    HudLayer* hud = nullptr;
    std::vector<std::string> heard;
    int touchesHeard = 0;
};

class HudScriptTest : public gametest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        registerGameStateDump();
        driver::registerStateSections();
        // Each scene made for this entry gets a fresh bench and HUD, tied both ways: the bench
        // listens to the HUD, and the HUD is started by the bench. Both links must be set before
        // the scene is returned.
        scenetable::setFactory(2, [] {
            eng::Scene* s = eng::Scene::create();
            Bench* bench = eng::createAutoreleased<Bench>();
            s->addChild(bench);
            HudLayer* h = HudLayer::create();
            h->setListener(bench);
            bench->hud = h;
            s->addChild(h, 10);
            return s;
        });
        // Every level a move level of 20 moves that no chain wins.
        levels()->loadMapsFrom(gametest::levelTable(10, gametest::scoreLevel(1, 100000)));
    }

    // May be called several times in a test: the running scene stays, so a later script goes on
    // where the last one stopped and the test can act on the HUD in between.
    void play(const std::string& text) {
        driver::ParseResult parsed = driver::parseScript(text);
        // An ASSERT here leaves only this helper, not the test that called it. The first problem
        // is read only when the script is unusable.
        ASSERT_TRUE(parsed.usable())
            << parsed.problems.front().line << ": " << parsed.problems.front().message;
        driver::ScriptRunner runner(frames, "hud.script");
        driver::RunResult r = runner.run(parsed.value);
        EXPECT_TRUE(r.ok) << r.message;
    }
    // Scenes started by a script hold their own HUD, and the fixture's hud member is not set by
    // them, so it is looked up among the running scene's children. Null when there is none.
    HudLayer* runningHud() const {
        for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* h = dynamic_cast<HudLayer*>(child)) {
                return h;
            }
        }
        return nullptr;
    }

    Frames frames;
};

// The indexes into bench.heard run on through the whole script. The refused drop fills 0 to 2, the
// used one adds only a move and a use, 3 and 4, and the cancelled drag adds 5 and 6. So a used
// drop brings no onItemUp, while a refused or cancelled one does.
TEST_F(HudScriptTest, BoostersAreDraggedDroppedRefusedAndCancelled) {
    play(R"(
level 4 0 1
frames 2
expect hud.stopped == false
expect hud.boosters.0.count == 2

# Dropped on the bottom bar: refused, it flies home over a second and costs nothing.
down 976 100
expect hud.draggedItem == 50
move 700 300
up 700 300
expect hud.draggedItem == null
expect bench.heard.0 == "onItemMove 0"
expect bench.heard.1 == "onUseItem 0 refused"
expect bench.heard.2 == "onItemUp"
frames 30
expect hud.boosters.0.x < 976
frames 30
expect hud.boosters.0.x == 976
expect hud.boosters.0.y == 100
expect hud.boosters.0.count == 2

# Dropped among the pets: used, home at once, one use fewer from the next frame.
drag 976 100 768 1400
expect hud.boosters.0.x == 976
expect bench.heard.4 == "onUseItem 0 used"
expect hud.boosters.0.count == 1
expect hud.labels.60.text == "x2"
frames 1
expect hud.labels.60.text == "x1"
expect analytics.size == 1
expect analytics.0.action == "ActionName_GameLayer_Bomb"

# The system takes the finger away: the booster flies home as from a refused drop.
down 1176 80
expect hud.draggedItem == 51
move 768 1400
cancel 768 1400
expect hud.draggedItem == null
expect bench.heard.6 == "onItemUp"
frames 60
expect hud.boosters.1.x == 1176
expect hud.boosters.1.y == 80
expect hud.boosters.1.count == 2

# The last bomb used, its slot cannot be picked up; the touch goes on to the pets.
drag 976 100 768 1400
frames 1
expect hud.labels.60.text == "x0"
expect bench.touches == 4
down 976 100
expect hud.draggedItem == null
expect bench.touches == 5
up 976 100
)");
}

TEST_F(HudScriptTest, WhereTheSlotsOverlapTheColourBoosterIsTaken) {
    play("level 4 0 1\nframes 2\n");
    HudLayer* hud = runningHud();
    ASSERT_NE(hud, nullptr);
    // Moves the bomb onto the colour booster's home, so that one touch at (1176, 80) lies on both;
    // the script then expects tag 51, the colour booster.
    hud->getChildByTag(hudlayout::kTagBomb)
        ->setPosition(HudLayer::getPosByTag(hudlayout::kTagColor));
    play(R"(
down 1176 80
expect hud.draggedItem == 51
up 1176 1400
)");
}

// The limit of 58.5 tells a held clock from a running one. The level starts with 60 and 60 frames
// take about one second, leaving 59; 120 more running frames would leave 57. After the resume
// another 60 frames bring it to about 58, below the limit.
TEST_F(HudScriptTest, PauseHoldsTheLevelUntilTheGameGoesOn) {
    play(R"(
level 4
frames 60
press HudLayer/pause
expect hud.paused == true
expect hud.stopped == true
expect bench.heard.0 == "onPause"
expect analytics.0.action == "ActionName_GameLayer_Pause"
expect hud.timeLeft > 58.5
frames 120
expect hud.timeLeft > 58.5
)");
    EXPECT_EQ(host->callsOf("ShowInterstitial").size(), 1u);
    HudLayer* hud = runningHud();
    ASSERT_NE(hud, nullptr);
    hud->onResume(); // what the pause popup's continue button does
    play(R"(
expect hud.paused == false
expect bench.heard.1 == "onResume"
frames 60
expect hud.timeLeft < 58.5
)");
}

// The analytics indexes count all presses that took effect: shuffles 0 to 2, the video 3, its
// reward 4, three more shuffles 5 to 7, the second video 8 and its cancelling 9. A press on the
// disabled button adds nothing.
TEST_F(HudScriptTest, TheShuffleButtonRunsThroughItsFreeShufflesAndItsVideo) {
    play(R"(
level 4
frames 2
press HudLayer/shuffle
expect hud.shuffle.label == "x2"
press HudLayer/shuffle
expect hud.shuffle.label == "x1"
press HudLayer/shuffle
expect hud.shuffle.label == "x0"
expect hud.shuffle.enabled == false
expect bench.heard.size == 3
press HudLayer/shuffle
expect bench.heard.size == 3
host nativeRewardedVideoAdLoaded
expect hud.shuffle.label == "ADS"
expect hud.shuffle.enabled == true
)");
    // Stays set for the rest of the test. After the refilled shuffles are used up, the label
    // therefore goes to "ADS" without another loaded message from the host.
    host->rewardLoaded = true;
    play(R"(
press HudLayer/shuffle
expect hud.shuffle.labelVisible == false
expect hud.shuffle.enabled == false
expect analytics.3.action == "ActionName_GameLayer_WatchVideo"
host nativeRewarded
host nativeRewardedVideoAdClosed
expect hud.shuffle.label == "x3"
expect hud.shuffle.enabled == true
expect hud.shuffle.left == 3
expect analytics.4.action == "ActionName_GameLayer_VideoDone"
press HudLayer/shuffle
expect bench.heard.size == 4
press HudLayer/shuffle
press HudLayer/shuffle
expect hud.shuffle.label == "ADS"
press HudLayer/shuffle
host nativeRewardedVideoAdClosed
expect hud.shuffle.label == "x0"
expect hud.shuffle.labelVisible == false
expect hud.shuffle.enabled == false
expect analytics.9.action == "ActionName_GameLayer_VideoCancel"
)");
    // One video was rewarded before it closed and gave three shuffles; the other closed without a
    // reward and gave none.
    EXPECT_EQ(host->callsOf("ShowRewardVideo").size(), 2u);
}

// The bomb is taken into the level so that the touch at (976, 100) would pick it up on a running
// level. Empty lists at the end show that neither the playfield nor the analytics heard of any of
// the presses.
TEST_F(HudScriptTest, OnceTheLevelIsLostButtonsAndBoostersAreRefused) {
    play(R"(
level 4 0
frames 2
cheat moves 0
press HudLayer/shuffle
press HudLayer/pause
expect hud.shuffle.left == 3
expect hud.paused == false
down 976 100
expect hud.draggedItem == null
up 976 100
expect bench.heard.size == 0
expect analytics.size == 0
)");
}

// The button still exists and is pressed by name, so the script also shows that a hidden button
// does not react: the shuffles left stay at 3.
TEST_F(HudScriptTest, TheFirstTwoLevelsHaveNoShuffleButton) {
    play(R"(
level 1
frames 2
expect hud.shuffle.visible == false
press HudLayer/shuffle
expect hud.shuffle.left == 3
expect bench.heard.size == 0
)");
}

} // namespace
