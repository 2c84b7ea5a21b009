#include "game/support/StageFixture.h"

#include "popups/BasePopup.h"
#include "popups/PopupManager.h"

#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Vec2;

// What the listener (or the popup's hook) saw, with the popup's state at that moment.
struct Event {
    std::string what;
    int frame;
    bool visible;
    bool shown;
    std::size_t listeners;
};

class RecordingPopup;

class PopupTest : public gametest::StageFixture, public EventPopup {
public:
    void onPopupOpen(eng::Node* popup) override { record("open", popup); }
    void onPopupClose(eng::Node* popup) override {
        record("close", popup);
        // Calls Show from inside the close callback, while the popup is still finishing its Hide.
        if (reopenOnClose) {
            static_cast<BasePopup*>(popup)->Show();
        }
    }
    void record(const std::string& what, eng::Node* popup) {
        // The cast is valid because the popups that report here come from addPopup, which builds a
        // BasePopup subclass.
        auto* p = static_cast<BasePopup*>(popup);
        // The frame counter goes up only after a step has run its callbacks, so one is added: a
        // callback during the 30th step still reads 29 and is stored as 30.
        events.push_back({what, frame + 1, p->isVisible(), p->isShow(), listeners()});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Event& e : events) {
            out.push_back(e.what);
        }
        return out;
    }

    // Defined below RecordingPopup, because creating one needs the complete type.
    BasePopup* addPopup(const std::string& frameName, ePopupCloseType type);

    std::vector<Event> events;
    bool reopenOnClose = false;
};

// Puts the popup's own hook into the same list as the listener's callbacks, which makes their
// relative order testable.
class RecordingPopup : public BasePopup {
public:
    bool init(PopupTest* test, const std::string& frameName) {
        owner = test;
        return frameName.empty() ? BasePopup::init() : BasePopup::init(frameName);
    }
    using BasePopup::init;
    void todoAfterShow() override { owner->record("todoAfterShow", this); }
    PopupTest* owner = nullptr;
};

// Nothing but the scene holds the popup once the caller has its raw pointer. A test that removes
// it and goes on using it must keep its own RefPtr.
BasePopup* PopupTest::addPopup(const std::string& frameName, ePopupCloseType type) {
    auto* p = eng::createAutoreleased<RecordingPopup>(this, frameName);
    p->setPopListener(this);
    p->setPopCloseType(type);
    scene->addChild(p, 10000);
    return p;
}

// Checks the state before any Show: curtain first and frame second among the children, both the
// popup and its frame hidden, and no touch listener yet. Without a frame name the size is zero and
// the name is an empty optional, not an empty string.
TEST_F(PopupTest, CreationBuildsCurtainAndHiddenFrame) {
    BasePopup* p = BasePopup::create("box_shopcoin.png");
    ASSERT_NE(p, nullptr);
    // Must stop the test on failure, since the next lines index both children.
    ASSERT_EQ(p->getChildrenCount(), 2u);
    EXPECT_EQ(p->getChildren()[0], p->getCurtain());
    EXPECT_EQ(p->getChildren()[1], p->getFrame());
    EXPECT_EQ(p->getCurtain()->getOpacity(), 180);
    EXPECT_EQ(p->getCurtain()->getColor(), (eng::Color3B{0, 0, 0}));
    EXPECT_EQ(p->getCurtain()->getContentSize(), (eng::Size{width(), height()}));
    EXPECT_EQ(p->getFrame()->getPosition(), (Vec2{width() / 2, height() / 2}));
    EXPECT_GT(p->getFrameSize().width, 0.f);
    EXPECT_EQ(p->getFrameSize(), p->getFrame()->getContentSize());
    EXPECT_EQ(p->getFrameName(), std::optional<std::string>("box_shopcoin.png"));
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(p->getFrame()->isVisible());
    EXPECT_FALSE(p->isShow());
    EXPECT_FALSE(p->hasTouchListener());
    EXPECT_EQ(p->getPopListener(), nullptr);
    EXPECT_EQ(p->getPopCloseType(), CLOSE_BY_OUTSIDE_TOUCH);

    BasePopup* frameless = BasePopup::create();
    ASSERT_NE(frameless, nullptr);
    EXPECT_EQ(frameless->getFrameSize(), (eng::Size{0, 0}));
    EXPECT_FALSE(frameless->getFrameName().has_value());
}

