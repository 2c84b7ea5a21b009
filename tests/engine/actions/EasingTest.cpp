/*
 * Checks the easing curves as plain functions of progress from 0 to 1. A table compares each curve
 * with a known value inside the range and requires it to start at 0 and end at 1. Two further
 * tests look at the shape: the elastic curve must swing around 1, while the others listed must
 * never fall.
 */
#include "engine/actions/Easing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace eng;

struct EaseCase {
    std::string name;
    // Holds plain functions as well as lambdas that fix a period or a rate.
    std::function<float(float)> f;
    float mid;         // a point inside (0, 1)
    float expectedMid; // the curve's value there
};

class EasingTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EasingTable, EndPointsAndShape) {
    const EaseCase& c = GetParam();
    EXPECT_FLOAT_EQ(c.f(0.f), 0.f) << c.name;
    EXPECT_FLOAT_EQ(c.f(1.f), 1.f) << c.name;
    EXPECT_NEAR(c.f(c.mid), c.expectedMid, 1e-4f) << c.name;
}

// The values can be worked out by hand: 0.03125 is 2 to the power -5, 0.7071 is the sine of 45
// degrees, and 0.3715 is 0.5 to the power 1/0.7.
INSTANTIATE_TEST_SUITE_P(
    Table, EasingTable,
    ::testing::Values(
        // Exponential: slow start / fast start; the in-out meets at the centre.
        EaseCase{"expoIn", easing::exponentialIn, 0.5f, 0.03125f},
        EaseCase{"expoOut", easing::exponentialOut, 0.5f, 0.96875f},
        EaseCase{"expoInOut", easing::exponentialInOut, 0.25f, 0.015625f},
        EaseCase{"expoInOutCentre", easing::exponentialInOut, 0.5f, 0.5f},
        EaseCase{"sineOut", easing::sineOut, 0.5f, 0.70710678f},
        // Elastic out overshoots 1 early on (period 0.3: peak near t = 0.15).
        EaseCase{"elasticOut", [](float t) { return easing::elasticOut(t, 0.3f); }, 0.15f,
                 1.f + 0.35355339f},
        EaseCase{"elasticOutP04", [](float t) { return easing::elasticOut(t, 0.4f); }, 0.1f, 1.f},
        EaseCase{"elasticInOut", [](float t) { return easing::elasticInOut(t, 0.4f); }, 0.5f,
                 1.f - 0.5f},
        EaseCase{"bounceOut", easing::bounceOut, 1.f / 2.75f, 1.f},
        EaseCase{"bounceOutSecond", easing::bounceOut, 1.5f / 2.75f, 0.75f},
        EaseCase{"easeOutRate2", [](float t) { return easing::easeOut(t, 2.f); }, 0.25f, 0.5f},
        EaseCase{"easeOutRate07", [](float t) { return easing::easeOut(t, 0.7f); }, 0.5f, 0.37150f},
        EaseCase{"easeInRate2", [](float t) { return easing::easeIn(t, 2.f); }, 0.5f, 0.25f}),
    [](const auto& info) { return info.param.name; });

TEST(Easing, ElasticOutWobblesAroundOneAndSettles) {
    bool above = false, below = false;
    for (int i = 1; i < 100; ++i) {
        float v = easing::elasticOut(i / 100.f, 0.3f);
        above |= v > 1.f;
        // The curve climbs from 0, so early values below 1 mean nothing. Only dips after 0.20
        // count as a swing.
        below |= i > 20 && v < 1.f;
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
    EXPECT_NEAR(easing::elasticOut(0.99f, 0.3f), 1.f, 0.01f);
}

TEST(Easing, MonotonicCurvesNeverGoBack) {
    // All four share one function type, which this list needs.
    for (auto f : {easing::exponentialIn, easing::exponentialOut, easing::exponentialInOut,
                   easing::sineOut}) {
        float last = 0.f;
        for (int i = 1; i <= 100; ++i) {
            float v = f(i / 100.f);
            // Equal neighbours are allowed; only a fall is an error.
            EXPECT_GE(v, last);
            last = v;
        }
    }
}

} // namespace
