// The frame-time report: percentiles exact to a microsecond over the frames of a run,
// and the director timing its frames only while it has a FrameStats.
#include "engine/core/FrameStats.h"
#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::FrameStats;

TEST(FrameStatsTest, PercentilesAndTheMaximumOfARun) {
    struct Case {
        const char* name;
        std::vector<double> logicMs;
        double p50, p99, max;
    };
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) {
        hundred.push_back(i * 0.01); // 0.01 .. 1.00 ms
    }
    for (const Case& c : {
             Case{"no frames", {}, 0.0, 0.0, 0.0},
             Case{"one frame", {0.25}, 0.25, 0.25, 0.25},
             Case{"a hundred frames", hundred, 0.50, 0.99, 1.00},
             Case{"a spike longer than the counted range keeps its maximum",
                  {0.1, 0.1, 0.1, 250.0},
                  0.1,
                  100.0,
                  250.0},
             Case{"a clock that steps back counts as no time", {-3.0, 0.002}, 0.0, 0.002, 0.002},
         }) {
        FrameStats stats;
        for (double ms : c.logicMs) {
            stats.addFrame(ms / 1000.0, 0.0);
        }
        EXPECT_EQ(stats.frames(), c.logicMs.size()) << c.name;
        EXPECT_NEAR(stats.logic().p50, c.p50, 1e-9) << c.name;
        EXPECT_NEAR(stats.logic().p99, c.p99, 1e-9) << c.name;
        EXPECT_NEAR(stats.logic().max, c.max, 1e-6) << c.name;
        EXPECT_EQ(stats.drawing().max, 0.0) << c.name;
    }
}

TEST(FrameStatsTest, TheReportIsOneJsonLine) {
    FrameStats stats;
    stats.addFrame(0.000120, 0.004);
    stats.addFrame(0.000130, 0.005, 0, 0.000250); // it waited 0.25 ms for a save
    EXPECT_EQ(stats.toJson(), "{\"frames\": 2, \"logic_ms\": {\"p50\": 0.120, \"p99\": 0.130, "
                              "\"max\": 0.130}, \"draw_ms\": {\"p50\": 4.000, \"p99\": 5.000, "
                              "\"max\": 5.000}, \"save_wait_ms\": {\"p50\": 0.000, \"p99\": "
                              "0.250, \"max\": 0.250}, \"memcpy_floor_ms\": 0.0000, \"slowest\": "
                              "[{\"frame\": 2, \"logic_ms\": 0.130, \"draw_ms\": 5.000, "
                              "\"save_wait_ms\": 0.250}, "
                              "{\"frame\": 1, \"logic_ms\": 0.120, \"draw_ms\": 4.000, "
                              "\"save_wait_ms\": 0.000}]}");
    stats.clear();
    EXPECT_EQ(stats.frames(), 0u);
}

TEST(FrameStatsTest, TheSlowestFramesAreKeptWithTheirNumbers) {
    FrameStats stats;
    // Frame k takes (k mod 7) tenths of a millisecond plus k nanoseconds, so no two tie.
    for (uint64_t k = 1; k <= 100; ++k) {
        stats.addFrame(static_cast<double>(k % 7) * 1e-4 + static_cast<double>(k) * 1e-9, 0.0,
                       1000 + k);
    }
    const std::vector<FrameStats::SlowFrame> slow = stats.slowest();
    // The eight frames with k mod 7 == 6, the latest (longest) first.
    const std::vector<uint64_t> expected{1097, 1090, 1083, 1076, 1069, 1062, 1055, 1048};
    ASSERT_EQ(slow.size(), expected.size());
    for (std::size_t i = 0; i < slow.size(); ++i) {
        EXPECT_EQ(slow[i].frame, expected[i]) << i;
        EXPECT_NEAR(slow[i].logicMs, 0.6, 1e-3) << i;
    }
    stats.clear();
    EXPECT_TRUE(stats.slowest().empty());
}

TEST(FrameStatsTest, TheDirectorTimesEachFrameWhileItHasStats) {
    eng::lifecycle::resetAll();
    eng::Director* director = eng::Director::getInstance();
    eng::NullRenderer renderer;
    director->setRenderer(&renderer);
    director->runWithScene(eng::Scene::create());
    FrameStats stats;
    director->mainLoop(1.0 / 60.0); // not timed
    director->setFrameStats(&stats);
    for (int i = 0; i < 5; ++i) {
        director->mainLoop(1.0 / 60.0);
    }
    director->stopAnimation(); // a frame that does not run is not counted
    director->mainLoop(1.0 / 60.0);
    director->startAnimation();
    director->setFrameStats(nullptr);
    director->mainLoop(1.0 / 60.0);
    EXPECT_EQ(stats.frames(), 5u);
    EXPECT_EQ(renderer.framesBegun(), 7);
    EXPECT_GE(stats.logic().max, 0.0);
    // The slowest frames carry the director's frame numbers: the timed ones, 2 to 6.
    ASSERT_EQ(stats.slowest().size(), 5u);
    for (const FrameStats::SlowFrame& f : stats.slowest()) {
        EXPECT_GE(f.frame, 2u);
        EXPECT_LE(f.frame, 6u);
    }
    director->setRenderer(nullptr);
    eng::lifecycle::resetAll();
}

} // namespace