TEST_F(PopupTest, OpensInHalfASecondThenTellsListenerBeforeTodoAfterShow) {
    BasePopup* p = addPopup("box_shopcoin.png", CLOSE_BY_BUTTON);
    p->Show();
    EXPECT_TRUE(p->isShow());
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->getCurtain()->isVisible());
    EXPECT_TRUE(p->getFrame()->isVisible());
    EXPECT_EQ(p->getFrame()->getScale(), 0.f);
    EXPECT_EQ(listeners(), 1u);

    // 29 frames are about 0.483 s, just short of the half second, so the next single step must be
    // the one that announces the opening.
    step(29);
    EXPECT_TRUE(events.empty());
    EXPECT_LT(p->getFrame()->getScale(), 1.f);
    step();
    ASSERT_EQ(names(), (std::vector<std::string>{"open", "todoAfterShow"}));
    EXPECT_EQ(events[0].frame, 30); // 0.5 s of 1/60 s frames
    EXPECT_FLOAT_EQ(p->getFrame()->getScale(), 1.f);
}

TEST_F(PopupTest, ClosesInHalfASecondInvisibleBeforeListenerGoes) {
    BasePopup* p = addPopup("box_shopcoin.png", CLOSE_BY_BUTTON);
    p->Show();
    // 30 frames finish the opening and 10 are spare; clearing the list then leaves only the close
    // to be seen.
    step(40);
    events.clear();
    int hiddenAt = frame;
    p->Hide();
    EXPECT_TRUE(p->isShow()); // until the end of the animation
    step(29);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(p->isVisible());
    step();
    ASSERT_EQ(names(), (std::vector<std::string>{"close"}));
    // The state stored with the event shows the order of the close: the popup is hidden and no
    // longer shown first, then the listener is told, and the touch listener is dropped last.
    const Event& close = events[0];
    EXPECT_EQ(close.frame - hiddenAt, 30);
    EXPECT_FALSE(close.visible);
    EXPECT_FALSE(close.shown);
    EXPECT_EQ(close.listeners, 1u); // still registered while the listener hears it
    EXPECT_EQ(listeners(), 0u);
    EXPECT_FALSE(p->hasTouchListener());
    EXPECT_FALSE(p->getCurtain()->isVisible());
    EXPECT_FALSE(p->getFrame()->isVisible());
    EXPECT_FLOAT_EQ(p->getFrame()->getScale(), 0.f);
}

struct TouchCase {
    ePopupCloseType type;
    Vec2 at; // relative to the window centre
    bool hides;
};

class PopupTouchTest : public PopupTest, public ::testing::WithParamInterface<TouchCase> {};

// Runs each close type against a touch in the centre, one above the frame and one to its left. The
// backstop must get none of them, whether or not the popup closes.
TEST_P(PopupTouchTest, SwallowsEveryTouchAndClosesOnlyByOutsideTouch) {
    const TouchCase& c = GetParam();
    addBackstop();
    BasePopup* p = addPopup("box_shopcoin.png", c.type);
    p->Show();
    step(40);
    tap(Vec2{width() / 2, height() / 2} + c.at);
    EXPECT_EQ(backstopTouches, 0);
    // Closing begins with the tap itself, but isShow stays true until the animation ends, so that
    // is checked only after 40 more frames.
    EXPECT_EQ(p->isClosing(), c.hides);
    step(40);
    EXPECT_EQ(p->isShow(), !c.hides);
}

INSTANTIATE_TEST_SUITE_P(CloseTypes, PopupTouchTest,
                         ::testing::Values(TouchCase{CLOSE_BY_OUTSIDE_TOUCH, {0, 0}, false},
                                           TouchCase{CLOSE_BY_OUTSIDE_TOUCH, {0, 950}, true},
                                           TouchCase{CLOSE_BY_OUTSIDE_TOUCH, {-760, -10}, true},
                                           TouchCase{CLOSE_BY_BUTTON, {0, 0}, false},
                                           TouchCase{CLOSE_BY_BUTTON, {0, 950}, false},
                                           TouchCase{CLOSE_BY_BUTTON, {-760, -10}, false},
                                           TouchCase{CLOSE_BY_RESULT, {0, 0}, false},
                                           TouchCase{CLOSE_BY_RESULT, {0, 950}, false},
                                           TouchCase{CLOSE_BY_RESULT, {-760, -10}, false}));

class PopupButtonTest : public PopupTest, public ::testing::WithParamInterface<ePopupCloseType> {};

// The button's callback calls Hide itself, so the popup closes for each close type, even those
// that ignore outside touches.
TEST_P(PopupButtonTest, ButtonInTheFrameTakesItsTouchBeforeThePopup) {
    addBackstop();
    BasePopup* p = addPopup("box_shopcoin.png", GetParam());
    int pressed = 0;
    auto* button = eng::MenuItemSprite::create(
        eng::Sprite::createWithSpriteFrameName("icon_coin.png"), nullptr, [&](eng::Ref*) {
            ++pressed;
            p->Hide();
        });
    button->setPosition(p->getFrameSize().width / 2, 150);
    eng::Menu* menu = eng::Menu::create(button);
    // With the menu at the frame's origin, the button's position is in frame coordinates.
    menu->setPosition(0, 0);
    p->getFrame()->addChild(menu);
    p->Show();
    step(40);

    // Taken after the opening is over: while the frame is still growing, its scale would shift the
    // button's place in the world.
    tap(button->convertToWorldSpace(
        Vec2{button->getContentSize().width / 2, button->getContentSize().height / 2}));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(backstopTouches, 0);
    step(30);
    EXPECT_FALSE(p->isShow());
    EXPECT_EQ(names(), (std::vector<std::string>{"open", "todoAfterShow", "close"}));
}

