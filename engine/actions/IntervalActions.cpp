/*
 * Changes node properties over time and combines other actions into longer ones. Simple actions
 * record the node's state in startWithTarget() and compute each value from that record and t, so
 * uneven frames add no drift. The combining actions turn t back into seconds and drive their
 * children through startWithTarget(), update() and stop(). They track which child is running so
 * that it is not stopped twice, and check target_ after a child's final update because that update
 * may have stopped the whole action.
 */
#include "engine/actions/IntervalActions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Works in double and narrows at the end; the clamp also catches a local time slightly outside the
// child's range.
float clamp01(double v) {
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // Floats let the difference be negative when fading down. From 255 to 0 at t = 0.5 this is
    // 127.5, which rounds to 128. The clamp below keeps an overshooting t from wrapping the byte:
    // 0 to 255 at t = 1.2 gives 306, stored as 255.
    float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
} // namespace

// ---- DelayTime ----
DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

// ---- MoveBy / MoveTo ----
MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}
bool MoveBy::init(float duration, Vec2 delta) {
    delta_ = delta;
    return initWithDuration(duration);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (target_) {
        // Sets a position counted from start_, not from the current one, so other changes to the
        // position during the move are overwritten.
        target_->setPosition(start_ + delta_ * t);
    }
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return createAutoreleased<MoveTo>(duration, position);
}
bool MoveTo::init(float duration, Vec2 position) {
    end_ = position;
    return initWithDuration(duration);
}
void MoveTo::startWithTarget(Node* target) {
    // Must come first: it fills start_, which the next line needs. From x = 10 to x = 50 the delta
    // is 40, and the inherited update() does the rest. Each start computes a new delta, so a
    // second run from the end position moves nothing.
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// ---- JumpBy ----
JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}
bool JumpBy::init(float duration, Vec2 delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // Zero jumps would give a flat path and a negative count a negative fraction below, so at
    // least one jump is made.
    jumps_ = std::max(jumps, 1);
    return initWithDuration(duration);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpBy::update(float t) {
    if (!target_) {
        return;
    }
    // Each jump is a parabola over an equal share of the time.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
    // Keeps the node on the ground at the end. Without it an easing value such as 1.05 with two
    // jumps would begin a third arc.
    if (t >= 1.f) {
        frac = 0.f;
    }
    // 4 * frac * (1 - frac) is 0 at both ends and 1 in the middle. With two jumps, t = 0.25 gives
    // frac 0.5, the full height, on top of the straight movement.
    float y = height_ * 4.f * frac * (1.f - frac) + delta_.y * t;
    target_->setPosition(start_ + Vec2{delta_.x * t, y});
}

// ---- ScaleTo / ScaleBy ----
ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}
bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) {
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    ScaleBy* a = createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
    // The factors need their own fields because startWithTarget() overwrites endX_ and endY_,
    // where init() put them.
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return a;
}
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // A start scale of 2 with factor 1.5 ends at 3; running again from there ends at 4.5.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// ---- RotateTo / RotateBy ----
RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}
bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // fmod leaves a difference between -360 and 360, and the branches bring it within half a turn.
    // From 350 to 10 it is -340, which becomes 20, so the node finishes at 370, the same direction
    // as 10.
    float diff = std::fmod(end_ - start_, 360.f);
    if (diff > 180.f) {
        diff -= 360.f;
    } else if (diff < -180.f) {
        diff += 360.f;
    }
    diff_ = diff;
}
void RotateTo::update(float t) {
    if (target_) {
        // Progress above 1 holds the final angle, so an overshooting curve does not swing past it
        // here as it does in RotateBy.
        target_->setRotation(t >= 1.f ? start_ + diff_ : start_ + diff_ * t);
    }
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}
bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) {
        target_->setRotation(start_ + delta_ * t);
    }
}

// ---- FadeTo / FadeIn / FadeOut ----
FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}
bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Fades begin at the current opacity, so FadeIn on a node that is already opaque changes
    // nothing visible.
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) {
        target_->setOpacity(lerpByte(start_, end_, t));
    }
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration, uint8_t{255});
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, uint8_t{0});
}

// ---- TintTo ----
TintTo* TintTo::create(float duration, Color3B color) {
    return createAutoreleased<TintTo>(duration, color);
}
TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
}
bool TintTo::init(float duration, Color3B color) {
    end_ = color;
    return initWithDuration(duration);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (target_) {
        // The channels are blended separately, each rounded and clamped on its own.
        target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                           lerpByte(start_.b, end_.b, t)});
    }
}

