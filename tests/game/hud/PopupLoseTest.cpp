/*
 * Opens the popup for a lost level on the fixture's stage and follows its two ways out. Both
 * buttons lead to the level map, but only replay stores the level, starts it again and asks for
 * the booster popup there. The banner and the failure record wait for the end of the opening
 * animation.
 */
#include "game/hud/PopupFixture.h"

#include "hud/PopupLose.h"

#include "engine/services/UserDefault.h"

#include <gtest/gtest.h>

namespace {

class PopupLoseTest : public gametest::PopupFixture {
protected:
    PopupLose* open(int index) {
        startLevel(index);
        PopupLose* p = add(PopupLose::create());
        p->Show();
        // Opening takes about 30 frames; 31 make sure that the buttons can be pressed.
        step(31);
        return p;
    }
    static int replayLevel() {
        // The default -1 is no level index, so it shows that nothing was stored.
        return eng::UserDefault::getInstance()->getIntegerForKey("replaylevel", -1);
    }
};

TEST_F(PopupLoseTest, OnceOpenItShowsTheBannerAndTracksTheFailedLevel) {
    startLevel(6);
    PopupLose* p = add(PopupLose::create());
    EXPECT_EQ(p->getFrameName(), std::optional<std::string>("box_lose.png"));
    EXPECT_EQ(p->getPopCloseType(), CLOSE_BY_RESULT);
    const float wf = p->getFrameSize().width;
    EXPECT_EQ(item(p->getMenu(), "replayitem")->getPosition(), (eng::Vec2{wf / 2 + 170, 400}));
    EXPECT_EQ(item(p->getMenu(), "menuitem")->getPosition(), (eng::Vec2{wf / 2 - 170, 400}));
    p->Show();
    step(29);
    EXPECT_EQ(hostCalls("ShowBanner"), 0u);
    step(2);
    ASSERT_EQ(hostCalls("ShowBanner"), 1u);
    EXPECT_EQ(tracked().back(), "Action_Gp/ActionName_GameLayer_FailLevel_6");
}

TEST_F(PopupLoseTest, ReplayStoresTheLevelAndOpensTheBoosterPopupOnTheMap) {
    PopupLose* p = open(6);
    // Gives the restart a score to wipe out.
    levels()->countUpScore(500);
    press(item(p->getMenu(), "replayitem"));
    EXPECT_EQ(tracked().back(), "Action_Ux/ActionName_Lose_Replay");
    EXPECT_EQ(replayLevel(), 6);
    EXPECT_EQ(levels()->getTempLevel(), 6);
    EXPECT_EQ(levels()->getCurrMapId(), 6);
    EXPECT_EQ(levels()->getCurrentData().score, 0); // the level starts again
    EXPECT_TRUE(levels()->getIsShowPopItem());
    // The scene changes only with the next frame, so the checks above read what the button did
    // itself.
    step();
    EXPECT_TRUE(onMap());
}

TEST_F(PopupLoseTest, MenuGoesToTheMapOnly) {
    PopupLose* p = open(6);
    press(item(p->getMenu(), "menuitem"));
    EXPECT_EQ(tracked().back(), "Action_Ux/ActionName_Lose_Menu");
    EXPECT_EQ(replayLevel(), -1);
    EXPECT_FALSE(levels()->getIsShowPopItem());
    step();
    EXPECT_TRUE(onMap());
}

TEST_F(PopupLoseTest, ADoubleTapOnReplayActsOnce) {
    PopupLose* p = open(6);
    doublePress(item(p->getMenu(), "replayitem"));
    int replays = 0;
    for (const std::string& a : tracked()) {
        replays += a == "Action_Ux/ActionName_Lose_Replay";
    }
    // The taps are counted, since looking at the last record alone would not reveal a second one.
    EXPECT_EQ(replays, 1);
}

} // namespace
