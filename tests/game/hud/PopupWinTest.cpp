#include "game/hud/PopupFixture.h"

#include "hud/PopupWin.h"

#include "engine/base/RefPtr.h"
#include "engine/core/SceneDump.h"
#include "engine/label/Label.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gametest::LevelSetup;

class PopupWinTest : public gametest::PopupFixture {
protected:
    // Level `index` won with `score` points (the needed score is 1000), the win popup
    // created and shown at once, as the HUD does.
    PopupWin* win(int index, int score, int size = 20) {
        startLevel(index, {}, size);
        levels()->countUpScore(score);
        PopupWin* p = add(PopupWin::create());
        p->Show();
        return p;
    }
    static float scaleOf(eng::Node* parent, int tag) {
        eng::Node* n = parent->getChildByTag(tag);
        return n ? n->getScale() : -1.f;
    }
    static int count(const std::vector<std::string>& v, const std::string& s) {
        return static_cast<int>(std::count(v.begin(), v.end(), s));
    }
    // A fresh running scene and no booster popup asked for, as after a relaunch.
    void resetAndStage() {
        scene = eng::Scene::create();
        director->replaceScene(scene);
        step();
        levels()->isLevelAdvanced = false;
        levels()->setIsShowPopItem(false);
    }
    int flashes(PopupWin* p) {
        int n = 0;
        for (eng::Node* c : p->getChildren()) {
            n += c->getTag() == PopupWin::kTagFlash;
        }
        return n;
    }
};

// The left star always; the middle one from two stars; the right one for three.
// Each lands 1, 2, 3 s after the popup appears, with its sound and a white flash.
TEST_F(PopupWinTest, StarsByTheLevelsStarCount) {
    struct Case {
        int index;
        int score;
        int stars; // getCurrStar()
        bool awarded[3];
    };
    const Case cases[] = {
        {8, 0, 0, {true, false, false}},   {8, 1000, 1, {true, false, false}},
        {8, 2500, 2, {true, true, false}}, {8, 3000, 3, {true, true, true}},
        {2, 0, 3, {true, true, true}}, // the first seven levels always give three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score) + " on level " + std::to_string(c.index));
        eng::AudioEngine::end();
        PopupWin* p = win(c.index, c.score);
        const int shownAt = frame;
        ASSERT_EQ(levels()->getCurrStar(), c.stars);
        eng::Node* panel = p->getFrame();
        const int awarded = static_cast<int>(std::count(c.awarded, c.awarded + 3, true));
        EXPECT_EQ(p->getAwardedStars(), awarded);
        EXPECT_EQ(flashes(p), awarded);
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_NE(panel->getChildByTag(PopupWin::kTagEmptyStar + slot), nullptr);
            EXPECT_EQ(panel->getChildByTag(PopupWin::kTagFullStar + slot) != nullptr,
                      c.awarded[slot]);
        }
        for (int slot = 0; slot < awarded; ++slot) {
            const int tag = PopupWin::kTagFullStar + slot;
            const int landsAt = 60 * (slot + 1); // 1, 2, 3 s
            step(landsAt - (frame - shownAt) - 1);
            EXPECT_FLOAT_EQ(scaleOf(panel, tag), 0.f) << "slot " << slot;
            EXPECT_EQ(count(played(), "sounds/star_award.mp3"), slot);
            step(6); // 0.075 s to grow
            EXPECT_FLOAT_EQ(scaleOf(panel, tag), 1.f) << "slot " << slot;
            EXPECT_EQ(count(played(), "sounds/star_award.mp3"), slot + 1);
        }
        step(240);
        EXPECT_EQ(count(played(), "sounds/star_award.mp3"), awarded);
        EXPECT_EQ(flashes(p), 0); // each flash removes itself
        p->removeFromParent();
    }
}

// The HUD builds its win popup early in the level and begins it at the win: the
// popup then is, frame for frame, the one made at the win.
TEST_F(PopupWinTest, OneBuiltAheadIsFrameForFrameOneMadeAtTheWin) {
    startLevel(8, {}, 20);
    eng::RefPtr<PopupWin> ahead = PopupWin::createAhead();
    ASSERT_TRUE(ahead);
    step(300);
    levels()->countUpScore(2500); // two stars
    // Both begun before either records the win, as the HUD begins one.
    ahead->begin();
    PopupWin* made = PopupWin::create();
    add(ahead.get());
    add(made);
    ahead->Show();
    made->Show();
    int at = 0;
    for (int t : {0, 59, 66, 130, 200, 400}) {
        step(t - at);
        at = t;
        SCOPED_TRACE("frame " + std::to_string(t));
        EXPECT_EQ(eng::statedump::nodeTree(ahead->getFrame()).dump(),
                  eng::statedump::nodeTree(made->getFrame()).dump());
        EXPECT_EQ(flashes(ahead.get()), flashes(made));
    }
    EXPECT_EQ(ahead->getAwardedStars(), 2);
}

TEST_F(PopupWinTest, ShowTracksPlaysAndShowsTheBanner) {
    PopupWin* p = win(4, 1234);
    EXPECT_EQ(tracked().back(), "Action_Gp/ActionName_GameLayer_CompleteLevel_4");
    EXPECT_EQ(played().back(), "sounds/level_pass.mp3");
    ASSERT_EQ(hostCalls("ShowBanner"), 1u);
    EXPECT_EQ(host->callsOf("ShowBanner")[0].args[0], true);
    EXPECT_TRUE(p->isShow());
    EXPECT_EQ(p->getPopCloseType(), CLOSE_BY_RESULT);
}

