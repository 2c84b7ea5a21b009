/*
 * Builds and copies the frame list that an Animate action plays. Every way of adding a frame ends
 * in addSpriteFrame, which turns bad input away, so the stored list holds no null frame and no
 * negative or non-finite length.
 */
#include "engine/animation/Animation.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

#include <cmath>

namespace eng {

Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init() {
    return true;
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* f : frames) {
        addSpriteFrame(f);
    }
    // The setters are used instead of the fields so that a bad delay becomes 0 and a loop count of
    // 0 becomes 1.
    setDelayPerUnit(delayPerUnit);
    setLoops(loops);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame || !std::isfinite(delayUnits) || delayUnits < 0.f) {
        return;
    }
    frames_.push_back({RefPtr<SpriteFrame>(frame), delayUnits});
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    SpriteFrame* frame = texture ? SpriteFrame::createWithTexture(texture) : nullptr;
    if (!frame) {
        logf("animation", "frame image \"%s\" could not be loaded", file.c_str());
        return false;
    }
    addSpriteFrame(frame);
    return true;
}

// Frames of 1 and 2 units total 3; at 0.1 seconds per unit one pass takes 0.3 seconds.
float Animation::getTotalDelayUnits() const {
    float total = 0.f;
    for (const AnimationFrame& f : frames_) {
        total += f.delayUnits;
    }
    return total;
}

void Animation::setDelayPerUnit(float seconds) {
    delayPerUnit_ = (std::isfinite(seconds) && seconds > 0.f) ? seconds : 0.f;
}

Animation* Animation::clone() const {
    Animation* copy = Animation::create();
    // The copy gets its own list, but its entries point at the same SpriteFrame objects.
    copy->frames_ = frames_;
    copy->delayPerUnit_ = delayPerUnit_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

} // namespace eng
