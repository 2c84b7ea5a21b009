/*
 * Exercises Menu and its items (sprite, toggle and label) with simulated touches sent through the
 * Director. A touch is queued, a frame delivers it to the menu, the menu presses the item under
 * the finger, and lifting the finger there runs that item's callback. The fixture records taps by
 * item name, and can add a listener behind the menu to see which touches pass through. ToggleTest
 * extends the fixture with an item that steps through states. Callbacks run in the middle of touch
 * delivery, so they are also tested while removing the menu.
 */
#include "engine/ui/Menu.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace eng;

// A plain node of the given size standing in for a button picture.
Node* picture(float w, float h) {
    Node* n = Node::create();
    n->setContentSize({w, h});
    return n;
}

class MenuTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base class prepares the engine first; only then can a scene be created and run.
        EngineTest::SetUp();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        // The menu at the origin, so item positions are screen positions.
        menu_ = Menu::create();
        menu_->setPosition({0.f, 0.f});
        scene_->addChild(menu_);
    }

    // A 100 x 50 button centred at `at`, recording its taps.
    MenuItemSprite* button(Vec2 at, const std::string& name) {
        auto* item = MenuItemSprite::create(
            picture(100, 50), picture(100, 50), picture(100, 50),
            [this](Ref* sender) { taps_.push_back(static_cast<Node*>(sender)->getName()); });
        item->setName(name);
        item->setPosition(at);
        menu_->addChild(item);
        return item;
    }

    // Runs one frame, which is when queued touches are delivered and acted on.
    void frame() { Director::getInstance()->mainLoop(1.0 / 60); }
    // One event per frame. Tests pass another id to bring in a second finger.
    void touch(TouchPhase phase, Vec2 at, int id = 1) {
        Director::getInstance()->queueDesignTouch(phase, id, at);
        frame();
    }
    // Press and release arrive in separate frames, as the pressed state has to exist between them.
    void tap(Vec2 at) {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }

    // A listener behind everything that records the touches reaching it.
    void listenBehind() {
        behind_ = TouchListener::create();
        behind_->onTouchBegan = [this](Touch*) {
            ++behindBegan_;
            return true;
        };
        // Priority 100 puts this listener after the menu. It claims whatever it gets, so
        // behindBegan_ counts the touches the menu did not swallow.
        Director::getInstance()->getTouchDispatcher()->addListener(behind_.get(), 100);
    }

    Scene* scene_ = nullptr;
    // Plain pointer: the scene keeps the menu alive, so a test that takes it out and goes on using
    // it must hold its own reference.
    Menu* menu_ = nullptr;
    std::vector<std::string> taps_;
    RefPtr<TouchListener> behind_;
    int behindBegan_ = 0;
};

TEST_F(MenuTest, ATapOnAnItemCallsBackWithTheItem) {
    MenuItemSprite* play = button({200, 300}, "play");
    Ref* sender = nullptr;
    play->setCallback([&](Ref* s) { sender = s; });
    // 20 right of and 10 above the centre, within the half size of 50 × 25: the whole picture is
    // tappable, not just its middle.
    tap({220, 310});
    EXPECT_EQ(sender, play);
}

TEST_F(MenuTest, ShowsPressedWhileTheFingerIsOn) {
    MenuItemSprite* play = button({200, 300}, "play");
    EXPECT_TRUE(play->getNormalImage()->isVisible());
    EXPECT_FALSE(play->getSelectedImage()->isVisible());

    touch(TouchPhase::Began, {200, 300});
    EXPECT_TRUE(play->isSelected());
    EXPECT_FALSE(play->getNormalImage()->isVisible());
    // Exactly one of the pictures is shown at a time; pressing swaps them and releasing swaps them
    // back.
    EXPECT_TRUE(play->getSelectedImage()->isVisible());
    EXPECT_TRUE(taps_.empty()); // nothing until the finger lifts

    touch(TouchPhase::Ended, {200, 300});
    EXPECT_FALSE(play->isSelected());
    EXPECT_TRUE(play->getNormalImage()->isVisible());
    EXPECT_EQ(taps_, (std::vector<std::string>{"play"}));
}

