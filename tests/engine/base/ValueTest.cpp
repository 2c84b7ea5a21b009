/*
 * Checks how a Value holding a double, string or bool converts to int64, int and float at and
 * beyond the limits of those types.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using eng::Value;

// Numbers read from files can be anything: conversions saturate instead of wrapping
// or invoking undefined casts.
TEST(Value, NumbersConvertWithinTheTargetRange) {
    struct Case {
        Value value;
        long long int64;
        int int32;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 3e9 fits in 64 bits but exceeds INT_MAX, so just the int column saturates. Fractions are cut
    // towards zero, and NaN becomes 0.
    const Case cases[] = {
        {Value(2.9), 2, 2},
        {Value(-2.9), -2, -2},
        {Value(3e9), 3000000000LL, INT_MAX},
        {Value(-3e9), -3000000000LL, INT_MIN},
        {Value(1e300), LLONG_MAX, INT_MAX},
        {Value(-1e300), LLONG_MIN, INT_MIN},
        {Value(nan), 0, 0},
        {Value(std::string("99999999999999999999")), LLONG_MAX, INT_MAX},
        {Value(std::string("-12")), -12, -12},
        {Value(true), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.asString());
        EXPECT_EQ(c.value.asInt64(), c.int64);
        EXPECT_EQ(c.value.asInt(), c.int32);
    }
    // 1e300 is beyond the largest float, about 3.4e38, so it becomes infinity.
    EXPECT_EQ(Value(1e300).asFloat(), HUGE_VALF);
    EXPECT_EQ(Value(-1e300).asFloat(), -HUGE_VALF);
    EXPECT_FLOAT_EQ(Value(0.25).asFloat(), 0.25f);
}

} // namespace
