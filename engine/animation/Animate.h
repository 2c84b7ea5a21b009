#pragma once
// Plays a frame animation on a sprite: over the animation's duration (one pass
// times its loops) the sprite shows each frame for its delay units. When the
// animation asks for it, the sprite gets its original frame back at the end or
// when the action is stopped. A target that is not a sprite is left untouched.

#include "engine/actions/Action.h"
#include "engine/animation/Animation.h"
#include "engine/base/RefPtr.h"

namespace eng {

class Sprite;

class Animate : public ActionInterval {
public:
    // nullptr for a null animation.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animation* getAnimation() const { return animation_.get(); }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    RefPtr<Animation> animation_;
    std::vector<float> units_;
    Sprite* sprite_ = nullptr; // the target, when it is a sprite
    RefPtr<SpriteFrame> originalFrame_;
    int currentFrame_ = -1;
};

} // namespace eng
