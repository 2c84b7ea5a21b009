/*
 * Tracks progress between startWithTarget() and stop(): intervals add up frame time and pass
 * update() a fraction, while instants call execute() once per start.
 */
#include "engine/actions/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = duration > 0.f ? duration : 0.f;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

bool ActionInterval::isDone() const {
    return elapsed_ + kActionTimeEpsilon >= duration_;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.f;
    // Uses the same slack as isDone(), so the step that completes the interval also delivers
    // exactly 1. A zero duration gets there on its first step.
    if (duration_ > 0.f && elapsed_ + kActionTimeEpsilon < duration_) {
        t = static_cast<float>(elapsed_ / duration_);
        t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    }
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    update(1.f);
}

void ActionInstant::update(float) {
    if (!done_ && target_) {
        done_ = true;
        execute();
    }
}

} // namespace eng
