#pragma once
// Which frame of a frame animation shows at a given moment. Each frame lasts a
// number of delay units; one pass through the frames is a loop, and an animation
// plays `loops` passes back to back.

#include <span>

namespace eng::animtiming {

// The frame index showing at progress t (0 = start, 1 = end of the last loop) of
// an animation whose frames last `units` delay units each. Progress outside 0..1 is
// clamped; t = 1 shows the last frame. -1 when there are no frames or no time
// (all units zero). `loops` below 1 counts as 1.
int frameIndexAt(std::span<const float> units, int loops, float t);

} // namespace eng::animtiming
