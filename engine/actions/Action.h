#pragma once
// Actions change a node over time. Node::runAction hands one to the action
// manager, which steps it every frame (in the frame's action step) until it is done.
//
// An action runs on one node at a time: running an action that is already running
// is ignored (with a log line); create a new action for every node. Timing: the frame in which an
// action is started already advances it by that frame's delta, so an action of duration d started
// before frame 1 finishes on the frame where the summed deltas reach d (a 0.5 s delay at 1/60 s
// frames ends on frame 30).

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    // Binds the action to `target` and resets its progress.
    virtual void startWithTarget(Node* target);
    // Unbinds the action; called when it finishes or is stopped.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by `dt` seconds of the frame.
    virtual void step(float dt) { (void)dt; }
    // Applies progress `t` (0 = start, 1 = end; easings may overshoot).
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr; // not retained: the action manager keeps the node alive
    int tag_ = -1;
};

// An action with a known duration (seconds); instant actions have duration 0.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0.f;
};

// Runs over `duration` seconds; update() receives elapsed ÷ duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);
    double elapsed_ = 0.0;
};

// Does its work in one go the first time it is stepped or updated.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;
    void update(float t) override;

protected:
    // The one-shot work.
    virtual void execute() = 0;
    bool done_ = false;
};

// Slack when comparing accumulated frame time with durations: 1/60 s frames summed
// in floating point must land exactly on 0.5 s, 1 s, …
inline constexpr double kActionTimeEpsilon = 1e-5;

} // namespace eng
