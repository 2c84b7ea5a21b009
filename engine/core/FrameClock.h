#pragma once
// The clock of a real-time frame loop (the desktop window): each frame advances the
// game by the time that really passed since the previous frame, so a slow frame does
// not slow the game down (the physics world turns the time into whole 1/60 s steps,
// at most four a frame).
//
// The clock is injected: a function giving monotonic seconds (the window uses SDL's
// performance counter; tests pass their own). The first frame advances by the
// nominal interval; a reading that goes backwards gives 0; a stall (a dragged window,
// a debugger) advances by at most kMaxFrameSeconds, so the game never leaps.
// Headless runs do not use this: they step exact 1/60 s frames.

#include <functional>

namespace eng {

class FrameClock {
public:
    using Clock = std::function<double()>;
    static constexpr double kMaxFrameSeconds = 0.25;

    // `nominal`: the first frame's delta (the director's animation interval).
    FrameClock(Clock clock, double nominal);

    // Seconds since the previous call, in [0, kMaxFrameSeconds].
    double nextDelta();
    // The last reading of the clock.
    double lastReading() const { return last_; }
    // SDL's performance counter in seconds.
    static Clock systemClock();

private:
    Clock clock_;
    double nominal_;
    double last_ = 0.0;
    bool started_ = false;
};

} // namespace eng
