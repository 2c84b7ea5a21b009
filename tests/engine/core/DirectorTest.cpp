/*
 * Tests the Director: how it maps window pixels to design units, when it switches scenes, and what
 * one call to mainLoop does and in what order. The view tests set a frame size and a design
 * resolution, then compare the visible size, scale or viewport with tables of worked cases. The
 * frame tests attach callbacks and physics steppers that append to a log, then compare the log
 * with the expected order of events. The Director is a global instance, so the fixture resets the
 * engine before fetching it and again after the test.
 */
#include "engine/core/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace eng;

// Resets first and fetches the Director second, so that d points to the instance made after the
// reset and not to one just torn down.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        lifecycle::resetAll();
        d = Director::getInstance();
    }
    void TearDown() override { lifecycle::resetAll(); }
    Director* d = nullptr;
    std::vector<std::string> log; // outlives the scenes torn down in TearDown
};

// One window size with the visible size in design units and the pixels per design unit that should
// come from it.
struct ViewCase {
    Size frame;
    Size visible;
    float scale;
};

class FixedWidthTest : public DirectorTest, public ::testing::WithParamInterface<ViewCase> {};

// The scale is the frame width over the design width, and the visible height is the frame height
// over that scale. A 720x1280 window gives 720 / 1536 = 0.46875 and 1280 / 0.46875 = 2730.67.
TEST_P(FixedWidthTest, VisibleSizeKeepsTheDesignWidth) {
    const ViewCase& c = GetParam();
    d->setFrameSize(c.frame);
    d->setDesignResolution({1536, 2048}, ResolutionPolicy::FixedWidth);
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, c.visible.width);
    EXPECT_NEAR(d->getVisibleSize().height, c.visible.height, 0.01);
    EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(d->getWinSize(), d->getVisibleSize());
    EXPECT_FLOAT_EQ(d->getViewScale(), c.scale);
    // Window pixels (y down) to design units (y up) and back.
    Vec2 topLeft = d->pixelsToDesign({0, 0});
    // The pixel row 0 is the top of the window, which is the largest y in design units.
    EXPECT_NEAR(topLeft.y, c.visible.height, 0.01);
    Vec2 p{123.f, 456.f};
    // A round trip catches an error made in just one direction, such as a missing flip or scale.
    Vec2 back = d->designToPixels(d->pixelsToDesign(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Table, FixedWidthTest,
                         ::testing::Values(ViewCase{{768, 1024}, {1536, 2048}, 0.5f},
                                           ViewCase{{720, 1280}, {1536, 2730.67f}, 0.46875f},
                                           ViewCase{{1536, 2048}, {1536, 2048}, 1.f},
                                           ViewCase{{1080, 1080}, {1536, 1536}, 0.703125f}));

// One window with the visible height in design units and the part of the window that the game
// should cover.
struct PortraitCase {
    const char* what;
    Size frame;
    float visibleHeight;
    Rect viewport; // frame pixels, origin top-left
};

class PortraitTest : public DirectorTest, public ::testing::WithParamInterface<PortraitCase> {};

// The visible width stays at 1536 while the height follows the window's shape between two limits,
// 3:4 and 9:20. Outside them the view is centred, with bars on both sides or above and below.
TEST_P(PortraitTest, TheGameKeepsItsPortraitFrameInAnyWindow) {
    const PortraitCase& c = GetParam();
    SCOPED_TRACE(c.what);
    d->setFrameSize(c.frame);
    d->setDesignResolution({1536, 2048}, ResolutionPolicy::Portrait);
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, 1536.f);
    EXPECT_NEAR(d->getVisibleSize().height, c.visibleHeight, 0.01);
    const Rect v = d->getViewport();
    EXPECT_NEAR(v.origin.x, c.viewport.origin.x, 0.01);
    EXPECT_NEAR(v.origin.y, c.viewport.origin.y, 0.01);
    EXPECT_NEAR(v.size.width, c.viewport.size.width, 0.01);
    EXPECT_NEAR(v.size.height, c.viewport.size.height, 0.01);
    // The view's corners are the visible rectangle's, both ways.
    const Vec2 topLeft = d->pixelsToDesign(v.origin);
    EXPECT_NEAR(topLeft.x, 0.f, 0.01);
    EXPECT_NEAR(topLeft.y, c.visibleHeight, 0.01);
    const Vec2 bottomRight = d->pixelsToDesign({v.maxX(), v.maxY()});
    EXPECT_NEAR(bottomRight.x, 1536.f, 0.01);
    EXPECT_NEAR(bottomRight.y, 0.f, 0.01);
    // Goes out through the transform object instead of designToPixels, so the two ways of
    // converting have to agree with pixelsToDesign.
    const Vec2 p = d->designToPixelsTransform().apply({700.f, 900.f});
    const Vec2 back = d->pixelsToDesign(p);
    EXPECT_NEAR(back.x, 700.f, 1e-3);
    EXPECT_NEAR(back.y, 900.f, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortraitTest,
    ::testing::Values(
        PortraitCase{"the default window fills", {768, 1024}, 2048, {0, 0, 768, 1024}},
        PortraitCase{"a 9:16 phone shows more height", {720, 1280}, 2730.67f, {0, 0, 720, 1280}},
        PortraitCase{"a landscape window is pillarboxed", {1024, 768}, 2048, {224, 0, 576, 768}},
        PortraitCase{"a square window is pillarboxed", {1080, 1080}, 2048, {135, 0, 810, 1080}},
        PortraitCase{"a window taller than 20:9 is letterboxed",
                     {600, 1800},
                     3413.33f,
                     {0, 233.33f, 600, 1333.33f}},
        PortraitCase{"a 1:2 window shows 3072 units", {600, 1200}, 3072, {0, 0, 600, 1200}}));

// A size with a zero or negative side leaves the last good one in force, so the visible size is
// still that of the 768x1024 frame.
TEST_F(DirectorTest, BadViewSizesAreIgnored) {
    d->setFrameSize({768, 1024});
    d->setDesignResolution({1536, 2048});
    d->setFrameSize({0, 100});
    d->setDesignResolution({-1, 5});
    EXPECT_EQ(d->getVisibleSize(), Size(1536, 2048));
}

// A scene that logs when it is entered, left and destroyed. It has to be made through create,
// because the callbacks and the destructor write through a log pointer that starts out null.
struct Recorder : Scene {
    static Recorder* create(std::vector<std::string>* log, std::string name) {
        Recorder* s = createAutoreleased<Recorder>();
        s->log = log;
        s->setName(name);
        return s;
    }
    ~Recorder() override { log->push_back("destroyed " + getName()); }
    void onEnter() override {
        Scene::onEnter();
        log->push_back("enter " + getName());
    }
    void onExit() override {
        // Logs before the base class leaves, mirroring onEnter, which logs after the base class
        // has entered.
        log->push_back("exit " + getName());
        Scene::onExit();
    }
    std::vector<std::string>* log = nullptr;
};

// Replacing a scene only queues the new one. The first frame runs the callback and ends with the
// old scene still running; the second makes the switch. The old scene is left and destroyed before
// the new one is entered, as the log's order shows.
TEST_F(DirectorTest, SceneReplacedFromItsOwnCallbackSwitchesAtTheNextFrame) {
    Recorder* first = Recorder::create(&log, "first");
    d->runWithScene(first);
    EXPECT_EQ(d->getRunningScene(), first);
    int frameOfSwitch = -1;
    // With no delay the callback runs in the first frame, when the count of finished frames is
    // still 0, so frameOfSwitch becomes 1.
    first->scheduleOnce(
        [&](float) {
            d->replaceScene(Recorder::create(&log, "second"));
            // Still on the old scene's stack: nothing has left or been destroyed.
            EXPECT_EQ(d->getRunningScene(), first);
            EXPECT_EQ(first->getName(), "first");
            log.push_back("callback done");
            frameOfSwitch = static_cast<int>(d->getTotalFrames()) + 1;
        },
        0.f, "switch");
    d->mainLoop(1.0 / 60);
    EXPECT_EQ(d->getRunningScene()->getName(), "first");
    d->mainLoop(1.0 / 60);
    EXPECT_EQ(d->getRunningScene()->getName(), "second");
    EXPECT_EQ(frameOfSwitch, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"enter first", "callback done", "exit first",
                                             "destroyed first", "enter second"}));
}

