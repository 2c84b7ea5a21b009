/*
 * Computes the visible span of each axis independently from one clamped percentage.
 */
#include "engine/ui/ProgressGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng::progressgeom {

float clampPercentage(float percent) {
    // Tested first, because std::clamp would let not-a-number through.
    if (std::isnan(percent)) {
        return 0.f;
    }
    return std::clamp(percent, 0.f, 100.f);
}

Rect barUnitRect(Vec2 midpoint, Vec2 changeRate, float percent) {
    float alpha = clampPercentage(percent) / 100.f;
    auto axis = [alpha](float mid, float rate, float& lo, float& hi) {
        mid = std::isnan(mid) ? 0.f : std::clamp(mid, 0.f, 1.f);
        rate = std::isnan(rate) ? 0.f : std::clamp(rate, 0.f, 1.f);
        float shown = 1.f - rate * (1.f - alpha);
        // The hidden part is split around mid: at 25% with rate 1 and mid 0.5, lo is 0.375 and hi
        // 0.625.
        lo = mid * (1.f - shown);
        hi = lo + shown;
    };
    float x0, x1, y0, y1;
    axis(midpoint.x, changeRate.x, x0, x1);
    axis(midpoint.y, changeRate.y, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace eng::progressgeom
