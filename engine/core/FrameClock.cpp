/*
 * Turns successive clock readings into frame deltas, each measured from the last finite reading
 * and held within bounds.
 */
#include "engine/core/FrameClock.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

FrameClock::FrameClock(Clock clock, double nominal)
    : clock_(clock ? std::move(clock) : systemClock()),
      nominal_(std::isfinite(nominal) && nominal > 0.0 ? nominal : 1.0 / 60.0) {}

double FrameClock::nextDelta() {
    const double now = clock_();
    // Leaves last_ alone, so the next finite reading covers the gap.
    if (!std::isfinite(now)) {
        return 0.0;
    }
    if (!started_) {
        started_ = true;
        last_ = now;
        return std::min(nominal_, kMaxFrameSeconds);
    }
    const double delta = now - last_;
    // Moves even when the reading went backwards, so timing resumes from the new value.
    last_ = now;
    return std::clamp(delta, 0.0, kMaxFrameSeconds);
}

FrameClock::Clock FrameClock::systemClock() {
    return [] {
        static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    };
}

} // namespace eng
