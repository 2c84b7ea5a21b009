/*
 * Runs the hint bubble on a bare stage, without a HUD, and checks its layout, its texts and its
 * timing. The fixture is its own popup listener and writes down the frame of each open and close,
 * so the tests can compare exact moments. Show slides the bubble in from the left and Hide slides
 * it out, each over 60 frames, and the listener is told when a slide ends. Throughout, touches
 * must pass to whatever lies beneath.
 */
#include "game/support/StageFixture.h"

#include "hud/PopTutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Vec2;

class PopTutorialTest : public gametest::StageFixture, public EventPopup {
public:
    // The call arrives while a frame is being run and `frame` still counts the finished ones, so
    // one is added: a slide that ends in the 60th frame reads "open@60".
    void onPopupOpen(eng::Node*) override { heard.push_back("open@" + std::to_string(frame + 1)); }
    void onPopupClose(eng::Node*) override {
        heard.push_back("close@" + std::to_string(frame + 1));
    }

protected:
    PopTutorial* addTutorial() {
        PopTutorial* tut = PopTutorial::create();
        tut->setPopListener(this);
        scene->addChild(tut, 10000);
        return tut;
    }
    std::vector<std::string> heard;
};

TEST_F(PopTutorialTest, BuildsATransparentFramelessBubble) {
    PopTutorial* tut = PopTutorial::create();
    ASSERT_NE(tut, nullptr);
    EXPECT_EQ(tut->getCurtain()->getOpacity(), 0);
    // With a frame of no size, the children's positions are offsets from a single point. When
    // open, that point is the middle of the screen.
    EXPECT_EQ(tut->getFrameSize(), (eng::Size{0, 0}));
    EXPECT_EQ(tut->getPopCloseType(), CLOSE_BY_OUTSIDE_TOUCH);
    EXPECT_FALSE(tut->isVisible());

    eng::Sprite* bubble = tut->getBubble();
    ASSERT_EQ(bubble->getParent(), tut->getFrame());
    EXPECT_GT(bubble->getContentSize().width, 0.f);
    EXPECT_TRUE(bubble->isFlippedX());
    EXPECT_EQ(bubble->getAnchorPoint(), (Vec2{0, 0.5f}));
    EXPECT_FLOAT_EQ(bubble->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(bubble->getScaleY(), 1.5f);
    // The frame comes to rest at x = width / 2, so an offset of -width / 2 is the screen's left
    // edge. The anchor at the sprite's left side makes the bubble start exactly there.
    EXPECT_EQ(bubble->getPosition(), (Vec2{-width() / 2, 400}));
    EXPECT_EQ(bubble->getLocalZOrder(), 2);

    eng::Sprite* dog = tut->getDog();
    ASSERT_EQ(dog->getParent(), tut->getFrame());
    EXPECT_GT(dog->getContentSize().width, 0.f);
    EXPECT_FLOAT_EQ(dog->getRotation(), 30.f);
    EXPECT_FLOAT_EQ(dog->getScale(), 1.5f);
    EXPECT_EQ(dog->getPosition(), (Vec2{-width() / 2 - 50, 30}));

    eng::Label* label = tut->getTutLabel();
    ASSERT_EQ(label->getParent(), tut->getFrame());
    const eng::Size b = bubble->getContentSize();
    EXPECT_FLOAT_EQ(label->getScale(), 0.7f);
    // The bubble is drawn at 2 by 1.5 times its size and the text box follows it, less 100 in
    // width: a sprite of 300 x 100 would give 500 x 150.
    EXPECT_EQ(label->getDimensions(), (eng::Size{2 * b.width - 100, 1.5f * b.height}));
    // The bubble is 2 * b.width wide on screen, so b.width from its left edge is its middle. The
    // higher z-order below keeps the text in front of it.
    EXPECT_EQ(label->getPosition(), (Vec2{-width() / 2 + b.width, 400}));
    EXPECT_EQ(label->getLocalZOrder(), 3);
    EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlignment::Center);
    EXPECT_EQ(label->getVerticalAlignment(), eng::TextVAlignment::Center);
}

struct TextCase {
    eTutorial kind;
    const char* text;
};

class PopTutorialTextTest : public PopTutorialTest,
                            public ::testing::WithParamInterface<TextCase> {};

