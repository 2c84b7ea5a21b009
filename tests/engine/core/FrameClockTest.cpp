// The desktop window's frame loop runs the game at real time: each frame advances it
// by the time that passed, read from an injected clock.
#include "engine/core/FrameClock.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace eng;

class FrameClockTest : public testsupport::EngineTest {};

// A clock that reads the times it is given, one per frame.
FrameClock::Clock readings(std::vector<double> times) {
    return [times = std::move(times), at = std::size_t{0}]() mutable {
        return times[std::min(at++, times.size() - 1)];
    };
}

TEST_F(FrameClockTest, AWindowFrameOf30MsAdvancesTheGame30Ms) {
    Director* d = Director::getInstance();
    PhysicsScene* scene = PhysicsScene::create();
    double gameTime = 0.0;
    d->getScheduler()->scheduleUpdate(scene, [&](float dt) { gameTime += dt; });
    d->runWithScene(scene);
    const auto* world = static_cast<PhysicsWorld*>(scene->getPhysicsWorld());

    // Frames start at 0, 0.030, 0.060 and 0.090 s: the first advances by the nominal
    // 1/60 s, every later one by the 30 ms that passed.
    FrameClock clock(readings({0.0, 0.030, 0.060, 0.090}), 1.0 / 60.0);
    d->mainLoop(clock.nextDelta());
    EXPECT_NEAR(gameTime, 1.0 / 60.0, 1e-6);
    EXPECT_EQ(world->getStepCount(), 1u);
    d->mainLoop(clock.nextDelta());
    EXPECT_NEAR(gameTime, 1.0 / 60.0 + 0.030, 1e-6);
    d->mainLoop(clock.nextDelta());
    d->mainLoop(clock.nextDelta());
    EXPECT_NEAR(gameTime, 1.0 / 60.0 + 0.090, 1e-6);
    // 106.7 ms of game time is six whole 1/60 s physics steps.
    EXPECT_EQ(world->getStepCount(), 6u);
}

TEST_F(FrameClockTest, StallsAndClocksGoingBackDoNotMakeTheGameLeap) {
    FrameClock clock(readings({10.0, 13.0, 12.0, 12.1}), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(clock.nextDelta(), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(clock.nextDelta(), FrameClock::kMaxFrameSeconds); // a 3 s stall
    EXPECT_DOUBLE_EQ(clock.nextDelta(), 0.0);                          // back in time
    EXPECT_NEAR(clock.nextDelta(), 0.1, 1e-9);                         // and on again
}

} // namespace
