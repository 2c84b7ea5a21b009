// The HUD under the finger, through the touch dispatcher: dragging boosters out of
// their slots, the pause button, the shuffle button through all its states, and the
// tutorial bubble.

#include "game/hud/HudFixture.h"

#include "hud/PopupPause.h"

#include "engine/label/Label.h"

#include "engine/services/NotificationCenter.h"
#include "platform/AdmobHelper.h"
#include <algorithm>

namespace {

using namespace hudlayout;
using eng::TouchPhase;
using eng::Vec2;
using gametest::petLevel;
using gametest::scoreLevel;
using Strings = std::vector<std::string>;

class HudTouchTest : public gametest::HudFixture {
protected:
    // A HUD with both boosters taken (two uses each), started; and a swallowing
    // backstop under it that stands for the playfield's own touch listener.
    void SetUp() override {
        HudFixture::SetUp();
        addBackstop();
    }
    // Level index 4 lies past the first two levels, where the shuffle button is hidden, and past
    // the first three, where hints show, so neither gets in the way of the booster tests.
    HudLayer* boosterHud() { return startedHud(scoreLevel(1), 4, {true, true, false, false}); }
    // Looked up by tag on the current HUD at each call, so it stays right in tests that build a
    // new HUD per round.
    eng::Node* booster(int tag) const { return hud->getChildByTag(tag); }
    Vec2 home(int tag) const { return HudLayer::getPosByTag(tag); }
    // Leaves the finger down: the caller ends the drag with Ended or Cancelled. The touch begins
    // at the slot's home, so the booster has to be resting there.
    void drag(int tag, Vec2 to) {
        touch(TouchPhase::Began, home(tag));
        touch(TouchPhase::Moved, to);
    }
    // Away from the slots, so a booster dropped here can be told from one that is back home.
    Vec2 field() const { return {width() / 2, height() / 2}; }
};

TEST_F(HudTouchTest, ABoosterFollowsTheFingerAfterThePlayfieldHearsTheMove) {
    boosterHud();
    // The finger lands off the booster's centre. The sprite is later expected exactly at the
    // finger, so the grab offset is not carried through the drag.
    touch(TouchPhase::Began, home(kTagBomb) + Vec2{10, -10});
    EXPECT_EQ(hud->getDraggedItem(), booster(kTagBomb));
    EXPECT_TRUE(hud->isItemUsing());
    EXPECT_EQ(playsOf("move_to_bomb.mp3"), 1);
    EXPECT_EQ(backstopTouches, 1) << "the touch reaches the playfield too";

    touch(TouchPhase::Moved, field());
    // The number is the booster's index, bomb 0 and colour 1, the same index that getCurrItems and
    // useItem take.
    EXPECT_EQ(playfield.heard, (Strings{"onItemMove 0"}));
    EXPECT_EQ(playfield.lastMove, field());
    EXPECT_EQ(playfield.spriteWhenMoveHeard, home(kTagBomb)) << "told before the sprite moves";
    EXPECT_EQ(booster(kTagBomb)->getPosition(), field());
}

TEST_F(HudTouchTest, AnAcceptedDropJumpsHomeAndCostsAUse) {
    boosterHud();
    playfield.acceptDrops = true;
    drag(kTagColor, field());
    touch(TouchPhase::Ended, field());
    // An accepted drop ends in onUseItem and no onItemUp; a refused one is the other way round.
    EXPECT_EQ(playfield.heard, (Strings{"onItemMove 1", "onUseItem 1"}));
    EXPECT_EQ(booster(kTagColor)->getPosition(), home(kTagColor)) << "home at once";
    EXPECT_EQ(hud->getDraggedItem(), nullptr);
    // boosterHud gives two uses, so 2 - 1 leaves 1. The stored count is checked right after the
    // drop, the label one frame later.
    EXPECT_EQ(levels()->getCurrItems()[1], 1);
    EXPECT_EQ(tracked(), (Strings{"Action_Ux ActionName_GameLayer_Color"}));
    step();
    EXPECT_EQ(label(kTagColorCount)->getString(), "x1");

    // The same again with the bomb, to show that the drop charges and tracks the booster that was
    // dragged, not a fixed one.
    drag(kTagBomb, field());
    touch(TouchPhase::Ended, field());
    EXPECT_EQ(levels()->getCurrItems()[0], 1);
    EXPECT_EQ(tracked().back(), "Action_Ux ActionName_GameLayer_Bomb");
}

TEST_F(HudTouchTest, ARefusedOrCancelledDropFliesHomeInOneSecond) {
    // acceptDrops is not set here, so Ended means a drop the playfield turns down. Cancelled has
    // to end the same way: onItemUp, no use spent, the flight home.
    for (TouchPhase end : {TouchPhase::Ended, TouchPhase::Cancelled}) {
        SCOPED_TRACE(end == TouchPhase::Ended ? "refused" : "cancelled");
        boosterHud();
        // The playfield's record spans both rounds, so what the first HUD caused is dropped before
        // the second drag.
        playfield.heard.clear();
        drag(kTagBomb, field());
        touch(end, field());
        EXPECT_EQ(hud->getDraggedItem(), nullptr);
        EXPECT_EQ(playfield.heard.back(), "onItemUp");
        EXPECT_EQ(levels()->getCurrItems()[0], 2) << "a refused drop costs nothing";
        // The flight takes 60 frames. After 30 the booster must still be short of its slot, which
        // tells a flight from a jump; the next 30 bring it exactly home.
        step(30);
        EXPECT_NE(booster(kTagBomb)->getPosition(), home(kTagBomb)) << "still on its way";
        step(30);
        EXPECT_EQ(booster(kTagBomb)->getPosition(), home(kTagBomb));
        EXPECT_TRUE(tracked().empty());
        // Takes this round's HUD off the stage, so that the next round's touches meet only their
        // own.
        hud->removeFromParent();
    }
}

TEST_F(HudTouchTest, ABoosterCaughtOnItsWayHomeStaysWithTheFinger) {
    boosterHud();
    drag(kTagBomb, field());
    touch(TouchPhase::Ended, field());
    // A third of the 60-frame flight. The booster is between field and slot, so the next touch
    // goes to where the sprite is now and not to its home.
    step(20);
    const Vec2 flying = booster(kTagBomb)->getPosition();
    touch(TouchPhase::Began, flying);
    ASSERT_EQ(hud->getDraggedItem(), booster(kTagBomb));
    touch(TouchPhase::Moved, field());
    // About 40 frames of the flight were left when the booster was caught. If picking it up did
    // not stop that move, these 30 frames would pull it away from the finger.
    step(30);
    EXPECT_EQ(booster(kTagBomb)->getPosition(), field());
}

TEST_F(HudTouchTest, ABoosterWithoutUsesStaysButTheTouchGoesOn) {
    boosterHud();
    // Spends both uses directly in LevelManager, 2 to 0, with no drag that would leave records in
    // the playfield.
    levels()->useItem(0);
    levels()->useItem(0);
    touch(TouchPhase::Began, home(kTagBomb));
    EXPECT_EQ(hud->getDraggedItem(), nullptr);
    EXPECT_EQ(backstopTouches, 1);
    // The rest of the gesture must stay without effect as well: with nothing picked up, moving and
    // lifting the finger may not report an item to the playfield.
    touch(TouchPhase::Moved, field());
    touch(TouchPhase::Ended, field());
    EXPECT_EQ(booster(kTagBomb)->getPosition(), home(kTagBomb));
    EXPECT_TRUE(playfield.heard.empty());
    EXPECT_EQ(playsOf("move_to_bomb.mp3"), 0);
}

TEST_F(HudTouchTest, WhereTheSlotsOverlapTheColourBoosterIsPickedUp) {
    boosterHud();
    // Both boosters now lie under one point and both have uses left, so only the order in which
    // the HUD tries them decides. A single pick-up sound shows that it stops at the first match.
    booster(kTagBomb)->setPosition(home(kTagColor));
    touch(TouchPhase::Began, home(kTagColor));
    EXPECT_EQ(hud->getDraggedItem(), booster(kTagColor));
    EXPECT_EQ(playsOf("move_to_bomb.mp3"), 1);
}

TEST_F(HudTouchTest, NoBoosterIsPickedBeforeTheStartOrOnceTheLevelIsDecided) {
    // makeHud builds the HUD without starting it, unlike startedHud; start() follows below.
    makeHud(scoreLevel(1), 4, {true, true, false, false});
    touch(TouchPhase::Began, home(kTagBomb));
    EXPECT_EQ(hud->getDraggedItem(), nullptr) << "before the start";
    // Lifts the finger so that the next Began is a new touch, judged by the state the HUD has by
    // then.
    touch(TouchPhase::Ended, home(kTagBomb));
    hud->start();
    playfield.gameOverOrWin = true;
    touch(TouchPhase::Began, home(kTagBomb));
    EXPECT_EQ(hud->getDraggedItem(), nullptr) << "won or lost";
    // One touch before the start and one after the end: a HUD that declines to pick up a booster
    // still lets the touch through to the playfield.
    EXPECT_EQ(backstopTouches, 2);
}

TEST_F(HudTouchTest, ASecondFingerNeitherPicksNorDropsTheDraggedBooster) {
    boosterHud();
    touch(TouchPhase::Began, home(kTagBomb), 1);
    // The last argument is the finger. The colour booster has uses left and is touched squarely,
    // so only the drag already held by finger 1 keeps it in its slot.
    touch(TouchPhase::Began, home(kTagColor), 2);
    EXPECT_EQ(hud->getDraggedItem(), booster(kTagBomb));
    // The lift of finger 2 must not be taken for the end of finger 1's drag; the Moved below shows
    // that finger 1 still steers the bomb.
    touch(TouchPhase::Ended, home(kTagColor), 2);
    EXPECT_EQ(hud->getDraggedItem(), booster(kTagBomb));
    touch(TouchPhase::Moved, field(), 1);
    EXPECT_EQ(booster(kTagBomb)->getPosition(), field());
}

TEST_F(HudTouchTest, PausingWhileABoosterIsHeldSendsItHome) {
    boosterHud();
    drag(kTagBomb, field());
    const Vec2 pauseAt = centreOf(button(kTagPause));
    // Finger 1 is still down on the booster, so the pause button is pressed with finger 2.
    touch(TouchPhase::Began, pauseAt, 2);
    touch(TouchPhase::Ended, pauseAt, 2);
    ASSERT_TRUE(hud->isPaused());
    EXPECT_EQ(hud->getDraggedItem(), nullptr);
    // The order matters: the playfield hears that the item is gone before it hears the pause, so
    // it is not left holding a drag while it is stopped.
    EXPECT_EQ(playfield.heard, (Strings{"onItemMove 0", "onItemUp", "onPause"}));
    touch(TouchPhase::Ended, field(), 1); // lifted while paused: nobody hears it
    hud->getPopupPause()->Hide();         // the pause popup's continue
    hud->onResume();
    step(60);
    EXPECT_EQ(booster(kTagBomb)->getPosition(), home(kTagBomb));
    // The lift of finger 1 was lost during the pause. A new touch that picks up the bomb shows
    // that no stale drag blocks the slots.
    touch(TouchPhase::Began, home(kTagBomb));
    EXPECT_EQ(hud->getDraggedItem(), booster(kTagBomb)) << "the bar works again";
}

TEST_F(HudTouchTest, PauseShowsThePausePopupAndHoldsTheLevel) {
    boosterHud();
    // Lets the countdown run for half a second first, so that the pause stops a clock that is
    // really going.
    step(30);
    press(kTagPause);
    EXPECT_TRUE(hud->getPopupPause()->isShow());
    EXPECT_EQ(hud->getPopupPause()->getEventHud(), hud);
    EXPECT_TRUE(hud->isPaused());
    EXPECT_TRUE(hud->isStopped());
    EXPECT_EQ(playfield.heard, (Strings{"onPause"}));
    EXPECT_EQ(tracked(), (Strings{"Action_Ux ActionName_GameLayer_Pause"}));
    EXPECT_EQ(host->callsOf("ShowInterstitial").size(), 1u);
    EXPECT_EQ(backstopTouches, 0) << "the button keeps its touch";

    const float left = hud->getTimeLeft();
    // Two seconds' worth of frames, far more than the tolerance of the comparison could hide.
    step(120);
    EXPECT_FLOAT_EQ(hud->getTimeLeft(), left) << "the countdown waits";
    touch(TouchPhase::Began, home(kTagBomb));
    EXPECT_EQ(hud->getDraggedItem(), nullptr) << "no boosters while paused";
    touch(TouchPhase::Ended, home(kTagBomb));

    // Goes through the pointer the popup holds, not through hud, so the wiring between popup and
    // HUD is covered too.
    hud->getPopupPause()->getEventHud()->onResume(); // the pause popup's continue
    EXPECT_FALSE(hud->isPaused());
    EXPECT_FALSE(hud->isStopped());
    EXPECT_TRUE(hud->getMenu()->isEnabled());
    EXPECT_EQ(playfield.heard.back(), "onResume");
    step(60);
    // Sixty frames are one second of play. The margin allows for rounding in the sum of the frame
    // times.
    EXPECT_NEAR(hud->getTimeLeft(), left - 1.f, 1e-3);
}

TEST_F(HudTouchTest, ButtonsDoNothingOnceTheLevelIsWonOrLost) {
    startedHud(scoreLevel(1), 4);
    // Set after the start, so the buttons have to ask the playfield when they are pressed. They
    // must do so before any effect: no popup, no shuffle spent and nothing tracked.
    playfield.gameOverOrWin = true;
    press(kTagPause);
    press(kTagShuffle);
    EXPECT_FALSE(hud->getPopupPause()->isShow());
    EXPECT_FALSE(hud->isStopped());
    EXPECT_EQ(hud->getShuffleLeft(), 3);
    EXPECT_TRUE(playfield.heard.empty());
    EXPECT_TRUE(tracked().empty());
}

TEST_F(HudTouchTest, TheShuffleButtonIsHiddenAndOffOnTheFirstTwoLevels) {
    for (int index : {0, 1}) {
        startedHud(petLevel(1), index);
        EXPECT_FALSE(button(kTagShuffle)->isVisible());
        EXPECT_FALSE(button(kTagShuffle)->isEnabled());
        EXPECT_FALSE(hud->getShuffleLabel()->isVisible());
        // Hiding alone would not be enough: the press goes to the button's place all the same, and
        // the count must stay at the initial 3.
        press(kTagShuffle);
        EXPECT_EQ(hud->getShuffleLeft(), 3);
        hud->removeFromParent();
    }
    EXPECT_TRUE(playfield.heard.empty());
}

// One press or ad event, and what the shuffle button shows after it.
struct ShuffleStep {
    const char* what;
    enum Kind { Press, Loaded, Rewarded, Closed } kind;
    // Given to the host before the event, as its answer to whether a reward video is loaded.
    bool videoReady;
    const char* label;
    // Kept apart from the text, because the label keeps its "ADS" while it is hidden during a
    // video.
    bool labelShown;
    bool enabled;
    int left;
    const char* tracked; // "" for none
};

class HudShuffleTest : public HudTouchTest {
public:
    // Plays the steps in order on one HUD, so each row starts from the state the row before it
    // left. The expected values are absolute, while the tracking and video records only grow and
    // are compared with their size before the step.
    void run(const std::vector<ShuffleStep>& steps) {
        startedHud(scoreLevel(1), 4);
        int reorders = 0;
        for (const ShuffleStep& s : steps) {
            SCOPED_TRACE(s.what);
            host->rewardLoaded = s.videoReady;
            const std::size_t trackedBefore = tracked().size();
            const std::size_t videosBefore = host->callsOf("ShowRewardVideo").size();
            // Read before the event, because the press that spends the last shuffle leaves 0 and
            // is still a shuffle.
            const int leftBefore = hud->getShuffleLeft();
            // The video events, as the level's scene hands them to the HUD.
            switch (s.kind) {
            case ShuffleStep::Press:
                press(kTagShuffle);
                break;
            case ShuffleStep::Loaded:
                hud->onVideoAdsLoaded(nullptr);
                break;
            case ShuffleStep::Rewarded:
                hud->onVideoAdsCompleted(nullptr);
                break;
            case ShuffleStep::Closed:
                hud->onVideoAdsClosed(nullptr);
                break;
            }
            EXPECT_EQ(hud->getShuffleLabel()->getString(), s.label);
            EXPECT_EQ(hud->getShuffleLabel()->isVisible(), s.labelShown);
            EXPECT_EQ(button(kTagShuffle)->isEnabled(), s.enabled);
            EXPECT_EQ(hud->getShuffleLeft(), s.left);
            const Strings now = tracked();
            if (*s.tracked) {
                // Stops the run on a mismatch, since back() on an empty list would be undefined.
                ASSERT_EQ(now.size(), trackedBefore + 1);
                EXPECT_EQ(now.back(), s.tracked);
            } else {
                EXPECT_EQ(now.size(), trackedBefore);
            }
            // Only the press that starts a video tracks WatchVideo, so this one text also tells
            // whether the host must have been asked to show one.
            const bool watched = std::string(s.tracked).find("WatchVideo") != std::string::npos;
            EXPECT_EQ(host->callsOf("ShowRewardVideo").size(), videosBefore + (watched ? 1 : 0));
            // A press with shuffles left reorders the field; at 0 it offers the video instead and
            // must not count.
            if (s.kind == ShuffleStep::Press && leftBefore >= 1) {
                ++reorders;
            }
        }
        // Checked over the whole run. In the first scenario below the presses at 3, 2 and 1 and
        // the one after the refill make 4, while the press that starts the video adds none.
        EXPECT_EQ(std::count(playfield.heard.begin(), playfield.heard.end(), "onReOrder"),
                  reorders);
    }
};

// Category and action joined by a space, the form in which this fixture's tracked() returns them.
constexpr const char* kShuffle = "Action_Ux ActionName_GameLayer_Shuffle";
constexpr const char* kWatch = "Action_Ads ActionName_GameLayer_WatchVideo";
constexpr const char* kDone = "Action_Ads ActionName_GameLayer_VideoDone";
constexpr const char* kCancel = "Action_Ads ActionName_GameLayer_VideoCancel";

TEST_F(HudShuffleTest, ThreeFreeShufflesThenGreyUntilAVideoLoadsThenAWatchedVideoRefills) {
    using S = ShuffleStep;
    // The reward event changes nothing on the button; the refill from 0 to 3 and the VideoDone
    // record come with the close that follows. Refilling on the reward itself would fail the
    // "watched to the end" row.
    run({
        {"first shuffle", S::Press, false, "x2", true, true, 2, kShuffle},
        {"second shuffle", S::Press, false, "x1", true, true, 1, kShuffle},
        {"third shuffle, no video", S::Press, false, "x0", true, false, 0, kShuffle},
        {"a video loads", S::Loaded, true, "ADS", true, true, 0, ""},
        {"the video starts", S::Press, true, "ADS", false, false, 0, kWatch},
        {"watched to the end", S::Rewarded, false, "ADS", false, false, 0, ""},
        {"closed", S::Closed, false, "x3", true, true, 3, kDone},
        {"shuffles again", S::Press, false, "x2", true, true, 2, kShuffle},
    });
}

TEST_F(HudShuffleTest, AVideoReadyAtTheLastShuffleOffersItAtOnceAndAnEarlyCloseGivesNothing) {
    using S = ShuffleStep;
    // Here a video is ready when the count reaches 0, so the label goes from "x1" straight to
    // "ADS" and the button never turns grey. The close comes without a reward before it, so the
    // count stays 0 and VideoCancel is tracked.
    run({
        {"first shuffle", S::Press, true, "x2", true, true, 2, kShuffle},
        {"second shuffle", S::Press, true, "x1", true, true, 1, kShuffle},
        {"third shuffle, video ready", S::Press, true, "ADS", true, true, 0, kShuffle},
        {"the video starts", S::Press, true, "ADS", false, false, 0, kWatch},
        {"closed early", S::Closed, false, "x0", false, false, 0, kCancel},
        {"the next video loads", S::Loaded, true, "ADS", true, true, 0, ""},
    });
}

TEST_F(HudShuffleTest, ALoadedVideoChangesNothingWhileFreeShufflesAreLeft) {
    using S = ShuffleStep;
    run({
        {"a video loads", S::Loaded, true, "x3", true, true, 3, ""},
        {"first shuffle", S::Press, true, "x2", true, true, 2, kShuffle},
        {"another loads", S::Loaded, true, "x2", true, true, 2, ""},
    });
}

TEST_F(HudTouchTest, TheShuffleButtonPutsAwayTheHintBubble) {
    // Index 2 is the one level where both exist: the shuffle button is hidden on 0 and 1, and
    // hints stop after 2.
    startedHud(petLevel(1), 2);
    hud->showTutorial(TUT_SHUFFLE);
    // The slide takes 60 frames; 70 leave some room.
    step(70);
    ASSERT_TRUE(hud->getPopTutorial()->isShow());
    press(kTagShuffle);
    step(70);
    EXPECT_FALSE(hud->getPopTutorial()->isShow());
    EXPECT_FALSE(hud->getIsShowTut());
}

TEST_F(HudTouchTest, HintsShowOnTheFirstThreeLevelsOnly) {
    // 2 is the last level with hints and 3 the first without, so the limit is tested from both
    // sides.
    for (int index : {0, 2, 3, 7}) {
        SCOPED_TRACE(index);
        startedHud(petLevel(1), index);
        hud->showTutorial(TUT_COINS_AND_BIG_PET);
        const bool shown = index <= 2;
        EXPECT_EQ(hud->getPopTutorial()->isShow(), shown);
        EXPECT_EQ(hud->getIsShowTut(), shown);
        // A hint that is turned down must leave no type behind, or the HUD would seem to be
        // showing it.
        EXPECT_EQ(hud->getCurrTutType(), shown ? TUT_COINS_AND_BIG_PET : TUT_NONE);
        if (shown) {
            EXPECT_EQ(hud->getPopTutorial()->getTutType(), TUT_COINS_AND_BIG_PET);
            EXPECT_EQ(hud->getPopTutorial()->getPopListener(), hud);
        }
        hud->removeFromParent();
    }
}

TEST_F(HudTouchTest, ClosingTheHintBubbleLetsTheLevelGoOn) {
    makeHud(petLevel(1), 0);
    hud->showTutorial(TUT_LINK_THREE);
    step(70); // slid in: the HUD is still showing it, so it holds nothing
    EXPECT_FALSE(hud->isPaused());
    EXPECT_TRUE(playfield.heard.empty());
    // The HUD reports onResume once for the closed bubble, though nothing was paused before; the
    // empty record above shows that it comes from the closing and not from the opening.
    hud->hideTut();
    step(70);
    EXPECT_FALSE(hud->getIsShowTut());
    EXPECT_TRUE(hud->getMenu()->isEnabled());
    EXPECT_EQ(playfield.heard, (Strings{"onResume"}));
}

} // namespace
