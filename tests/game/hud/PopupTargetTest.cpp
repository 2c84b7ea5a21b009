/*
 * Checks the popup that announces a level's goals: the score or pet goals it lists, the slots they
 * stand in, and its timed run in, on show and out. make() starts the level before creating the
 * popup, because the goals come from the level's setup. The timing cases count frames at 60 a
 * second: 1.4 s in, 1.5 s on show and 1.4 s out make 4.3 s, or 258 frames. The popup leaves
 * without a button press, and its touch listener goes with it.
 */
#include "game/hud/PopupFixture.h"

#include "hud/PopupTarget.h"

#include "engine/armature/Armature.h"
#include "engine/label/Label.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gametest::LevelSetup;

class PopupTargetTest : public gametest::PopupFixture {
protected:
    PopupTarget* make(const LevelSetup& setup) {
        startLevel(2, setup);
        return add(PopupTarget::create());
    }
    // Keeps child order, so entry i can be matched with goal i.
    static std::vector<eng::Label*> labels(eng::Node* goals) {
        std::vector<eng::Label*> out;
        for (eng::Node* c : goals->getChildren()) {
            if (auto* l = dynamic_cast<eng::Label*>(c)) {
                out.push_back(l);
            }
        }
        return out;
    }
    static std::vector<eng::Armature*> pets(eng::Node* goals) {
        std::vector<eng::Armature*> out;
        for (eng::Node* c : goals->getChildren()) {
            if (auto* a = dynamic_cast<eng::Armature*>(c)) {
                out.push_back(a);
            }
        }
        return out;
    }
    // Counts since the log began, which shows both that the sound has not come early and that it
    // came once.
    int gone() const {
        const auto p = played();
        return static_cast<int>(std::count(p.begin(), p.end(), "sounds/target_board_gone.mp3"));
    }
};

TEST_F(PopupTargetTest, ScoreLevelShowsTheNeededScore) {
    LevelSetup setup;
    setup.maptype = 0;
    setup.neededscore = 4500;
    PopupTarget* p = make(setup);
    EXPECT_EQ(p->getFrameName(), std::optional<std::string>("targetpopup.png"));
    const auto ls = labels(p->getGoalsNode());
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ls[0]->getString(), "SCORE 4500");
    EXPECT_EQ(ls[0]->getPosition(),
              (eng::Vec2{p->getFrameSize().width / 2, p->getFrameSize().height / 3}));
    EXPECT_TRUE(pets(p->getGoalsNode()).empty());
}

// A pet level shows each goal's count beside its pet, in the goal slots.
TEST_F(PopupTargetTest, PetLevelsShowOneToThreeGoals) {
    const float w = 1536.f;
    struct Case {
        int goals;
        std::vector<float> xs;
    };
    for (const Case& c :
         {Case{1, {w / 2}}, Case{2, {w / 3, 2 * w / 3}}, Case{3, {w / 4, w / 2, 3 * w / 4}}}) {
        SCOPED_TRACE(c.goals);
        LevelSetup setup;
        setup.maptype = 1;
        setup.totalneededpetcolor = c.goals;
        setup.petcolor[0] = 0;
        setup.petcolor[1] = 2;
        setup.petcolor[2] = 4;
        setup.neededcolor[0] = 12;
        setup.neededcolor[1] = 25;
        setup.neededcolor[2] = 7;
        PopupTarget* p = make(setup);
        const float hf = p->getFrameSize().height;
        const auto ls = labels(p->getGoalsNode());
        const auto ps = pets(p->getGoalsNode());
        ASSERT_EQ(ls.size(), static_cast<std::size_t>(c.goals));
        ASSERT_EQ(ps.size(), static_cast<std::size_t>(c.goals));
        // Label and pet stand either side of the slot: with three goals the first slot is 1536 / 4
        // = 384, so the count is at 424 and the pet at 284.
        for (int i = 0; i < c.goals; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            EXPECT_EQ(ls[ui]->getString(), std::to_string(setup.neededcolor[i]));
            EXPECT_EQ(ls[ui]->getTag(), i);
            EXPECT_EQ(ls[ui]->getPosition(), (eng::Vec2{c.xs[ui] + 40, hf / 3}));
            EXPECT_EQ(ps[ui]->getPosition(), (eng::Vec2{c.xs[ui] - 100, hf / 3}));
            EXPECT_FLOAT_EQ(ps[ui]->getScale(), 0.5f);
            EXPECT_EQ(ps[ui]->getAnimation()->getCurrentMovementID(), "normal");
        }
        p->removeFromParent();
    }
}

