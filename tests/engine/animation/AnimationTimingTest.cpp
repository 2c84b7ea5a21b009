/*
 * Checks the pure function that turns progress through an animation into a picture index. Progress
 * runs from 0 to 1 over all loops together, and pictures share a loop in proportion to their delay
 * units.
 */
#include "engine/animation/AnimationTiming.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eng::animtiming::frameIndexAt;

TEST(AnimationTiming, FramesFollowTheirDelayUnits) {
    // The total is 4 units, so the pictures change at 0.25 and 0.75 of a loop. With 2 loops, 0.625
    // is 1.25 loops, or 0.25 into the second: picture 1. Progress outside 0 to 1 is held at the
    // ends, and loop counts below 1 act as 1.
    std::vector<float> units = {1.f, 2.f, 1.f}; // frame 1 shows twice as long
    struct Case {
        float t;
        int loops;
        int frame;
    } cases[] = {
        {0.f, 1, 0},   {0.24f, 1, 0}, {0.25f, 1, 1}, {0.74f, 1, 1}, {0.75f, 1, 2},
        {1.f, 1, 2},   {1.5f, 1, 2},  {-1.f, 1, 0},  {0.5f, 2, 0},  {0.625f, 2, 1},
        {0.99f, 2, 2}, {1.f, 2, 2},   {0.f, 0, 0},   {0.3f, -4, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameIndexAt(units, c.loops, c.t), c.frame)
            << "t=" << c.t << " loops=" << c.loops;
    }
}

TEST(AnimationTiming, NothingToShow) {
    EXPECT_EQ(frameIndexAt({}, 1, 0.5f), -1);
    // Units that add up to zero leave nothing to divide by, so the answer is -1 as for an empty
    // list.
    std::vector<float> zeros = {0.f, 0.f};
    EXPECT_EQ(frameIndexAt(zeros, 1, 0.5f), -1);
}

TEST(AnimationTiming, SummedFrameTimesLandOnTheirFrame) {
    // Four frames of 0.1 s at 1/60 s steps: after 6 steps (0.1 s) frame 1 shows.
    std::vector<float> units(4, 1.f);
    // Adding 1/60 six times in floats may miss 0.1 by a rounding error, yet the quotient must
    // still count as 0.25.
    float elapsed = 0.f;
    for (int i = 0; i < 6; ++i) {
        elapsed += 1.f / 60.f;
    }
    EXPECT_EQ(frameIndexAt(units, 1, elapsed / 0.4f), 1);
}

} // namespace
