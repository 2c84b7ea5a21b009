/*
 * Reshapes the progress of an interval action without changing its duration. The wrapper takes the
 * duration of the inner action at init, starts and stops it along with itself, and on update hands
 * it ease(t) in place of t. The two macros stamp out one wrapper class per curve, with or without
 * a parameter, and the curves can also be called directly as functions.
 */
#pragma once
// Easing curves, and actions that run an inner action along one of them.
// Every curve maps 0 to 0 and 1 to 1; elastic curves overshoot in between.
// Sequences and repeats only move forward: easing one of them with an overshooting
// curve finishes it at the first overshoot, so ease the single actions instead.

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace eng {

namespace easing {
// The exponential, elastic and bounce curves return exactly 0 or 1 for t at or outside the ends;
// the sine curves do not clamp.
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
// A smaller period gives faster swings; zero or less selects a built-in period.
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float bounceOut(float t);
// t^rate / t^(1/rate) / the two halves joined.
float easeIn(float t, float rate);
// With rate 2, t = 0.25 gives 0.0625 from easeIn and 0.5 from easeOut.
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
} // namespace easing

// Runs `inner` with its progress passed through ease().
class ActionEase : public ActionInterval {
public:
    // The base class is started first, then the inner action on the same target.
    void startWithTarget(Node* target) override;
    // Reaches the inner action only while target_ is set, and does so before the base class stops.
    void stop() override;
    // The result of ease() is passed on unclamped, so the inner action must cope with values
    // outside 0..1 when the curve overshoots.
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    // Fails on a null inner action. The duration is read once here, so later changes to the inner
    // action's duration are not picked up.
    bool initWithAction(ActionInterval* inner);
    virtual float ease(float t) const = 0;
    // Holds a reference, so the inner action lives as long as the wrapper.
    RefPtr<ActionInterval> inner_;
};

// Declares create() and ease() without bodies; the .cpp needs one matching definition for each
// class.
#define ENG_DECLARE_EASE(Name)                                                                     \
    class Name : public ActionEase {                                                               \
    public:                                                                                        \
        static Name* create(ActionInterval* inner);                                                \
        bool init(ActionInterval* inner) { return initWithAction(inner); }                         \
                                                                                                   \
    protected:                                                                                     \
        float ease(float t) const override;                                                        \
    };

// `param` names just the argument of create(); the class stores it as value_, which ease() reads.
#define ENG_DECLARE_EASE_PARAM(Name, param, defaultValue)                                          \
    class Name : public ActionEase {                                                               \
    public:                                                                                        \
        static Name* create(ActionInterval* inner, float param = defaultValue);                    \
        bool init(ActionInterval* inner, float value) {                                            \
            value_ = value;                                                                        \
            return initWithAction(inner);                                                          \
        }                                                                                          \
                                                                                                   \
    protected:                                                                                     \
        float ease(float t) const override;                                                        \
        float value_ = defaultValue;                                                               \
    };

ENG_DECLARE_EASE(EaseExponentialIn)
ENG_DECLARE_EASE(EaseExponentialOut)
ENG_DECLARE_EASE(EaseExponentialInOut)
ENG_DECLARE_EASE(EaseSineIn)
ENG_DECLARE_EASE(EaseSineOut)
ENG_DECLARE_EASE(EaseSineInOut)
ENG_DECLARE_EASE(EaseBounceOut)
ENG_DECLARE_EASE_PARAM(EaseElasticOut, period, 0.3f)
ENG_DECLARE_EASE_PARAM(EaseElasticInOut, period, 0.3f)
ENG_DECLARE_EASE_PARAM(EaseIn, rate, 2.f)
ENG_DECLARE_EASE_PARAM(EaseOut, rate, 2.f)
ENG_DECLARE_EASE_PARAM(EaseInOut, rate, 2.f)

#undef ENG_DECLARE_EASE
#undef ENG_DECLARE_EASE_PARAM

} // namespace eng
