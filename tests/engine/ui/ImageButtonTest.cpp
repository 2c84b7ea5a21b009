/*
 * Drives an ImageButton with simulated touches and compares the events its handler receives with
 * the expected sequence. Each touch is queued on the Director and delivered by running one frame,
 * so results can be checked as soon as touch() returns. The fixture places one 100 × 60 button in
 * a running scene and records its events in a list, which tests clear between gestures. The tests
 * cover claiming, cancelling, zooming, picture switching, swallowing and hit testing.
 */
#include "engine/ui/ImageButton.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace eng;
using T = TouchEventType;

Node* picture(float w, float h) {
    Node* n = Node::create();
    n->setContentSize({w, h});
    return n;
}

class ImageButtonTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        button_ = ImageButton::createWithNodes(picture(100, 60));
        button_->setPosition({300, 400}); // covers x 250..350, y 370..430
        // The handler runs inside mainLoop(), so the sender check applies to every event of every
        // test that keeps this handler.
        button_->addTouchEventListener([this](Ref* sender, T type) {
            EXPECT_EQ(sender, button_);
            events_.push_back(type);
        });
        scene_->addChild(button_);
    }

    // Queueing alone delivers nothing; the frame does. Each call is one event in one frame, and
    // the default id makes successive calls the same finger.
    void touch(TouchPhase phase, Vec2 at, int id = 1) {
        Director::getInstance()->queueDesignTouch(phase, id, at);
        Director::getInstance()->mainLoop(1.0 / 60);
    }

    Scene* scene_ = nullptr;
    // Plain pointer that does not keep the button alive, so it must not be used once the button
    // has left the scene.
    ImageButton* button_ = nullptr;
    std::vector<T> events_;
};

TEST_F(ImageButtonTest, ReleasedOnTheButtonEndsReleasedOffItCancels) {
    touch(TouchPhase::Began, {300, 400});
    touch(TouchPhase::Moved, {310, 410});
    touch(TouchPhase::Ended, {310, 410});
    EXPECT_EQ(events_, (std::vector<T>{T::Began, T::Moved, T::Ended}));

    events_.clear();
    touch(TouchPhase::Began, {300, 400});
    // A finger that slides off is still followed and reported as Moved. Only the highlight goes,
    // and the place of release decides between Ended and Cancelled.
    touch(TouchPhase::Moved, {600, 800});
    EXPECT_FALSE(button_->isHighlighted());
    touch(TouchPhase::Ended, {600, 800});
    EXPECT_EQ(events_, (std::vector<T>{T::Began, T::Moved, T::Cancelled}));

    events_.clear();
    touch(TouchPhase::Began, {300, 400});
    // A touch cancelled by the system ends as Cancelled even when the finger is still on the
    // button.
    touch(TouchPhase::Cancelled, {300, 400});
    EXPECT_EQ(events_, (std::vector<T>{T::Began, T::Cancelled}));
}

TEST_F(ImageButtonTest, TouchesOffTheButtonAreNotClaimed) {
    touch(TouchPhase::Began, {100, 100});
    // Ownership of a touch is decided when it begins, so lifting the finger over the button
    // afterwards does not count.
    touch(TouchPhase::Ended, {300, 400});
    EXPECT_TRUE(events_.empty());
}

