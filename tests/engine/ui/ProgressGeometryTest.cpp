/*
 * Checks barUnitRect, which turns a midpoint, a change rate and a percentage into the filled part
 * of a unit square. Each row of one table is a call and the rectangle it must give.
 */
#include "engine/ui/ProgressGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using eng::Rect;
using eng::Vec2;
using eng::progressgeom::barUnitRect;

void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-5f);
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-5f);
    EXPECT_NEAR(got.size.width, want.size.width, 1e-5f);
    EXPECT_NEAR(got.size.height, want.size.height, 1e-5f);
}

TEST(ProgressGeometry, BarShapes) {
    // NaN fails every ordered comparison, so a clamp made of plain comparisons can let it through;
    // its row demands an empty bar.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // On an axis with rate 1 the size is the percentage and the origin is mid * (1 - size): from
    // the right at 25%, 1 * (1 - 0.25) = 0.75. An axis with rate 0 stays full.
    struct Case {
        const char* what;
        Vec2 mid, rate;
        float percent;
        Rect want;
    } cases[] = {
        {"left to right, empty", {0, 0}, {1, 0}, 0.f, {0, 0, 0, 1}},
        {"left to right, 30%", {0, 0}, {1, 0}, 30.f, {0, 0, 0.3f, 1}},
        {"left to right, full", {0, 0.5f}, {1, 0}, 100.f, {0, 0, 1, 1}},
        {"right to left", {1, 0}, {1, 0}, 25.f, {0.75f, 0, 0.25f, 1}},
        {"bottom to top", {0, 0}, {0, 1}, 40.f, {0, 0, 1, 0.4f}},
        {"from the centre", {0.5f, 0.5f}, {1, 1}, 50.f, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"over 100 clamps", {0, 0}, {1, 0}, 250.f, {0, 0, 1, 1}},
        {"below 0 clamps", {0, 0}, {1, 0}, -3.f, {0, 0, 0, 1}},
        {"not a number is empty", {0, 0}, {1, 0}, nan, {0, 0, 0, 1}},
        {"rate out of range clamps", {0, 0}, {4, -1}, 50.f, {0, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRect(barUnitRect(c.mid, c.rate, c.percent), c.want);
    }
}

} // namespace