INSTANTIATE_TEST_SUITE_P(CloseTypes, PopupButtonTest,
                         ::testing::Values(CLOSE_BY_OUTSIDE_TOUCH, CLOSE_BY_BUTTON,
                                           CLOSE_BY_RESULT));

// A zero-sized frame has no inside, so even a touch at its centre counts as outside. The closing
// touch is still swallowed; only the next one, after the popup has hidden, reaches the backstop.
TEST_F(PopupTest, FramelessPopupClosingByOutsideTouchHidesOnAnyTouch) {
    addBackstop();
    BasePopup* p = addPopup("", CLOSE_BY_OUTSIDE_TOUCH);
    p->Show();
    step(40);
    tap({width() / 2, height() / 2}); // right where the zero-sized frame sits
    EXPECT_TRUE(p->isClosing());
    step(30);
    EXPECT_FALSE(p->isShow());
    EXPECT_EQ(backstopTouches, 0);

    tap({width() / 2, height() / 2}); // hidden: the touch goes through
    EXPECT_EQ(backstopTouches, 1);
}

TEST_F(PopupTest, HiddenPopupLetsTouchesThrough) {
    addBackstop();
    BasePopup* p = addPopup("box_shopcoin.png", CLOSE_BY_BUTTON);
    tap({width() / 2, height() / 2});
    EXPECT_EQ(backstopTouches, 1);
    EXPECT_FALSE(p->isShow());
}

TEST_F(PopupTest, SecondShowKeepsOneTouchListener) {
    BasePopup* p = addPopup("box_shopcoin.png", CLOSE_BY_BUTTON);
    p->Show();
    step(10);
    p->Show(); // while opening
    EXPECT_EQ(listeners(), 1u);
    // Each repeated Show is followed by 40 frames, long enough for a second 30-frame opening to
    // show up in the list had one started.
    step(40);
    p->Show(); // while open
    EXPECT_EQ(listeners(), 1u);
    step(40);
    // The opening ran once and was announced once.
    EXPECT_EQ(names(), (std::vector<std::string>{"open", "todoAfterShow"}));
    p->Hide();
    step(30);
    EXPECT_EQ(listeners(), 0u); // nothing left behind after the close
}

TEST_F(PopupTest, HideOnHiddenOrClosingPopupDoesNotNotifyAgain) {
    BasePopup* p = addPopup("box_shopcoin.png", CLOSE_BY_BUTTON);
    p->Hide(); // never shown
    step(40);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(p->isVisible());

    p->Show();
    step(40);
    events.clear();
    p->Hide();
    step(10);
    p->Hide(); // already closing
    // The first close is due 30 frames after its Hide. Had the second Hide, 10 frames later,
    // started another, that would end at frame 40, within the 50 run here.
    step(40);
    p->Hide(); // hidden again
    step(40);
    EXPECT_EQ(names(), (std::vector<std::string>{"close"}));
}

TEST_F(PopupTest, ShowWhileClosingReopens) {
    BasePopup* p = addPopup("box_shopcoin.png", CLOSE_BY_BUTTON);
    p->Show();
    step(40);
    events.clear();
    p->Hide();
    step(10);
    // The close was due in 20 frames and the new opening takes 30. The 40 frames that follow cover
    // both, so the missing "close" proves that Show cancelled it.
    p->Show();
    step(40);
    EXPECT_EQ(names(), (std::vector<std::string>{"open", "todoAfterShow"}));
    EXPECT_TRUE(p->isShow());
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(listeners(), 1u);
    EXPECT_FLOAT_EQ(p->getFrame()->getScale(), 1.f);
}