TEST_F(ImageButtonTest, ZoomsWhilePressedWithoutTouchingTheButtonsOwnScale) {
    button_->setPressedActionEnabled(true);
    button_->setZoomScale(0.1f);
    button_->setScale(0.5f);
    Node* image = button_->getNormalImage();
    touch(TouchPhase::Began, {300, 400});
    EXPECT_TRUE(button_->isHighlighted());
    // The zoom is added to the picture's scale, 1 + 0.1 = 1.1, while the button keeps the 0.5 its
    // owner gave it.
    EXPECT_FLOAT_EQ(image->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(button_->getScale(), 0.5f);
    touch(TouchPhase::Moved, {301, 401});
    // Moving does not add the zoom a second time, which would give 1.2.
    EXPECT_FLOAT_EQ(image->getScale(), 1.1f);
    touch(TouchPhase::Ended, {301, 401});
    EXPECT_FLOAT_EQ(image->getScale(), 1.f);

    button_->setPressedActionEnabled(false);
    touch(TouchPhase::Began, {300, 400});
    EXPECT_FLOAT_EQ(image->getScale(), 1.f);
}

TEST_F(ImageButtonTest, ShowsThePressedAndDisabledImages) {
    // The pictures are passed in the order normal, pressed, disabled. The position keeps this
    // button clear of button_, which ends at y 430.
    ImageButton* b =
        ImageButton::createWithNodes(picture(50, 50), picture(50, 50), picture(50, 50));
    b->setPosition({600, 600});
    scene_->addChild(b);
    touch(TouchPhase::Began, {600, 600});
    EXPECT_TRUE(b->getPressedImage()->isVisible());
    EXPECT_FALSE(b->getNormalImage()->isVisible());
    touch(TouchPhase::Ended, {600, 600});
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    b->setEnabled(false);
    EXPECT_TRUE(b->getDisabledImage()->isVisible());
    EXPECT_FALSE(b->getNormalImage()->isVisible());
}

TEST_F(ImageButtonTest, DisabledHiddenOrTouchDisabledButtonsIgnoreTouches) {
    struct Case {
        const char* what;
        bool enabled, touchEnabled, visible;
    } cases[] = {
        {"disabled", false, true, true},
        {"touch disabled", true, false, true},
        {"hidden", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three switches are set on each pass, so that only the one named by the case is off
        // and nothing carries over from the case before.
        button_->setEnabled(c.enabled);
        button_->setTouchEnabled(c.touchEnabled);
        button_->setVisible(c.visible);
        touch(TouchPhase::Began, {300, 400});
        touch(TouchPhase::Ended, {300, 400});
        EXPECT_TRUE(events_.empty());
    }
}

TEST_F(ImageButtonTest, SwallowsUnlessToldNotTo) {
    int behind = 0;
    RefPtr<TouchListener> back(TouchListener::create());
    back->onTouchBegan = [&](Touch*) {
        ++behind;
        return true;
    };
    // The listener claims any touch it is offered, but at priority 100 its turn comes after the
    // button's. It therefore counts only what the button lets through.
    Director::getInstance()->getTouchDispatcher()->addListener(back.get(), 100);
    touch(TouchPhase::Began, {300, 400});
    touch(TouchPhase::Ended, {300, 400});
    EXPECT_EQ(behind, 0);
    button_->setSwallowTouches(false);
    touch(TouchPhase::Began, {300, 400});
    touch(TouchPhase::Ended, {300, 400});
    EXPECT_EQ(behind, 1);
}

TEST_F(ImageButtonTest, HitTestFollowsARotatingButton) {
    // The gift boxes wobble while waiting for a tap.
    button_->setRotation(90.f); // now 60 wide, 100 tall
    // y 445 is outside the unturned button (370..430) but inside the turned one (350..450).
    touch(TouchPhase::Began, {300, 445});
    touch(TouchPhase::Ended, {300, 445});
    EXPECT_EQ(events_, (std::vector<T>{T::Began, T::Ended}));
    events_.clear();
    // The reverse: x 345 is inside the unturned button (250..350) but outside the turned one
    // (270..330).
    touch(TouchPhase::Began, {345, 400});
    EXPECT_TRUE(events_.empty());
}

TEST_F(ImageButtonTest, AHandlerMayHideOrRemoveTheButton) {
    button_->addTouchEventListener([this](Ref*, T type) {
        if (type == T::Ended) {
            button_->removeFromParent();
        }
    });
    touch(TouchPhase::Began, {300, 400});
    touch(TouchPhase::Ended, {300, 400});
    // A further frame after the removal, to show that nothing goes on using the button that was
    // taken away during its own callback.
    Director::getInstance()->mainLoop(1.0 / 60);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

} // namespace
