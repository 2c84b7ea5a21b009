#pragma once
// The part of a progress bar's picture that shows at a given percentage, in unit
// coordinates of the picture (0..1 on each axis, y up).
//
// The bar grows out of `midpoint`. `changeRate` says how much each axis depends on
// the percentage: 1 shows that fraction of the axis, 0 always shows the whole axis.
// A bar filling left to right has midpoint (0, y) and change rate (1, 0).

#include "engine/base/Geometry.h"

namespace eng::progressgeom {

// Percentage clamped to 0..100; not-a-number reads as 0.
float clampPercentage(float percent);

// The visible unit rectangle of a bar-type progress at `percent`. Midpoint and rate
// components are clamped to 0..1.
Rect barUnitRect(Vec2 midpoint, Vec2 changeRate, float percent);

} // namespace eng::progressgeom