// ---- Sequence ----
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return create(actions.data(), actions.size());
}
Sequence* Sequence::create(FiniteTimeAction* const* actions, std::size_t count) {
    return createAutoreleased<Sequence>(actions, count);
}
bool Sequence::init(FiniteTimeAction* const* actions, std::size_t count) {
    // Counts the usable entries first so that storage is sized once and steps_ stays valid. Five
    // entries with one null need four steps and still fit inline.
    const auto n = static_cast<std::size_t>(std::count_if(
        actions, actions + count, [](const FiniteTimeAction* a) { return a != nullptr; }));
    if (n > kInlineSteps) {
        moreSteps_.resize(n);
        steps_ = moreSteps_.data();
    } else {
        steps_ = inlineSteps_.data();
    }
    double total = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (FiniteTimeAction* a = actions[i]) {
            // A step starts at the sum of the durations before it: durations 1, 0 and 2 give
            // starts 0, 1 and 1, and a total of 3.
            steps_[stepCount_++] = {RefPtr<FiniteTimeAction>(a), total};
            total += a->getDuration();
        }
    }
    if (stepCount_ == 0) {
        return false;
    }
    return initWithDuration(static_cast<float>(total));
}
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    // No child is started yet. update() starts each one when its turn comes, so it records the
    // node as the previous child left it.
    currentStarted_ = false;
}
void Sequence::stop() {
    if (current_ < stepCount_ && currentStarted_) {
        // Cleared before the call, so a nested stop() does not stop the child again.
        currentStarted_ = false;
        steps_[current_].action->stop();
    }
    ActionInterval::stop();
}
void Sequence::update(float t) {
    const double time = static_cast<double>(t) * duration_;
    while (current_ < stepCount_ && target_) {
        FiniteTimeAction* a = steps_[current_].action.get();
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double d = a->getDuration();
        const double begin = steps_[current_].start;
        // The epsilon absorbs rounding when t is turned back into seconds, and t >= 1 finishes all
        // remaining steps whatever the rounding.
        if (t >= 1.f || time + kActionTimeEpsilon >= begin + d) {
            // Lands the child exactly on its end value before the next one starts, even if the
            // frame jumped past its end.
            a->update(1.f);
            if (!target_) {
                return; // stopped from inside (the call removed the node or its actions)
            }
            a->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        // Progress within the child: at 1.5 seconds, a child that begins at 1 and lasts 2 gets
        // 0.25. A child of zero length gets 1 instead of a division by zero.
        a->update(d > 0.0 ? clamp01((time - begin) / d) : 1.f);
        return;
    }
}

// ---- Spawn ----
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return create(actions.data(), actions.size());
}
Spawn* Spawn::create(FiniteTimeAction* const* actions, std::size_t count) {
    return createAutoreleased<Spawn>(actions, count);
}
bool Spawn::init(FiniteTimeAction* const* actions, std::size_t count) {
    actions_.reserve(count);
    float longest = 0.f;
    for (std::size_t i = 0; i < count; ++i) {
        if (FiniteTimeAction* a = actions[i]) {
            actions_.emplace_back(a);
            longest = std::max(longest, a->getDuration());
        }
    }
    // Nothing to run counts as failure, as in Sequence.
    if (actions_.empty()) {
        return false;
    }
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // The children record the node's state before any of them changes it. Two that set the same
    // property therefore overwrite each other, and the later in the list wins.
    for (auto& a : actions_) {
        a->startWithTarget(target);
    }
}
void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            // Marked before the call so that the child is stopped once even if stop() is entered
            // again.
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}
void Spawn::update(float t) {
    const double time = static_cast<double>(t) * duration_;
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) {
            continue;
        }
        FiniteTimeAction* a = actions_[i].get();
        const double d = a->getDuration();
        if (t >= 1.f || time + kActionTimeEpsilon >= d) {
            // Set before the final update, because that update may call stop() on this Spawn,
            // which then passes over this child.
            finished_[i] = true;
            a->update(1.f);
            if (!target_) {
                return;
            }
            a->stop();
        } else {
            // Shorter children run on their own scale: one second into the Spawn, a child lasting
            // 2 seconds is at 0.5.
            a->update(clamp01(time / d));
        }
    }
}

// ---- Repeat ----
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        return false;
    }
    inner_ = action;
    times_ = times;
    // Three rounds of 0.5 seconds last 1.5; zero times gives zero duration and the action never
    // starts its child.
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    // The first round starts here and later ones in update(), so count_ < times_ means that a
    // round is running.
    if (times_ > 0) {
        inner_->startWithTarget(target);
    }
}
void Repeat::stop() {
    if (count_ < times_) {
        // Marks all rounds as over first, so a further stop() leaves the inner action alone.
        count_ = times_;
        inner_->stop();
    }
    ActionInterval::stop();
}
void Repeat::update(float t) {
    const double time = static_cast<double>(t) * duration_;
    const double d = inner_->getDuration();
    while (count_ < times_ && target_) {
        // Round ends are counted from the beginning, not from the last frame. At 1.2 seconds with
        // rounds of 0.5, two rounds finish in this loop and the third gets (1.2 - 1.0) / 0.5 =
        // 0.4.
        const double end = (count_ + 1) * d;
        if (t >= 1.f || time + kActionTimeEpsilon >= end) {
            inner_->update(1.f);
            if (!target_) {
                return;
            }
            inner_->stop();
            ++count_;
            // After the last round the inner action stays stopped.
            if (count_ < times_) {
                inner_->startWithTarget(target_);
            }
            continue;
        }
        inner_->update(clamp01((time - count_ * d) / d));
        return;
    }
}

// ---- RepeatForever ----
RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}
bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        return false;
    }
    inner_ = action;
    return true;
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}
void RepeatForever::stop() {
    if (target_) {
        inner_->stop();
    }
    Action::stop();
}
void RepeatForever::step(float dt) {
    // Unlike the other combining actions, this has no total duration to take a share of, so the
    // inner action runs on its own clock.
    inner_->step(dt);
    // A long frame may finish several rounds; a round of zero length runs once a frame.
    for (int guard = 0; target_ && inner_->isDone() && guard < 1000; ++guard) {
        // Must be read before the restart. A round of 0.5 seconds found at 0.7 hands 0.2 to the
        // next one, which keeps loops in time.
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // With no time left over, the new round waits for the next frame. A zero-length round also
        // leaves here, since it would otherwise be done again at once.
        if (inner_->getDuration() <= 0.f || over <= 0.0) {
            break;
        }
        inner_->step(static_cast<float>(over));
    }
}

} // namespace eng