TEST_F(MenuTest, ClaimsOnlyTouchesOnItemsAndSwallowsThem) {
    listenBehind();
    button({200, 300}, "play");
    tap({600, 900}); // empty screen
    EXPECT_EQ(behindBegan_, 1);
    tap({200, 300});
    // Still 1 from the tap on the empty screen: the second tap was swallowed.
    EXPECT_EQ(behindBegan_, 1);
    EXPECT_EQ(taps_.size(), 1u);
}

TEST_F(MenuTest, DisabledOrHiddenThingsTakeNoTouch) {
    listenBehind();
    MenuItemSprite* item = button({200, 300}, "play");
    struct Case {
        const char* what;
        bool itemEnabled, itemVisible, menuEnabled, menuVisible;
    } cases[] = {
        {"item disabled", false, true, true, true},
        {"item hidden", true, false, true, true},
        {"menu disabled", true, true, false, true},
        {"menu hidden", true, true, true, false},
    };
    int expectedBehind = 0;
    // Each case switches off one of four flags, and any single one must be enough to stop the
    // item.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        item->setEnabled(c.itemEnabled);
        item->setVisible(c.itemVisible);
        menu_->setEnabled(c.menuEnabled);
        menu_->setVisible(c.menuVisible);
        tap({200, 300});
        EXPECT_TRUE(taps_.empty());
        // The listener behind gains one touch per case: a menu that cannot use a touch must let it
        // through, not swallow it and do nothing.
        EXPECT_EQ(behindBegan_, ++expectedBehind);
    }
    item->setEnabled(false);
    item->setVisible(true);
    // The last case left the menu hidden, yet this is true: isVisible() tells the picture's own
    // flag, not whether it shows on screen.
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

TEST_F(MenuTest, MovingAcrossItemsPressesTheOneUnderTheFinger) {
    MenuItemSprite* a = button({200, 300}, "a");
    MenuItemSprite* b = button({400, 300}, "b");
    touch(TouchPhase::Began, {200, 300});
    // The press follows the finger: one move releases a and presses b, with no new touch needed.
    touch(TouchPhase::Moved, {400, 300});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    // The menu keeps the touch while the finger is over nothing, so that sliding back onto an item
    // can press it again.
    touch(TouchPhase::Moved, {300, 600}); // between them
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(menu_->getSelectedItem(), nullptr);
    touch(TouchPhase::Moved, {400, 310});
    touch(TouchPhase::Ended, {400, 310});
    // The tap goes to the item under the finger at release, even though the touch began on a.
    EXPECT_EQ(taps_, (std::vector<std::string>{"b"}));

    touch(TouchPhase::Began, {200, 300});
    // No Moved event precedes this release, so the menu has to look at where the finger lifts, not
    // only at the item it last pressed.
    touch(TouchPhase::Ended, {700, 700}); // lifted off every item
    EXPECT_EQ(taps_.size(), 1u);
    EXPECT_FALSE(a->isSelected());
}

TEST_F(MenuTest, ACancelledTouchOnlyReleasesThePress) {
    MenuItemSprite* a = button({200, 300}, "a");
    touch(TouchPhase::Began, {200, 300});
    touch(TouchPhase::Cancelled, {200, 300});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(taps_.empty());
    // If the cancelled touch were still held as the current one, this tap would be ignored like a
    // second finger.
    tap({200, 300}); // the menu takes the next touch again
    EXPECT_EQ(taps_.size(), 1u);
}

TEST_F(MenuTest, TheFrontMostItemWins) {
    button({200, 300}, "back");
    MenuItemSprite* front = button({220, 300}, "front");
    // x 210 lies on both items, which cover 150..250 and 170..270. With equal z-order the one
    // added later is in front.
    tap({210, 300});
    EXPECT_EQ(taps_, (std::vector<std::string>{"front"}));
    // Hit order follows the z-order as it is now, not the order of adding.
    front->setLocalZOrder(-1);
    tap({210, 300});
    EXPECT_EQ(taps_.back(), "back");
}

