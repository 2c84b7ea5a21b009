/*
 * Shows an animation's frames on a sprite by turning the action's 0..1 progress into a frame
 * index. The delay units and total duration are fixed when the action is set up; starting it picks
 * out the sprite, each update swaps the frame, and stopping puts the saved one back.
 */
#include "engine/animation/Animate.h"

#include "engine/animation/AnimationTiming.h"
#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"

namespace eng {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        return nullptr;
    }
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        return false;
    }
    // The delay units are copied here, so a frame added to the animation later is neither timed
    // nor shown.
    animation_ = animation;
    units_.clear();
    for (const AnimationFrame& f : animation->getFrames()) {
        units_.push_back(f.delayUnits);
    }
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_ && target) {
        logf("animation", "frame animation run on a %s, which is not a sprite",
             target->typeName().c_str());
    }
    originalFrame_ =
        (sprite_ && animation_->getRestoreOriginalFrame()) ? sprite_->getSpriteFrame() : nullptr;
    currentFrame_ = -1;
}

void Animate::update(float t) {
    if (!sprite_) {
        return;
    }
    int index = animtiming::frameIndexAt(units_, static_cast<int>(animation_->getLoops()), t);
    // A negative index means no frames or no time.
    if (index < 0 || index == currentFrame_) {
        return;
    }
    currentFrame_ = index;
    sprite_->setSpriteFrame(animation_->getFrames()[static_cast<size_t>(index)].frame.get());
}

void Animate::stop() {
    if (sprite_ && originalFrame_) {
        sprite_->setSpriteFrame(originalFrame_.get());
    }
    originalFrame_.reset();
    sprite_ = nullptr;
    ActionInterval::stop();
}

} // namespace eng
