#pragma once
// Actions that run over a duration, and the ones that combine other actions.
// Every class has a static create(...) returning an autoreleased action (nullptr
// for invalid arguments such as a null inner action).

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

#include <array>
#include <cstdint>
#include <vector>

namespace eng {

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
};

// Moves the node by `delta` from where it is when the action starts.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    bool init(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    Vec2 start_;
};

// Moves the node to `position`.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 position);
    bool init(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

protected:
    Vec2 end_;
};

// Jumps `jumps` times of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    bool init(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    float height_ = 0.f;
    int jumps_ = 1;
    Vec2 start_;
};

// Scales the node to `scale` (or to separate x and y scales).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the node's scale by `scale`.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

protected:
    float byX_ = 1.f, byY_ = 1.f;
};

// Turns the node to `degrees` (clockwise positive) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float end_ = 0.f;
    float start_ = 0.f;
    float diff_ = 0.f;
};

// Turns the node by `degrees` (clockwise positive).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float delta_ = 0.f;
    float start_ = 0.f;
};

// Fades the node's own opacity to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

// Fades to fully opaque.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

// Fades to fully transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

// Tints the node's own colour to `color`.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, Color3B color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, Color3B color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B end_;
    Color3B start_;
};

// Runs actions one after another. An instant action runs on the frame where the
// sequence's elapsed time reaches it; a long frame finishes every action it passes.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped. Returns nullptr when no action is left.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(FiniteTimeAction* const* actions, std::size_t count);
    template <typename... A> static Sequence* create(A*... actions) {
        FiniteTimeAction* const list[] = {static_cast<FiniteTimeAction*>(actions)...};
        return create(list, sizeof...(A));
    }
    bool init(FiniteTimeAction* const* actions, std::size_t count);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    // Each action with the time it starts at: inside the sequence for the usual few,
    // in one block beside it for more.
    struct Step {
        RefPtr<FiniteTimeAction> action;
        double start = 0.0;
    };
    static constexpr std::size_t kInlineSteps = 4;
    std::array<Step, kInlineSteps> inlineSteps_;
    std::vector<Step> moreSteps_;
    Step* steps_ = nullptr;
    std::size_t stepCount_ = 0;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(FiniteTimeAction* const* actions, std::size_t count);
    template <typename... A> static Spawn* create(A*... actions) {
        FiniteTimeAction* const list[] = {static_cast<FiniteTimeAction*>(actions)...};
        return create(list, sizeof...(A));
    }
    bool init(FiniteTimeAction* const* actions, std::size_t count);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned count_ = 0;
};

// Runs an action again and again until stopped; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

protected:
    RefPtr<ActionInterval> inner_;
};

} // namespace eng