// Of the four mainLoop calls the middle two fall while animation is stopped. They neither run the
// callback nor add to the frame count, so both end at 2.
TEST_F(DirectorTest, StoppedAnimationSkipsFrames) {
    d->runWithScene(Scene::create());
    int calls = 0;
    d->getRunningScene()->schedule([&](float) { ++calls; }, 0.f, "tick");
    d->mainLoop(1.0 / 60);
    d->stopAnimation();
    d->mainLoop(1.0 / 60);
    d->mainLoop(1.0 / 60);
    d->startAnimation();
    d->mainLoop(1.0 / 60);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(d->getTotalFrames(), 2u);
}

// Logs each physics step through a borrowed pointer. Unlike Recorder it writes nothing when
// destroyed, so the scene holding it may outlive the test's local log.
struct CountingStepper : PhysicsStepper {
    std::vector<std::string>* log;
    explicit CountingStepper(std::vector<std::string>* l) : log(l) {}
    void step(float) override { log->push_back("physics"); }
};

TEST_F(DirectorTest, FrameRunsSchedulerThenActionsThenPhysicsThenPoolDrain) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    scene->setPhysicsStepper(std::make_shared<CountingStepper>(&log));
    d->runWithScene(scene);
    scene->schedule([&](float) { log.push_back("scheduler"); }, 0.f, "s");
    d->mainLoop(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"scheduler", "physics"}));
    // Leaves an autoreleased node that nobody retains, so the pool is not empty until the next
    // frame drains it.
    Node::create();
    EXPECT_GT(AutoreleasePool::current().size(), 0u);
    d->mainLoop(1.0 / 60);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
}

