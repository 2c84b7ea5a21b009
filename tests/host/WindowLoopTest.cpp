// The window's frame loop, run in this process on SDL's dummy video driver with an
// injected clock: each frame advances the game by the time that passed.
#include "host/HostOptions.h"

#include "support/TestSupport.h"

#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

TEST(WindowLoop, AWindowFrameThatTakes30MsAdvancesTheGame30Ms) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::lifecycle::resetAll();
    testsupport::TempDir dir;
    host::HostOptions options;
    options.frames = 4;
    options.dataDir = dir.str();
    options.resourcesDir = testsupport::resourcesPath();
    options.frameSize = {120, 160};
    // The frames start at 0, 30, 60 and 90 ms.
    const std::vector<double> starts{0.0, 0.030, 0.060, 0.090};
    std::size_t reading = 0;
    options.windowClock = [&] { return starts[std::min(reading++, starts.size() - 1)]; };
    std::vector<float> steps;
    options.appStart = [&] {
        eng::Director* director = eng::Director::getInstance();
        eng::Scene* scene = eng::Scene::create();
        director->runWithScene(scene);
        director->getScheduler()->scheduleUpdate(scene, [&](float dt) { steps.push_back(dt); });
    };
    ASSERT_EQ(host::runWindowHost(options), 0);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_NEAR(steps[0], 1.0 / 60.0, 1e-6); // the first frame: one animation interval
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_NEAR(steps[i], 0.030, 1e-6) << "frame " << i + 1;
    }
    eng::lifecycle::resetAll();
}

} // namespace
