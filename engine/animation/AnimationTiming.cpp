#include "engine/animation/AnimationTiming.h"

#include <algorithm>
#include <cmath>

namespace eng::animtiming {

int frameIndexAt(std::span<const float> units, int loops, float t) {
    if (units.empty()) {
        return -1;
    }
    double total = 0.0;
    for (float u : units) {
        total += std::max(0.f, u);
    }
    if (total <= 0.0) {
        return -1;
    }
    loops = std::max(loops, 1);
    double progress = std::clamp(static_cast<double>(t), 0.0, 1.0) * loops;
    if (progress >= loops) {
        return static_cast<int>(units.size()) - 1;
    }
    // Position inside the current loop, in delay units. A small slack keeps a
    // frame boundary reached by summed frame times from showing the frame before.
    double inLoop = (progress - std::floor(progress)) * total + 1e-6;
    double start = 0.0;
    for (size_t i = 0; i < units.size(); ++i) {
        start += std::max(0.f, units[i]);
        if (inLoop < start) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(units.size()) - 1;
}

} // namespace eng::animtiming