TEST_F(MenuTest, ASecondFingerIsIgnoredWhileOneIsDown) {
    button({200, 300}, "a");
    button({400, 300}, "b");
    touch(TouchPhase::Began, {200, 300}, 1);
    // Finger 2 goes down and up on b entirely within finger 1's touch. It must neither tap b nor
    // disturb the press on a.
    touch(TouchPhase::Began, {400, 300}, 2);
    touch(TouchPhase::Ended, {400, 300}, 2);
    touch(TouchPhase::Ended, {200, 300}, 1);
    EXPECT_EQ(taps_, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTest, ItemsFollowTheMenuTransformAndTheirOwnScale) {
    MenuItemSprite* item = button({0, 0}, "centre");
    menu_->setPosition({384, 512});
    item->setScale(2.f); // 200 x 100 on screen
    // Inside only because of the scale: the half size is now 100 × 50, where unscaled it would be
    // 50 × 25. The tap at 110 is just past the edge.
    tap({384 + 90, 512 + 40});
    EXPECT_EQ(taps_.size(), 1u);
    tap({384 + 110, 512});
    EXPECT_EQ(taps_.size(), 1u);
}

TEST_F(MenuTest, ANewMenuSitsAtTheCentreOfTheScreen) {
    Menu* centred = Menu::create();
    Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_EQ(centred->getPosition(), (Vec2{visible.width / 2, visible.height / 2}));
    // With the anchor at (0, 0), an item at the menu's origin has its centre on the screen's
    // centre.
    EXPECT_EQ(centred->getAnchorPoint(), (Vec2{0, 0}));
    bool tapped = false;
    auto* item = MenuItemSprite::create(picture(80, 80), nullptr, [&](Ref*) { tapped = true; });
    centred->addChild(item);
    // The menu must be in the running scene before the tap, or no touch would reach it.
    scene_->addChild(centred);
    tap({visible.width / 2, visible.height / 2});
    EXPECT_TRUE(tapped);
}

TEST_F(MenuTest, ACallbackMayRemoveTheWholeMenu) {
    MenuItemSprite* quit = button({200, 300}, "quit");
    quit->setCallback([this](Ref*) { menu_->removeFromParent(); });
    tap({200, 300});
    // Another frame after the removal, to show that the menu is not used again once its own item
    // has taken it away.
    frame();
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(MenuTest, AMenuListensAgainAfterComingBack) {
    button({200, 300}, "a");
    // Holds the menu while it is out of the scene; otherwise removing it could destroy it, and
    // menu_ would be left dangling.
    RefPtr<Menu> keep(menu_);
    menu_->removeFromParent();
    // Out of the scene the menu must not listen, though the object still exists. Adding it back
    // has to register it again.
    tap({200, 300});
    EXPECT_TRUE(taps_.empty());
    scene_->addChild(menu_);
    tap({200, 300});
    EXPECT_EQ(taps_.size(), 1u);
}

TEST_F(MenuTest, CreateWithItemsAddsThemInOrder) {
    auto* a = MenuItemSprite::create(picture(10, 10), nullptr);
    auto* b = MenuItemSprite::create(picture(10, 10), nullptr);
    Menu* m = Menu::create(a, b);
    ASSERT_EQ(m->getChildrenCount(), 2u);
    EXPECT_EQ(m->getChildren()[0], a);
    EXPECT_EQ(m->getChildren()[1], b);
    // A null entry in the array is skipped rather than added or treated as the end.
    EXPECT_EQ(Menu::createWithArray({MenuItemSprite::create(picture(10, 10), nullptr), nullptr})
                  ->getChildrenCount(),
              1u);
}

// ---- toggles ----

class ToggleTest : public MenuTest {
protected:
    // The two states differ in size, 100 × 100 and 120 × 80, so the toggle's content size tells
    // which one is showing.
    MenuItemToggle* toggle(Vec2 at) {
        auto* t = MenuItemToggle::createWithCallback(
            [this](Ref* sender) {
                // Reads the index inside the callback, which shows whether the state had already
                // advanced when the callback ran.
                states_.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
            },
            MenuItemSprite::create(picture(100, 100), nullptr),
            MenuItemSprite::create(picture(120, 80), nullptr));
        t->setPosition(at);
        menu_->addChild(t);
        return t;
    }
    std::vector<int> states_;
};

TEST_F(ToggleTest, ATapAdvancesTheStateThenCallsBack) {
    MenuItemToggle* t = toggle({300, 300});
    EXPECT_EQ(t->getSelectedIndex(), 0);
    tap({300, 300});
    tap({300, 300});
    tap({300, 300});
    // Starting at 0 with two states, the index wraps round: 1, 0, 1. The old index is never seen.
    EXPECT_EQ(states_, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(t->getSelectedItem(), t->getSubItems()[1].get());
}

TEST_F(ToggleTest, SelectedIndexIsSettableAndShowsThatState) {
    MenuItemToggle* t = toggle({300, 300});
    t->setSelectedIndex(1);
    EXPECT_EQ(t->getSelectedIndex(), 1);
    EXPECT_EQ(t->getContentSize(), (Size{120, 80}));
    // Only the current state is a child of the toggle. The others are kept in the sub-item list
    // without a parent.
    EXPECT_EQ(t->getSubItems()[1]->getParent(), t);
    EXPECT_EQ(t->getSubItems()[0]->getParent(), nullptr);
    // With two states the valid indices are 0 and 1. Anything else is ignored, neither clamped nor
    // wrapped, so 1 stays selected.
    for (int bad : {-1, 2, 99}) {
        t->setSelectedIndex(bad);
        EXPECT_EQ(t->getSelectedIndex(), 1) << bad;
    }
    EXPECT_TRUE(states_.empty()); // setting the state is not a tap
}

TEST_F(ToggleTest, ChildrenAddedToTheToggleStayWhateverTheState) {
    MenuItemToggle* t = toggle({300, 300});
    Node* check = Node::create();
    // Switching states exchanges child nodes, so this one, with z-order 3 and tag 1, checks that
    // only the state's own node is exchanged.
    t->addChild(check, 3, 1);
    tap({300, 300});
    EXPECT_EQ(t->getChildByTag(1), check);
    t->setSelectedIndex(0);
    EXPECT_EQ(t->getChildByTag(1), check);
}

TEST_F(ToggleTest, ADisabledToggleKeepsItsState) {
    MenuItemToggle* t = toggle({300, 300});
    t->setEnabled(false);
    tap({300, 300});
    EXPECT_EQ(t->getSelectedIndex(), 0);
    EXPECT_TRUE(states_.empty());
    // Disabling reaches the states not showing too, so a later setSelectedIndex() cannot bring up
    // an enabled one.
    EXPECT_FALSE(t->getSubItems()[1]->isEnabled());
}

TEST_F(ToggleTest, PressingPressesTheCurrentState) {
    MenuItemToggle* t = toggle({300, 300});
    touch(TouchPhase::Began, {300, 300});
    EXPECT_TRUE(t->getSelectedItem()->isSelected());
    touch(TouchPhase::Ended, {300, 300});
    // The release has moved the toggle on to state 1. Both are checked, because the press was made
    // on state 0 and must not stay there or pass to the new state.
    EXPECT_FALSE(t->getSubItems()[0]->isSelected());
    EXPECT_FALSE(t->getSubItems()[1]->isSelected());
}

// ---- label items ----

TEST_F(MenuTest, LabelItemsGrowWhilePressedAndGreyWhenDisabled) {
    Node* text = picture(200, 40);
    text->setColor({255, 200, 0});
    auto* item = MenuItemLabel::create(text, [this](Ref*) { taps_.push_back("label"); });
    item->setPosition({300, 300});
    menu_->addChild(item);
    EXPECT_EQ(item->getContentSize(), (Size{200, 40}));

    // 90 right and 15 up, within the label's half size of 100 × 20.
    touch(TouchPhase::Began, {390, 315});
    EXPECT_FLOAT_EQ(text->getScale(), MenuItemLabel::kPressedScale);
    touch(TouchPhase::Ended, {390, 315});
    EXPECT_FLOAT_EQ(text->getScale(), 1.f);
    EXPECT_EQ(taps_.size(), 1u);

    item->setEnabled(false);
    // Disabling overwrites the text's own colour, so the item has to remember it; enabling must
    // bring back (255, 200, 0), not white.
    EXPECT_EQ(text->getColor(), item->getDisabledColor());
    tap({300, 300});
    EXPECT_EQ(taps_.size(), 1u);
    item->setEnabled(true);
    EXPECT_EQ(text->getColor(), (Color3B{255, 200, 0}));
}

} // namespace

namespace {

TEST_F(MenuTest, FadingAButtonFadesItsPictures) {
    MenuItemSprite* item = button({200, 300}, "a");
    // Opacity is set on the item and colour on the menu above it. Both must reach the picture,
    // which is a child of the item, through its displayed values.
    item->setOpacity(100);
    menu_->setColor({255, 0, 0});
    EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 100);
    EXPECT_EQ(item->getNormalImage()->getDisplayedColor(), (eng::Color3B{255, 0, 0}));
}

} // namespace
