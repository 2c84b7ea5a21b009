// What the HUD shows frame by frame: the labels, the goal counters and their sound,
// power mode with its lamps and music, the score bar, and the countdown.

#include "game/hud/HudFixture.h"

#include "flow/GameManager.h"
#include "hud/PopupLose.h"
#include "hud/PopupSaveMe.h"
#include "hud/PopupTarget.h"
#include "hud/PopupWin.h"

#include "engine/core/StateDump.h"
#include "engine/label/Label.h"
#include "engine/ui/ProgressBar.h"

namespace {

using namespace hudlayout;
using gametest::petLevel;
using gametest::scoreLevel;

// Changes the level's data through levels(), runs frames with step() and reads labels, bars, lamps
// and sounds back from the HUD. The display follows the data once a frame, so a change needs at
// least one step before it can be seen. startedHud gives a HUD already running, while makeHud
// gives one that stands still until start(). Time is counted in frames of a sixtieth of a second,
// so 300 steps are five seconds. A test that needs several HUDs removes the old one before making
// the next.
constexpr float kFrame = 1.f / 60.f;

class HudDisplayTest : public gametest::HudFixture {
protected:
    // Null when the tag is absent or belongs to something other than a progress bar, which is how
    // a caller can tell that a level has no such bar.
    eng::ProgressBar* bar(int tag) const {
        return dynamic_cast<eng::ProgressBar*>(hud->getChildByTag(tag));
    }
    float powerBar() const { return bar(kTagPowerBar)->getPercentage(); }
    bool lampsLit() const { return hud->getLampNode()->isVisible(); }
    // Counts one past kPowerFullCount and checks the flag without a frame in between, so the level
    // data sets it, not the HUD. A failed assertion here leaves only this helper, not the calling
    // test.
    void fillPower() {
        for (int i = 0; i <= kPowerFullCount; ++i) {
            levels()->countUpPower();
        }
        ASSERT_TRUE(levels()->getCurrentData().isPowerFull);
    }
    static constexpr const char* kGoalSound = "game_complete_label.mp3";
};

TEST_F(HudDisplayTest, EveryLabelShowsTheLevelInPlayEachFrame) {
    startedHud(scoreLevel(1, 2500), 4, {true, true, false, false});
    levels()->countUpScore(340);
    // Despite its name this spends a move: the label goes from 60 to 59.
    levels()->countUpStep();
    levels()->addCoin(25);
    levels()->useItem(1);
    step();
    struct LabelCase {
        int tag;
        const char* text;
    };
    // Each text is the start value with the change above applied, for example 1000 coins and 25
    // added give 1025.
    const LabelCase cases[] = {
        {kTagScore, "340"},        {kTagMoves, "59"},   {kTagCoins, "1025"},
        {kTagTargetScore, "2500"}, {kTagSeconds, "60"}, {kTagBombCount, "x2"},
        {kTagColorCount, "x1"},
    };
    // The seconds label shows what the level held as the frame began (the countdown
    // runs after the display).
    for (const LabelCase& c : cases) {
        ASSERT_NE(label(c.tag), nullptr) << c.tag;
        EXPECT_EQ(label(c.tag)->getString(), c.text) << c.tag;
    }
    // A move level shows its moves, a timed level its seconds.
    EXPECT_TRUE(label(kTagMoves)->isVisible());
    EXPECT_FALSE(label(kTagSeconds)->isVisible());
}

// The first argument of scoreLevel picks the type: 0 is a timed level, 1 a move level.
TEST_F(HudDisplayTest, ATimedLevelShowsItsSecondsNotItsMoves) {
    startedHud(scoreLevel(0));
    EXPECT_FALSE(label(kTagMoves)->isVisible());
    EXPECT_TRUE(label(kTagSeconds)->isVisible());
}

// The target score label exists but is hidden, while the score bar and its back are not made at
// all. Goal counters use their slot number as tag, so slots 0 and 1 have labels and slot 2 has
// none.
TEST_F(HudDisplayTest, APetLevelHidesTheTargetScoreAndHasNoScoreBar) {
    startedHud(petLevel(2));
    step(5);
    EXPECT_FALSE(label(kTagTargetScore)->isVisible());
    EXPECT_EQ(hud->getChildByTag(kTagScoreBar), nullptr);
    EXPECT_EQ(hud->getChildByTag(kTagScoreBarBack), nullptr);
    EXPECT_EQ(label(0)->getString(), "0/5");
    EXPECT_EQ(label(1)->getString(), "0/10");
    EXPECT_EQ(label(2), nullptr) << "no counter for a goal slot the level does not use";
}

TEST_F(HudDisplayTest, AGoalMetHidesItsCounterShowsItsCheckAndSoundsOnce) {
    startedHud(petLevel(2));
    for (int i = 0; i < 9; ++i) {
        // Animal and goal slot are separate numbers: animal 2 counts towards the goal in slot 1.
        levels()->countUpPet(2); // dog, goal 1 needs 10
    }
    step();
    EXPECT_EQ(label(1)->getString(), "9/10");
    EXPECT_TRUE(label(1)->isVisible());
    EXPECT_FALSE(hud->getChildByTag(kTagGoalCheck + 1)->isVisible());

    levels()->countUpPet(2);
    step();
    EXPECT_FALSE(label(1)->isVisible());
    EXPECT_TRUE(hud->getChildByTag(kTagGoalCheck + 1)->isVisible());
    EXPECT_EQ(playsOf(kGoalSound), 1);
    // An eleventh pet goes past the goal of ten; the counter is already met, so thirty more frames
    // must not sound again.
    levels()->countUpPet(2);
    step(30);
    EXPECT_EQ(playsOf(kGoalSound), 1) << "once per goal";
    EXPECT_TRUE(label(0)->isVisible()) << "the other goal is still open";
}

// The goal is met before start(), and the check appears in that stopped frame. Starting afterwards
// must not make up for the sound that was left out.
TEST_F(HudDisplayTest, AGoalMetWhileStoppedShowsItsCheckWithoutSound) {
    makeHud(petLevel(1));
    for (int i = 0; i < 5; ++i) {
        levels()->countUpPet(0);
    }
    step();
    EXPECT_TRUE(hud->getChildByTag(kTagGoalCheck)->isVisible());
    EXPECT_FALSE(label(0)->isVisible());
    hud->start();
    step(10);
    EXPECT_EQ(playsOf(kGoalSound), 0);
}

TEST_F(HudDisplayTest, PowerModeEmptiesTheBarOverTenSecondsWithLampsAndMusic) {
    startedHud(scoreLevel(1));
    fillPower();
    // This single frame lights the lamps, sets the manager's flag and starts the power music.
    step();
    EXPECT_TRUE(lampsLit());
    EXPECT_TRUE(GameManager::getInstance()->isLampShown);
    EXPECT_EQ(playsOf("bg_happy_whistler.mp3"), 1);
    EXPECT_NEAR(powerBar(), 100.f, 1.f);

    // With the frame above this makes 300, half of the ten seconds, hence 50 percent and 5 seconds
    // left. The timer may be off by two frames.
    step(299); // five seconds in
    EXPECT_NEAR(powerBar(), 50.f, 1.f);
    EXPECT_NEAR(hud->getPowerTimer(), 5.f, 2 * kFrame);
    EXPECT_TRUE(lampsLit());

    // Frame 600: the bar is all but empty. The reset is looked for two frames later, which leaves
    // room for rounding in the summed frame times.
    step(300);
    EXPECT_LE(powerBar(), 1.f);
    step(2); // the timer ran out: the power resets
    EXPECT_FALSE(levels()->getCurrentData().isPowerFull);
    EXPECT_EQ(levels()->getCurrentData().power, 0);
    // The timer is back at its full ten seconds, ready for the next power mode.
    EXPECT_FLOAT_EQ(hud->getPowerTimer(), 10.f);
    step();
    EXPECT_FALSE(lampsLit()) << "the lamps go dark the frame after";
    EXPECT_FALSE(GameManager::getInstance()->isLampShown);
    EXPECT_EQ(playsOf("bg_heads_or_tails.mp3"), 1);
    EXPECT_EQ(playsOf("bg_happy_whistler.mp3"), 1) << "the power music started once";
}

TEST_F(HudDisplayTest, PowerModeFreezesWhileTheLevelIsLostOrWon) {
    startedHud(scoreLevel(1, 500));
    fillPower();
    step(120);
    // Read after two seconds of power mode and before the win, so the bar is partly empty and any
    // further running would show.
    const float before = powerBar();
    const float timer = hud->getPowerTimer();
    // Reaches the 500 points needed, which wins the level; the next two seconds must leave bar and
    // timer alone.
    levels()->countUpScore(500); // won
    step(120);
    EXPECT_FLOAT_EQ(powerBar(), before);
    EXPECT_FLOAT_EQ(hud->getPowerTimer(), timer);
    EXPECT_TRUE(lampsLit());
}

TEST_F(HudDisplayTest, LampsStayLitAfterPowerModeOnceTheGoalsAreMet) {
    struct Case {
        const char* what;
        bool goalsMet;
        bool lit;
    };
    for (const Case c : {Case{"goals open", false, false}, Case{"goals met", true, true}}) {
        SCOPED_TRACE(c.what);
        // The target is far out of reach, so only showTargetComplete() decides whether the goals
        // count as met.
        startedHud(scoreLevel(1, 100000));
        if (c.goalsMet) {
            hud->showTargetComplete();
        }
        fillPower();
        // Ten seconds are 600 frames; the ten extra cover the reset and the frame after it, in
        // which the lamps would go dark.
        step(610);
        EXPECT_FALSE(levels()->getCurrentData().isPowerFull);
        EXPECT_EQ(lampsLit(), c.lit);
        hud->removeFromParent();
        // The manager outlives the HUD, so its flag is cleared by hand to keep one case from
        // leaking into the next.
        GameManager::getInstance()->isLampShown = false;
    }
}

TEST_F(HudDisplayTest, AChangeOfPowerFlashesTheBarBackRed) {
    startedHud(scoreLevel(1));
    eng::Node* back = hud->getChildByTag(kTagPowerBarBack);
    step(5);
    EXPECT_EQ(back->getColor(), eng::Color3B::white());
    // Power is full at 60 counts, so six make 10 percent.
    for (int i = 0; i < 6; ++i) {
        levels()->countUpPower(); // 10 %
    }
    step();
    EXPECT_EQ(powerBar(), 10.f);
    // Red at once, the frame's first sliver of the fade already run.
    EXPECT_EQ(back->getColor().r, 255);
    EXPECT_LT(back->getColor().g, 16);
    // 32 frames after the change, a little over half a second, the flash has to be over and the
    // back white again.
    step(31);
    EXPECT_EQ(back->getColor(), eng::Color3B::white());
}

TEST_F(HudDisplayTest, TheScoreBarFillsWithTheScoreAndIsFullWhenNoScoreIsNeeded) {
    struct Case {
        int needed;
        int score;
        float percent;
    };
    // A score above the need stops at 100 percent: 1500 of 1000 does not give 150. A need of zero
    // or less counts as already met, whatever the score, so no ratio is taken from it.
    for (const Case c : {Case{1000, 250, 25.f}, Case{1000, 1500, 100.f}, Case{0, 0, 100.f},
                         Case{0, 40, 100.f}, Case{-5, 0, 100.f}}) {
        SCOPED_TRACE(std::to_string(c.needed) + " needed, " + std::to_string(c.score) + " scored");
        startedHud(scoreLevel(1, c.needed));
        levels()->countUpScore(c.score);
        step();
        EXPECT_FLOAT_EQ(bar(kTagScoreBar)->getPercentage(), c.percent);
        hud->removeFromParent();
    }
}

TEST_F(HudDisplayTest, TheCountdownFallsByTheFrameTimeWhileRunningOnEveryLevelType) {
    // The countdown runs on move levels too, even though their seconds label is hidden.
    for (int timetype : {0, 1}) {
        SCOPED_TRACE(timetype == 0 ? "timed level" : "move level");
        makeHud(scoreLevel(timetype));
        step(30);
        // The time left is loaded by start(), not when the HUD is made, so it reads 0 until then
        // and 60 right after.
        EXPECT_FLOAT_EQ(hud->getTimeLeft(), 0.f) << "nothing runs before the start";
        hud->start();
        EXPECT_FLOAT_EQ(hud->getTimeLeft(), 60.f);
        step(90);
        // 90 frames are 1.5 seconds, so 58.5 remain. The level's playTime holds whole seconds and
        // reads 58.
        EXPECT_NEAR(hud->getTimeLeft(), 58.5f, 1e-3);
        EXPECT_EQ(levels()->getCurrentData().playTime, 58);
        hud->onGameOver();
        step(60);
        EXPECT_NEAR(hud->getTimeLeft(), 58.5f, 1e-3) << "stopped by the end of the level";
        hud->removeFromParent();
    }
}

// Runs 61 seconds on a level of 60, so a countdown that did not stop would stand at -1.
TEST_F(HudDisplayTest, TheCountdownStopsAtZero) {
    startedHud(scoreLevel(0));
    step(60 * 61);
    EXPECT_FLOAT_EQ(hud->getTimeLeft(), 0.f);
    EXPECT_EQ(levels()->getCurrentData().playTime, 0);
    EXPECT_TRUE(levels()->IsGameOver());
}

TEST_F(HudDisplayTest, ARescueGivesExactlyFifteenSecondsOrNineMoves) {
    startedHud(scoreLevel(0));
    // About 20 seconds are left at the rescue. It sets the time to 15 and does not add to it,
    // which would give about 35.
    step(60 * 40);
    hud->showSaveMePopup();
    hud->onGameOver();
    EXPECT_TRUE(hud->getIsShowGameOver());
    hud->onContinue();
    // Continuing has to undo both effects of the game over, the flag and the stop, or the level
    // would stay frozen with its new time.
    EXPECT_FALSE(hud->getIsShowGameOver());
    EXPECT_FALSE(hud->isStopped());
    EXPECT_FLOAT_EQ(hud->getTimeLeft(), 15.f);
    EXPECT_EQ(levels()->getCurrentData().playTime, 15);
    hud->removeFromParent();

    startedHud(scoreLevel(1));
    // Spends all sixty moves, so the nine found after the rescue come from it alone.
    for (int i = 0; i < 60; ++i) {
        levels()->countUpStep();
    }
    hud->onGameOver();
    hud->onContinue();
    EXPECT_EQ(levels()->getCurrentData().step, 9);
    // The level data holds nine at once, but the label follows only with the next frame.
    step();
    EXPECT_EQ(label(kTagMoves)->getString(), "9");
}

TEST_F(HudDisplayTest, TheProcessPointFollowsTheFillEndOfThePowerBar) {
    startedHud(scoreLevel(1));
    eng::ProgressBar* power = bar(kTagPowerBar);
    const float w = power->getContentSize().width;
    // With a width of zero, the left end and the middle would be the same point and the checks
    // below would prove nothing.
    EXPECT_GT(w, 0.f);
    EXPECT_EQ(hud->getProcessPos(), (power->getPosition() - eng::Vec2{w / 2, 0}));
    // Empty, the point is the bar's left end, half a width left of its position. Thirty of sixty
    // counts move it by half the width, exactly onto the position.
    for (int i = 0; i < 30; ++i) {
        levels()->countUpPower(); // 50 %
    }
    step();
    EXPECT_EQ(hud->getProcessPos(), power->getPosition());
    // Without a power bar the point falls back to the origin.
    power->removeFromParent();
    EXPECT_EQ(hud->getProcessPos(), (eng::Vec2{0, 0}));
}

TEST_F(HudDisplayTest, ThePopupEntryPointsShowTheirPopups) {
    startedHud(petLevel(1));
    hud->showTarget();
    EXPECT_TRUE(hud->getPopupTarget()->isUp());
    EXPECT_FALSE(hud->getPopupTarget()->getIsComplete());
    step(60 * 5); // the goals drop in, stay and leave on their own
    EXPECT_FALSE(hud->getPopupTarget()->isUp());
    // The same popup serves both the opening goals and their completion; getIsComplete() tells
    // which of the two it shows.
    hud->showTargetComplete();
    EXPECT_TRUE(hud->getIsShowTargetComplete());
    EXPECT_TRUE(hud->getPopupTarget()->getIsComplete());
    EXPECT_TRUE(hud->getPopupTarget()->isUp());

    // Offering the rescue already sets the game over flag, before the lose popup is shown.
    EXPECT_TRUE(hud->showSaveMePopup());
    EXPECT_TRUE(hud->getPopupSaveMe()->isShow());
    EXPECT_TRUE(hud->getIsShowGameOver());

    hud->showGameoverPopup();
    EXPECT_TRUE(hud->getPopupLose()->isShow());
    EXPECT_EQ(playsOf("level_lose.mp3"), 1);

    EXPECT_EQ(hud->getPopupWin(), nullptr) << "made on first use";
    EXPECT_TRUE(hud->showGameWinPoup());
    PopupWin* win = hud->getPopupWin();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(hud->getChildByTag(kTagPopupWin), win);
    EXPECT_EQ(win->getLocalZOrder(), 10000);
    EXPECT_TRUE(win->isShow());
    EXPECT_TRUE(hud->getIsShowGameWin());
    // The second call has to find the existing popup and leave its pointer unchanged.
    hud->showGameWinPoup();
    EXPECT_EQ(hud->getPopupWin(), win) << "one win popup";

    hud->showShopPopup();
    EXPECT_TRUE(dynamic_cast<BasePopup*>(hud->getChildByTag(kTagPopupCoinShop))->isShow());
}

// The dump keys the labels by their tags: "0" is the first goal counter, "4" the score and "60"
// the bomb count. Boosters are listed by slot, and a slot switched off at the start stays in the
// list with inBar false.
TEST_F(HudDisplayTest, TheStateDumpHasAHudSectionWhileAHudExists) {
    EXPECT_FALSE(eng::statedump::collect().contains("hud"));
    startedHud(petLevel(1), 4, {true, false, false, false});
    levels()->countUpScore(120);
    step();
    const nlohmann::json dump = eng::statedump::collect()["hud"];
    EXPECT_EQ(dump["labels"]["4"]["text"], "120");
    EXPECT_EQ(dump["labels"]["0"]["text"], "0/5");
    EXPECT_EQ(dump["labels"]["60"]["text"], "x2");
    EXPECT_EQ(dump["boosters"][0]["count"], 2);
    EXPECT_EQ(dump["boosters"][1]["inBar"], false);
    EXPECT_EQ(dump["shuffle"]["left"], 3);
    EXPECT_EQ(dump["shuffle"]["label"], "x3");
    EXPECT_EQ(dump["stopped"], false);
    EXPECT_EQ(dump["isShowGameOver"], false);
    // Null stands for no item being dragged.
    EXPECT_EQ(dump["draggedItem"], nullptr);
    EXPECT_FLOAT_EQ(dump["powerTimer"].get<float>(), 10.f);
    EXPECT_TRUE(dump.contains("timeLeft"));

    hud->removeFromParent();
    // Removal alone may leave a last release waiting in the autorelease pool. Draining it lets the
    // HUD go, and its section has to vanish with it.
    eng::AutoreleasePool::current().drain();
    EXPECT_FALSE(eng::statedump::collect().contains("hud"));
}

} // namespace