TEST_F(PopupWinTest, ScoreAndTheBestStoredBeforeFadeInAfterOneSecond) {
    startLevel(4);
    levels()->countUpScore(900);
    levels()->saveScore(true, false); // an earlier best of 900
    levels()->playLevel(4);
    levels()->countUpScore(1234);
    PopupWin* p = add(PopupWin::create());
    p->Show();
    auto* score = dynamic_cast<eng::Label*>(p->getFrame()->getChildByName("score"));
    auto* best = dynamic_cast<eng::Label*>(p->getFrame()->getChildByName("best"));
    ASSERT_TRUE(score && best);
    EXPECT_EQ(score->getString(), "1234");
    EXPECT_EQ(best->getString(), "900");
    EXPECT_EQ(score->getOpacity(), 0);
    step(60);
    EXPECT_EQ(score->getOpacity(), 0);
    step(30);
    EXPECT_EQ(score->getOpacity(), 255);
    EXPECT_EQ(best->getOpacity(), 255);
}

TEST_F(PopupWinTest, ButtonsGrowInAtOneOneTwoAndOneFourSeconds) {
    PopupWin* p = win(4, 0);
    const int shownAt = frame;
    eng::Menu* menu = p->getMenu();
    const float wf = p->getFrameSize().width;
    struct Row {
        int tag;
        float x;
        int growsAt; // frame
    };
    const Row rows[] = {{PopupWin::kTagMenu, wf / 2 - 360, 60},
                        {PopupWin::kTagReplay, wf / 2, 72},
                        {PopupWin::kTagNext, wf / 2 + 360, 84}};
    for (const Row& r : rows) {
        eng::Node* b = item(menu, r.tag);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getPosition(), (eng::Vec2{r.x, 300}));
    }
    // Each is still at scale 0 on its delay's last frame and full size a second later.
    for (int t = 1; t <= 150; ++t) {
        step();
        ASSERT_EQ(frame - shownAt, t);
        for (const Row& r : rows) {
            const float scale = item(menu, r.tag)->getScale();
            if (t <= r.growsAt) {
                EXPECT_NEAR(scale, 0.f, 1e-4f) << r.tag << " at frame " << t;
            } else if (t >= r.growsAt + 60) {
                EXPECT_FLOAT_EQ(scale, 1.f) << r.tag << " at frame " << t;
            }
        }
    }
}

// Every button records the result and goes to the map; next and replay open the
// booster popup there for the next or the same level. Replay shows no interstitial.
TEST_F(PopupWinTest, ButtonsRecordTheResultAndGoToTheMap) {
    struct Case {
        int tag;
        const char* action;
        int index;
        int tempLevel; // -1: left as it was
        int currMapId;
        bool advanced;
        bool showPopItem;
        std::size_t interstitials;
    };
    const Case cases[] = {
        {PopupWin::kTagNext, "ActionName_GameOver_Next", 8, 9, 9, true, true, 1},
        {PopupWin::kTagNext, "ActionName_GameOver_Next", 19, 19, 19, true, true, 1},
        {PopupWin::kTagReplay, "ActionName_GameOver_Restart", 8, 8, 8, false, true, 0},
        {PopupWin::kTagMenu, "ActionName_GameOver_Menu", 8, -1, 8, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on level " + std::to_string(c.index));
        resetAndStage();
        levels()->setTempLevel(-1);
        PopupWin* p = win(c.index, 3000);
        step(150);
        const std::size_t adsBefore = hostCalls("ShowInterstitial");
        press(item(p->getMenu(), c.tag));
        EXPECT_EQ(tracked().back(), std::string("Action_Ux/") + c.action);
        EXPECT_EQ(levels()->getSaveData().star[c.index], 3);
        EXPECT_EQ(levels()->getSaveData().highScore[c.index], 3000);
        EXPECT_EQ(levels()->getTempLevel(), c.tempLevel);
        EXPECT_EQ(levels()->getCurrMapId(), c.currMapId);
        EXPECT_EQ(levels()->isLevelAdvanced, c.advanced);
        EXPECT_EQ(levels()->getIsShowPopItem(), c.showPopItem);
        EXPECT_EQ(hostCalls("ShowInterstitial") - adsBefore, c.interstitials);
        // The record is on disk.
        const auto bytes = gametest::readBytes(LevelManager::saveFilePath());
        EXPECT_FALSE(bytes.empty());
        step();
        EXPECT_TRUE(onMap());
    }
}

TEST_F(PopupWinTest, ADoubleTapOnNextMovesOnOneLevel) {
    PopupWin* p = win(8, 3000);
    step(150);
    doublePress(item(p->getMenu(), PopupWin::kTagNext));
    EXPECT_EQ(levels()->getCurrMapId(), 9);
    EXPECT_EQ(levels()->getTempLevel(), 9);
    EXPECT_EQ(hostCalls("ShowInterstitial"), 1u);
    EXPECT_EQ(count(tracked(), "Action_Ux/ActionName_GameOver_Next"), 1);
}

} // namespace