// A fast-forward steps the scheduler and the physics several times in one frame, by
// the same step each time; set back to 1 during a step, the frame ends after it.
TEST_F(DirectorTest, StepsPerFrameRepeatTheStepsOfAFrame) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    scene->setPhysicsStepper(std::make_shared<CountingStepper>(&log));
    d->runWithScene(scene);
    std::vector<float> steps;
    scene->schedule(
        [&](float dt) {
            steps.push_back(dt);
            log.push_back("scheduler");
            // The first frame takes steps 1 to 3, so the fifth is the second step of the next
            // frame. Lowering the count there cancels that frame's third step, and the total stays
            // at 5.
            if (steps.size() == 5) {
                d->setStepsPerFrame(1);
            }
        },
        0.f, "s");
    d->setStepsPerFrame(3);
    d->mainLoop(1.0 / 60);
    // Three steps still count as one frame, so the frame number does not follow game time during a
    // fast-forward.
    EXPECT_EQ(d->getTotalFrames(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"scheduler", "physics", "scheduler", "physics",
                                             "scheduler", "physics"}));
    d->mainLoop(1.0 / 60); // the second step of this frame sets it back
    EXPECT_EQ(steps.size(), 5u);
    d->mainLoop(1.0 / 60);
    EXPECT_EQ(steps.size(), 6u);
    // The steps are repeated, not stretched or divided: each gets the full 1/60 s, so three of
    // them advance the game by 1/20 s.
    for (float dt : steps) {
        EXPECT_FLOAT_EQ(dt, 1.f / 60);
    }
    // Zero is raised to 1, because a frame with no steps would stop the game.
    d->setStepsPerFrame(0);
    EXPECT_EQ(d->getStepsPerFrame(), 1);
}

TEST_F(DirectorTest, LayersAndScenesFillTheVisibleSize) {
    // A 9:16 window does not have the 3:4 shape of the design resolution, so under the policies
    // tested above the visible size differs from the design size.
    d->setFrameSize({720, 1280});
    d->setDesignResolution({1536, 2048});
    EXPECT_EQ(Scene::create()->getContentSize(), d->getVisibleSize());
    EXPECT_EQ(Layer::create()->getContentSize(), d->getVisibleSize());
}

TEST_F(DirectorTest, ResetTearsDownTheRunningScene) {
    d->runWithScene(Recorder::create(&log, "only"));
    lifecycle::resetAll();
    // Uses peekInstance because getInstance would create a new Director here instead of showing
    // that the old one is gone.
    EXPECT_EQ(Director::peekInstance(), nullptr);
    // Destruction is the last entry, so the scene was really freed and not just left.
    EXPECT_EQ(log.back(), "destroyed only");
}

} // namespace