TEST_P(PopTutorialTextTest, ShowsEachKindsText) {
    PopTutorial* tut = addTutorial();
    tut->setTutType(TUT_SHUFFLE); // the same bubble serves every hint
    // The second call has to replace the text of the first; for kinds with no text it must clear
    // it.
    tut->setTutType(GetParam().kind);
    EXPECT_EQ(tut->getTutType(), GetParam().kind);
    EXPECT_EQ(tut->getTutLabel()->getString(), GetParam().text);
}

// The last case forces a value of -2 into the enum. Like TUT_NONE it must leave the label empty
// and not keep the shuffle text set before.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PopTutorialTextTest,
    ::testing::Values(
        TextCase{TUT_LINK_THREE, "Link the 3 pets to eliminate them"},
        TextCase{TUT_COINS_AND_BIG_PET,
                 "Link over 3 pets will produce coins and over 8 pets will produce the bigger pet"},
        TextCase{TUT_BIG_PET_BONUS, "Eliminate the big pet will produce the bonus"},
        TextCase{TUT_TAP_BOMB, "Tap this to trigger the bomb"},
        TextCase{TUT_SHUFFLE, "Click here to shuffle all pets"}, TextCase{TUT_NONE, ""},
        TextCase{static_cast<eTutorial>(-2), ""}));

TEST_F(PopTutorialTest, SlidesInAndOutInOneSecondAndNeverTakesATouch) {
    addBackstop();
    PopTutorial* tut = addTutorial();
    tut->setTutType(TUT_LINK_THREE);
    tut->Show();
    EXPECT_TRUE(tut->isShow());
    EXPECT_TRUE(tut->isVisible());
    EXPECT_EQ(tut->getFrame()->getPositionX(), 0.f);
    EXPECT_EQ(listeners(), 1u); // the backstop's only

    tap({width() / 2, height() / 2 + 400}); // on the bubble, while it slides in
    // The tap took one frame, so this ends at frame 59, and the single step after it is the 60th,
    // where the slide ends.
    step(58);
    EXPECT_TRUE(heard.empty());
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"open@60"}));
    EXPECT_EQ(tut->getFrame()->getPosition(), (Vec2{width() / 2, height() / 2}));

    tap({width() / 2, height() / 2 + 400}); // open: still nothing taken
    tap({10, 10});
    // One tap during the slide and two while open, one of them in the corner: all three reach the
    // backstop, and none closes the bubble.
    EXPECT_EQ(backstopTouches, 3);
    EXPECT_TRUE(tut->isShow());

    heard.clear();
    tut->Hide();
    step(59);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(tut->isVisible());
    step();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FALSE(tut->isShow());
    EXPECT_FALSE(tut->isVisible());
    EXPECT_FALSE(tut->getFrame()->isVisible());
    EXPECT_EQ(tut->getFrame()->getPosition(), (Vec2{-width() / 2, height() / 2}));
}

TEST_F(PopTutorialTest, HideWhileSlidingInStillFinishesTheSlideInThenSlidesOut) {
    // The playfield hides the hint on the first touch, often while it slides in.
    PopTutorial* tut = addTutorial();
    tut->setTutType(TUT_LINK_THREE);
    tut->Show();
    step(20);
    // Called 20 frames into the slide-in, which therefore has 40 still to go.
    tut->Hide();
    step(); // the slide-out takes the frame's place as it starts
    float last = tut->getFrame()->getPositionX();
    for (int i = 0; i < 58; ++i) {
        step();
        // From here on the frame may only move left. The slide-in has not run out yet, and any
        // pull from it would show as a step to the right.
        EXPECT_LE(tut->getFrame()->getPositionX(), last) << "frame " << frame;
        last = tut->getFrame()->getPositionX();
    }
    step();
    // The slide-in still reports its end at frame 60, but the slide-out does not wait for it: it
    // runs from the Hide, 20 + 60 = 80.
    EXPECT_EQ(heard, (std::vector<std::string>{"open@60", "close@80"}));
    EXPECT_FALSE(tut->isShow());
    EXPECT_FALSE(tut->isVisible());
    EXPECT_EQ(tut->getFrame()->getPosition(), (Vec2{-width() / 2, height() / 2}));
}

TEST_F(PopTutorialTest, HideWhenNotUpTellsNobody) {
    PopTutorial* tut = addTutorial();
    tut->Hide(); // the playfield hides the hint on every touch
    step(70);
    EXPECT_TRUE(heard.empty());
    tut->Show();
    step(70);
    tut->Hide();
    step(70);
    // The bubble is already down, so this must not report a second close.
    tut->Hide();
    step(70);
    EXPECT_EQ(heard.size(), 2u); // one open, one close
}

} // namespace