TEST_F(PopupTargetTest, GoalSlots) {
    const float w = width();
    // Slots without a goal are parked off screen; counts outside 1 to 3 give default points
    // instead.
    const eng::Vec2 none{-500, -500};
    EXPECT_EQ(PopupTarget::getPosForPets(1), (std::array<eng::Vec2, 3>{{{w / 2, 0}, none, none}}));
    EXPECT_EQ(PopupTarget::getPosForPets(2),
              (std::array<eng::Vec2, 3>{{{w / 3, 0}, {2 * w / 3, 0}, none}}));
    EXPECT_EQ(PopupTarget::getPosForPets(3),
              (std::array<eng::Vec2, 3>{{{w / 4, 0}, {w / 2, 0}, {3 * w / 4, 0}}}));
    for (int n : {0, 4, -1}) {
        EXPECT_EQ(PopupTarget::getPosForPets(n), (std::array<eng::Vec2, 3>{}));
    }
}

// In from above in 1.4 s, 1.5 s on show, out below in 1.4 s; touches are swallowed
// all the while and reach the playfield again once it has gone.
TEST_F(PopupTargetTest, DropsInStaysAndLeavesOnItsOwnSwallowingTouches) {
    addBackstop();
    PopupTarget* p = make({});
    const float hf = p->getFrameSize().height;
    p->Show();
    EXPECT_EQ(played().back(), "sounds/target_board.mp3");
    EXPECT_TRUE(p->isUp());
    // isUp() is the state to ask for here: this popup does not set isShow() while it runs.
    EXPECT_FALSE(p->isShow());
    EXPECT_FLOAT_EQ(p->getFrame()->getPositionY(), height() + hf);
    EXPECT_TRUE(p->getTitleSprite()->isVisible());
    EXPECT_FALSE(p->getCompleteNode()->isVisible());

    step(84); // 1.4 s
    EXPECT_NEAR(p->getFrame()->getPositionY(), height() / 2 + hf / 3, 0.01f);
    EXPECT_EQ(p->getFrame()->getPositionX(), width() / 2);
    tap({width() / 2, 200});
    // The tap took a frame too: 84 + 1 + 88 = 173, one short of the 174 that make 2.9 s.
    step(88); // until 2.9 s
    EXPECT_EQ(gone(), 0);
    step(1);
    EXPECT_EQ(gone(), 1);
    EXPECT_TRUE(p->isClosing());
    tap({100, 100});
    EXPECT_EQ(backstopTouches, 0);

    // With the second tap's frame: 174 + 1 + 82 = 257, so the next step reaches 258.
    step(82); // until 4.3 s
    EXPECT_TRUE(p->isVisible());
    step(1);
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(p->isUp());
    EXPECT_NEAR(p->getFrame()->getPositionY(), -hf, 0.01f);
    EXPECT_EQ(listeners(), 1u); // the backstop's alone
    tap({100, 100});
    EXPECT_EQ(backstopTouches, 1);
}

TEST_F(PopupTargetTest, CompletedModeShowsOnlyTheBanner) {
    PopupTarget* p = make({});
    p->setIsComplete(true);
    p->Show();
    EXPECT_FALSE(p->getTitleSprite()->isVisible());
    EXPECT_FALSE(p->getGoalsNode()->isVisible());
    EXPECT_TRUE(p->getCompleteNode()->isVisible());
    // A whole run of 4.3 s, so the second Show() starts from a hidden popup.
    step(258);
    EXPECT_FALSE(p->isVisible());
    // And back to goal mode for the next showing.
    p->setIsComplete(false);
    p->Show();
    EXPECT_TRUE(p->getTitleSprite()->isVisible());
    EXPECT_TRUE(p->getGoalsNode()->isVisible());
    EXPECT_FALSE(p->getCompleteNode()->isVisible());
}

TEST_F(PopupTargetTest, ShownAgainWhileUpStartsOverWithOneListener) {
    PopupTarget* p = make({});
    p->Show();
    // 100 frames fall in the stay, between 84 and 174, so the first run has not yet played its
    // leaving sound.
    step(100);
    p->setIsComplete(true);
    p->Show();
    EXPECT_EQ(listeners(), 1u);
    EXPECT_TRUE(p->getCompleteNode()->isVisible());
    // Counted from the second Show(): had the first run gone on, it would have hidden the popup
    // after 158 of these frames.
    step(257);
    EXPECT_TRUE(p->isVisible());
    step(1);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(gone(), 1);
    // No backstop here, so the popup's own listener is the last to go.
    EXPECT_EQ(listeners(), 0u);
}

} // namespace
