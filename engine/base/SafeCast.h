#pragma once
// Float to int without undefined behaviour: the value truncated toward zero, a value
// beyond the range of int brought to its nearest end, NaN read as 0.

#include <climits>
#include <cmath>

namespace eng {

inline int saturatingInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

} // namespace eng
