/*
 * Turns linear progress into curved progress and feeds it to a wrapped action. The functions in
 * easing are plain formulas on t without any state. ActionEase passes start, stop and progress on
 * to its inner action, and the generated classes supply ease(), which picks one formula. A new
 * curve therefore needs a function here, a declaration in the header and a matching macro line at
 * the end.
 */
#include "engine/actions/Easing.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace easing {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

float exponentialIn(float t) {
    // The power is about 0.001 at t = 0, not 0, so both ends are pinned to exact values.
    return t <= 0.f ? 0.f : (t >= 1.f ? 1.f : std::pow(2.f, 10.f * (t - 1.f)));
}

float exponentialOut(float t) {
    return t >= 1.f ? 1.f : (t <= 0.f ? 0.f : 1.f - std::pow(2.f, -10.f * t));
}

float exponentialInOut(float t) {
    if (t <= 0.f || t >= 1.f) {
        return t <= 0.f ? 0.f : 1.f;
    }
    if (t < 0.5f) {
        // Each half is an exponential squeezed into half the time and half the range: t = 0.25
        // gives 0.5 * 2^-5, about 0.016, and t = 0.75 gives about 0.984.
        return 0.5f * std::pow(2.f, 10.f * (2.f * t - 1.f));
    }
    return 0.5f * (2.f - std::pow(2.f, -10.f * (2.f * t - 1.f)));
}

float sineIn(float t) {
    return 1.f - std::cos(t * kPi / 2.f);
}

float sineOut(float t) {
    return std::sin(t * kPi / 2.f);
}

float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.f);
}

float elasticOut(float t, float period) {
    if (t <= 0.f || t >= 1.f) {
        return t <= 0.f ? 0.f : 1.f;
    }
    if (period <= 0.f) {
        period = 0.3f;
    }
    // The quarter-period shift makes the sine -1 at t = 0, so the curve starts from 0 once 1 is
    // added. With period 0.3, t = 0.15 gives 1 + 2^-1.5, about 1.35.
    const float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) + 1.f;
}

float elasticInOut(float t, float period) {
    if (t <= 0.f || t >= 1.f) {
        return t <= 0.f ? 0.f : 1.f;
    }
    if (period <= 0.f) {
        period = 0.3f * 1.5f;
    }
    const float s = period / 4.f;
    // u runs from -1 to 1. The wave grows until the middle and dies away after it, and both
    // branches give 0.5 at u = 0, so they join without a jump.
    const float u = 2.f * t - 1.f;
    const float wave = std::sin((u - s) * 2.f * kPi / period);
    if (u < 0.f) {
        return -0.5f * std::pow(2.f, 10.f * u) * wave;
    }
    return 0.5f * std::pow(2.f, -10.f * u) * wave + 1.f;
}

float bounceOut(float t) {
    if (t <= 0.f || t >= 1.f) {
        return t <= 0.f ? 0.f : 1.f;
    }
    // k is 2.75 squared, so the first arc reaches 1 at t = 1 / 2.75. Later arcs measure t from
    // their own lowest point: the second is 0.75 there and 0.75 + 0.25 = 1 at its edges.
    constexpr float k = 7.5625f;
    if (t < 1.f / 2.75f) {
        return k * t * t;
    }
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float easeIn(float t, float rate) {
    return t <= 0.f ? 0.f : std::pow(t, rate);
}

float easeOut(float t, float rate) {
    // Avoids dividing by zero below; a rate of 0 means linear progress.
    if (rate == 0.f) {
        return t;
    }
    return t <= 0.f ? 0.f : std::pow(t, 1.f / rate);
}

float easeInOut(float t, float rate) {
    const float u = 2.f * t;
    if (u < 1.f) {
        return 0.5f * easeIn(u, rate);
    }
    // The second half is the first one turned around: with rate 2, t = 0.25 gives 0.125 and t =
    // 0.75 gives 0.875.
    return 1.f - 0.5f * easeIn(2.f - u, rate);
}

} // namespace easing

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) {
        return false;
    }
    inner_ = inner;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (target_) {
        inner_->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(ease(t));
}

#define ENG_DEFINE_EASE(Name, expr)                                                                \
    Name* Name::create(ActionInterval* inner) {                                                    \
        return createAutoreleased<Name>(inner);                                                    \
    }                                                                                              \
    float Name::ease(float t) const {                                                              \
        return expr;                                                                               \
    }

#define ENG_DEFINE_EASE_PARAM(Name, expr)                                                          \
    Name* Name::create(ActionInterval* inner, float value) {                                       \
        return createAutoreleased<Name>(inner, value);                                             \
    }                                                                                              \
    float Name::ease(float t) const {                                                              \
        return expr;                                                                               \
    }

ENG_DEFINE_EASE(EaseExponentialIn, easing::exponentialIn(t))
ENG_DEFINE_EASE(EaseExponentialOut, easing::exponentialOut(t))
ENG_DEFINE_EASE(EaseExponentialInOut, easing::exponentialInOut(t))
ENG_DEFINE_EASE(EaseSineIn, easing::sineIn(t))
ENG_DEFINE_EASE(EaseSineOut, easing::sineOut(t))
ENG_DEFINE_EASE(EaseSineInOut, easing::sineInOut(t))
ENG_DEFINE_EASE(EaseBounceOut, easing::bounceOut(t))
ENG_DEFINE_EASE_PARAM(EaseElasticOut, easing::elasticOut(t, value_))
ENG_DEFINE_EASE_PARAM(EaseElasticInOut, easing::elasticInOut(t, value_))
ENG_DEFINE_EASE_PARAM(EaseIn, easing::easeIn(t, value_))
ENG_DEFINE_EASE_PARAM(EaseOut, easing::easeOut(t, value_))
ENG_DEFINE_EASE_PARAM(EaseInOut, easing::easeInOut(t, value_))

} // namespace eng
