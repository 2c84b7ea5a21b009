#pragma once
// A frame animation: sprite frames shown one after another, each for a number of
// delay units (usually 1) of `delayPerUnit` seconds, played `loops` times. The
// Animate action plays it on a sprite.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/sprite/SpriteFrame.h"

#include <string>
#include <vector>

namespace eng {

struct AnimationFrame {
    RefPtr<SpriteFrame> frame;
    float delayUnits = 1.f;
};

class Animation : public Ref {
public:
    static Animation* create();
    // Null frames are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0.f, unsigned loops = 1);
    bool init();
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    // Appends a frame lasting `delayUnits` units (null, or a negative or non-finite
    // length, is ignored).
    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.f);
    // Appends the whole image `file` as a frame; false (logged) when it cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& file);

    const std::vector<AnimationFrame>& getFrames() const { return frames_; }
    float getTotalDelayUnits() const;

    // Seconds per delay unit (negative or non-finite values read as 0).
    void setDelayPerUnit(float seconds);
    float getDelayPerUnit() const { return delayPerUnit_; }
    // Passes through the frames (at least 1).
    void setLoops(unsigned loops) { loops_ = loops < 1 ? 1 : loops; }
    unsigned getLoops() const { return loops_; }
    // When set, the sprite shows the frame it had before once the animation ends
    // or is stopped.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    // Seconds for one pass through the frames.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }

    Animation* clone() const;

    Animation() = default; // for createAutoreleased; use create()

protected:
    std::vector<AnimationFrame> frames_;
    float delayPerUnit_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

} // namespace eng
