/*
 * Builds a button from up to three child images and turns one finger's touch into callback events.
 * Entering the scene binds the button to touch input and leaving it unbinds; in between,
 * touchBegan claims a finger by storing its id in trackedTouch_, and the later touch handlers
 * ignore other ids. State changes set the flags first and then call updateLook, which works out
 * visibility and scale from them.
 */
#include "engine/ui/ImageButton.h"

#include "engine/input/Touch.h"
#include "engine/sprite/Sprite.h"

#include <cmath>

namespace eng {

ImageButton* ImageButton::create(const std::string& normal, const std::string& pressed,
                                 const std::string& disabled, ImageSource source) {
    // init rejects a null normal node, so an empty sprite stands in when no picture comes back.
    Sprite* n = Sprite::createPicture(normal, source);
    return createWithNodes(n ? n : Sprite::create(), Sprite::createPicture(pressed, source),
                           Sprite::createPicture(disabled, source));
}

ImageButton* ImageButton::createWithNodes(Node* normal, Node* pressed, Node* disabled) {
    return createAutoreleased<ImageButton>(normal, pressed, disabled);
}

bool ImageButton::init(Node* normal, Node* pressed, Node* disabled) {
    if (!Node::init() || !normal) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // The size must be set before the images are added, because addImage centres on it: a 100 x 40
    // normal image puts them at (50, 20).
    setContentSize(normal->getContentSize());
    addImage(normal_, normal);
    addImage(pressed_, pressed);
    addImage(disabled_, disabled);
    // Resting scales are read before the first updateLook, which overwrites the nodes' scale.
    normalScaleX_ = normal_->getScaleX();
    normalScaleY_ = normal_->getScaleY();
    if (pressed_) {
        pressedScaleX_ = pressed_->getScaleX();
        pressedScaleY_ = pressed_->getScaleY();
    }
    updateLook();
    return true;
}

void ImageButton::addImage(Node*& slot, Node* image) {
    if (!image) {
        return;
    }
    if (image->getParent()) {
        image->removeFromParentAndCleanup(false);
    }
    slot = image;
    image->setAnchorPoint({0.5f, 0.5f});
    image->setPosition({getContentSize().width * 0.5f, getContentSize().height * 0.5f});
    addChild(image);
}

void ImageButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        releaseTouch();
    }
    updateLook();
}

void ImageButton::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) {
        releaseTouch();
    }
}

void ImageButton::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    touchBinding_.setSwallowTouches(swallow);
}

void ImageButton::setPressedActionEnabled(bool enabled) {
    pressedActionEnabled_ = enabled;
    updateLook();
}

void ImageButton::setZoomScale(float zoom) {
    zoomScale_ = std::isfinite(zoom) ? zoom : 0.f;
    updateLook();
}

void ImageButton::updateLook() {
    Node* shown = normal_;
    if (!enabled_ && disabled_) {
        shown = disabled_;
    } else if (enabled_ && highlighted_ && pressed_) {
        shown = pressed_;
    }
    for (Node* n : {normal_, pressed_, disabled_}) {
        if (n) {
            n->setVisible(n == shown);
        }
    }
    // Multiplying the stored resting scale keeps repeated calls from compounding: an image at
    // scale 2 with zoom 0.1 goes to 2.2, then back to 2.
    float zoom = (highlighted_ && pressedActionEnabled_) ? 1.f + zoomScale_ : 1.f;
    if (normal_) {
        normal_->setScale(normalScaleX_ * zoom, normalScaleY_ * zoom);
    }
    if (pressed_) {
        pressed_->setScale(pressedScaleX_ * zoom, pressedScaleY_ * zoom);
    }
}

// Tests the button's own content rectangle, so the zoom on the child images does not widen the
// touch area.
bool ImageButton::hitTest(Vec2 world) const {
    return Rect{Vec2{}, getContentSize()}.containsPoint(convertToNodeSpace(world));
}

void ImageButton::emit(TouchEventType type) {
    if (callback_) {
        RefPtr<ImageButton> keep(this); // the handler may remove the button
        // Calling a copy lets the handler replace callback_ while it is still running.
        TouchEventCallback callback = callback_;
        callback(this, type);
    }
}

void ImageButton::onEnter() {
    Node::onEnter();
    touchBinding_.bind(this, this, swallow_);
}

void ImageButton::onExit() {
    releaseTouch();
    touchBinding_.unbind();
    Node::onExit();
}

void ImageButton::cleanup() {
    releaseTouch();
    touchBinding_.unbind();
    Node::cleanup();
}

// Drops the finger and the pressed look without emitting anything; touchEnded and touchCancelled
// emit their event afterwards.
void ImageButton::releaseTouch() {
    trackedTouch_ = -1;
    if (highlighted_) {
        highlighted_ = false;
        updateLook();
    }
}

bool ImageButton::touchBegan(Touch* touch) {
    if (!enabled_ || !touchEnabled_ || !isVisible() || trackedTouch_ != -1 ||
        !hitTest(touch->getLocation())) {
        return false;
    }
    trackedTouch_ = touch->getId();
    highlighted_ = true;
    updateLook();
    emit(TouchEventType::Began);
    return true;
}

void ImageButton::touchMoved(Touch* touch) {
    if (touch->getId() != trackedTouch_) {
        return;
    }
    bool on = hitTest(touch->getLocation());
    if (on != highlighted_) {
        // Only the look follows the finger here; trackedTouch_ stays set, so sliding off and back
        // on presses the button again.
        highlighted_ = on;
        updateLook();
    }
    emit(TouchEventType::Moved);
}

void ImageButton::touchEnded(Touch* touch) {
    if (touch->getId() != trackedTouch_) {
        return;
    }
    bool on = enabled_ && touchEnabled_ && isVisible() && hitTest(touch->getLocation());
    // The press is cleared before the event so the handler sees a resting button. No member is
    // read after emit, which may drop the last reference.
    releaseTouch();
    emit(on ? TouchEventType::Ended : TouchEventType::Cancelled);
}

void ImageButton::touchCancelled(Touch* touch) {
    if (touch->getId() != trackedTouch_) {
        return;
    }
    releaseTouch();
    emit(TouchEventType::Cancelled);
}

} // namespace eng