TEST_F(PopupTest, HideWhileOpeningStillFinishesTheOpeningThenCloses) {
    // A button pressed while the panel grows: the opening is still announced half a
    // second after Show (the lose popup tracks the failed level there), the close
    // half a second after Hide, and the shrink, started later, drives the frame.
    BasePopup* p = addPopup("box_shopcoin.png", CLOSE_BY_BUTTON);
    const int shownAt = frame;
    p->Show();
    step(10);
    const int hiddenAt = frame;
    p->Hide();
    step(); // the shrink takes the frame's scale as it starts
    float last = p->getFrame()->getScale();
    // One step before this loop, 28 in it and one after make the 30 frames of the close. The
    // opening, begun 10 frames before Hide, is announced inside the loop, 20 frames after Hide,
    // and must not make the frame grow again.
    for (int i = 0; i < 28; ++i) {
        step();
        EXPECT_LE(p->getFrame()->getScale(), last) << "frame " << frame;
        last = p->getFrame()->getScale();
    }
    step();
    ASSERT_EQ(names(), (std::vector<std::string>{"open", "todoAfterShow", "close"}));
    EXPECT_EQ(events[0].frame - shownAt, 30);
    // A popup that is closing still counts as shown when its late opening is announced.
    EXPECT_TRUE(events[0].shown);
    EXPECT_EQ(events[2].frame - hiddenAt, 30);
    EXPECT_FALSE(events[2].visible);
    EXPECT_FALSE(p->isShow());
    EXPECT_EQ(listeners(), 0u);
    EXPECT_FLOAT_EQ(p->getFrame()->getScale(), 0.f);
}

TEST_F(PopupTest, ListenerThatReopensOnCloseKeepsTheTouchListener) {
    BasePopup* p = addPopup("box_shopcoin.png", CLOSE_BY_BUTTON);
    p->Show();
    step(40);
    reopenOnClose = true;
    p->Hide();
    // The close callback runs in the last of these frames and calls Show. The rest of the close
    // must not then drop the touch listener the reopened popup relies on.
    step(30);
    reopenOnClose = false;
    EXPECT_TRUE(p->isShow());
    EXPECT_EQ(listeners(), 1u);
    step(30);
    EXPECT_EQ(names(), (std::vector<std::string>{"open", "todoAfterShow", "close", "open",
                                                 "todoAfterShow"}));
}

TEST_F(PopupTest, RemovedPopupLeavesNoListener) {
    BasePopup* p = addPopup("box_shopcoin.png", CLOSE_BY_BUTTON);
    p->Show();
    step(10);
    // The test holds no reference of its own, so p must not be used after this.
    p->removeFromParent();
    step();
    EXPECT_EQ(listeners(), 0u);
}

TEST_F(PopupTest, PopupRemovedWhileShownOpensAgainWhenItReturns) {
    // Leaving the scene must reset the popup whether or not its cleanup runs.
    for (bool withCleanup : {true, false}) {
        SCOPED_TRACE(withCleanup ? "removed with cleanup" : "removed without cleanup");
        events.clear();
        BasePopup* p = addPopup("box_shopcoin.png", CLOSE_BY_BUTTON);
        eng::RefPtr<BasePopup> keep(p);
        p->Show();
        step(10); // still opening
        p->removeFromParentAndCleanup(withCleanup);
        EXPECT_FALSE(p->isShow());
        EXPECT_FALSE(p->isClosing());
        EXPECT_FALSE(p->isVisible());
        EXPECT_FALSE(p->hasTouchListener());
        // Passes the 30th frame after Show, when the interrupted opening would have been
        // announced.
        step(40);
        EXPECT_TRUE(events.empty()); // the listener hears nothing of a popup that left

        scene->addChild(p, 10000);
        p->Show();
        EXPECT_TRUE(p->isShow());
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(listeners(), 1u);
        step(30);
        EXPECT_EQ(names(), (std::vector<std::string>{"open", "todoAfterShow"}));
        // Takes the touch listener away with the popup, so that the next pass again counts exactly
        // one.
        p->removeFromParent();
    }
}

// An observer of the level map's popup names.
class MapScreen : public eng::Ref {
public:
    void onShowShop(eng::Ref*) { heard.push_back("show_shop"); }
    void onHideShop(eng::Ref*) { heard.push_back("hide_shop"); }
    std::vector<std::string> heard;
};

// Show and hide alike only post the given name: showPopup with "hide_shop" reaches onHideShop. The
// name alone decides who hears it, and a name without observers is ignored.
TEST_F(PopupTest, PopupManagerPostsTheNameWhateverTheOperation) {
    MapScreen map;
    PopupManager* pm = PopupManager::getInstance();
    pm->addListener(&map, &MapScreen::onShowShop, "show_shop");
    pm->addListener(&map, &MapScreen::onHideShop, "hide_shop");

    pm->showPopup("hide_shop");
    pm->hidePopup("show_shop");
    pm->showPopup("show_popup_item"); // nobody listens
    EXPECT_EQ(map.heard, (std::vector<std::string>{"hide_shop", "show_shop"}));

    pm->removeListener(&map, "hide_shop");
    pm->showPopup("hide_shop");
    EXPECT_EQ(map.heard.size(), 2u);
    // The manager is a shared instance and map is a local object, so its remaining registration
    // must go before map does.
    pm->removeListener(&map, "show_shop");
}

} // namespace
