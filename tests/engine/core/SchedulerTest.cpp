#include "engine/core/Scheduler.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace eng;

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        lifecycle::resetAll();
        d = Director::getInstance();
        scene = Scene::create();
        d->runWithScene(scene);
    }
    void TearDown() override { lifecycle::resetAll(); }
    void frames(int n) { testsupport::stepFrames(n); }
    Director* d = nullptr;
    Scene* scene = nullptr;
};

struct TimerCase {
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> expectedFrames; // within 120 frames
};

class TimerTable : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTable, FiresOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    std::vector<int> fired;
    scene->schedule([&](float) { fired.push_back(static_cast<int>(d->getTotalFrames()) + 1); },
                    c.interval, c.repeat, c.delay, "t");
    frames(120);
    EXPECT_EQ(fired, c.expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimerTable,
    ::testing::Values(TimerCase{0.5f, kRepeatForever, 0.f, {30, 60, 90, 120}},
                      TimerCase{0.5f, 1, 0.f, {30, 60}},  // repeat 1 = runs twice
                      TimerCase{0.f, 0, 1.f, {60}},       // once after a delay
                      TimerCase{0.f, 2, 0.f, {1, 2, 3}},  // every frame, three times
                      TimerCase{1.f, 1, 0.25f, {15, 75}}, // delay, then the interval
                      TimerCase{0.25f, kRepeatForever, 1.5f, {90, 105, 120}}));

TEST_F(SchedulerTest, UpdateRunsEveryFrameWithTheFrameDelta) {
    struct Ticker : Node {
        float total = 0.f;
        int count = 0;
        void update(float dt) override {
            total += dt;
            ++count;
        }
    };
    Ticker* t = createAutoreleased<Ticker>();
    scene->addChild(t);
    t->scheduleUpdate();
    frames(60);
    EXPECT_EQ(t->count, 60);
    EXPECT_NEAR(t->total, 1.f, 1e-4);
    t->unscheduleUpdate();
    frames(5);
    EXPECT_EQ(t->count, 60);
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorCountTime) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<int> fired;
    n->schedule([&](float) { fired.push_back(static_cast<int>(d->getTotalFrames()) + 1); }, 0.5f,
                "t");
    frames(10);
    n->pause();
    frames(100);
    EXPECT_TRUE(fired.empty());
    n->resume();
    frames(20);
    EXPECT_EQ(fired, std::vector<int>{130});
}

TEST_F(SchedulerTest, NodesOutsideTheRunningSceneDoNotTick) {
    RefPtr<Node> loose = Node::create();
    int calls = 0;
    loose->schedule([&](float) { ++calls; }, 0.f, "t");
    frames(3);
    EXPECT_EQ(calls, 0);
    scene->addChild(loose.get());
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, NodeRemovedFromItsOwnCallbackStaysAliveUntilItReturns) {
    struct Dying : Node {
        bool* destroyed = nullptr;
        ~Dying() override { *destroyed = true; }
    };
    bool destroyed = false;
    Dying* n = createAutoreleased<Dying>();
    n->destroyed = &destroyed;
    scene->addChild(n);
    AutoreleasePool::current().drain(); // only the scene holds it now
    int calls = 0;
    n->schedule(
        [&, n](float) {
            ++calls;
            n->removeFromParent();
            EXPECT_FALSE(destroyed);
            n->setTag(42); // still safe to touch
        },
        0.f, "die");
    frames(3);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, CallbacksMayScheduleAndUnscheduleDuringAFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> log;
    n->schedule(
        [&](float) {
            log.push_back("a");
            n->unschedule("b");
            n->schedule([&](float) { log.push_back("c"); }, 0.f, "c");
        },
        0.f, 0, 0.f, "a");
    n->schedule([&](float) { log.push_back("b"); }, 0.f, "b");
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

// Per-frame updates of three targets as they are scheduled, replaced and taken away,
// from outside a frame and from inside one: which run, in which order, and which the
// scheduler says it holds.
TEST(SchedulerUpdatesTest, UpdatesComeAndGoInTheOrderTheyWereScheduled) {
    Scheduler s;
    int a = 0, b = 0, c = 0;
    std::string ran;
    auto add = [&](const int* target, char name) {
        s.scheduleUpdate(target, [&ran, name](float) { ran += name; });
    };
    auto frame = [&] {
        ran.clear();
        s.update(1.f / 60.f);
        return ran;
    };
    auto held = [&] {
        std::string h;
        h += s.isUpdateScheduled(&a) ? "a" : "";
        h += s.isUpdateScheduled(&b) ? "b" : "";
        h += s.isUpdateScheduled(&c) ? "c" : "";
        return h;
    };
    add(&b, 'b');
    add(&a, 'a');
    s.reserveUpdates(40);
    add(&c, 'c');
    EXPECT_EQ(frame(), "bac");
    EXPECT_EQ(held(), "abc");
    add(&a, 'A'); // a second update of a target replaces the first, at the end
    EXPECT_EQ(frame(), "bcA");
    s.unscheduleUpdate(&b);
    s.unscheduleUpdate(&b); // twice is nothing
    EXPECT_EQ(frame(), "cA");
    EXPECT_EQ(held(), "ac");
    // From inside a frame: c takes itself away and brings b back, which first runs
    // the next frame.
    s.scheduleUpdate(&c, [&](float) {
        ran += 'c';
        s.unscheduleUpdate(&c);
        add(&b, 'B');
    });
    EXPECT_EQ(frame(), "Ac");
    EXPECT_EQ(held(), "ab");
    EXPECT_EQ(frame(), "AB");
    s.unscheduleAllForTarget(&a);
    EXPECT_EQ(held(), "b");
    EXPECT_EQ(frame(), "B");
    add(&a, 'a');
    add(&c, 'c');
    s.unscheduleAll();
    EXPECT_EQ(held(), "");
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(s.entryCount(), 0u);
    add(&c, 'c');
    EXPECT_EQ(frame(), "c");
    EXPECT_EQ(held(), "c");
}

// Timed callbacks of targets beside their updates: keys replaced and taken away, a
// one-shot callback leaving after its run (and scheduling its key again from inside it),
// and every callback of a target taken away at once.
TEST(SchedulerUpdatesTest, TimedCallbacksOfATargetComeAndGoWithItsKeys) {
    Scheduler s;
    int a = 0, b = 0, none = 0;
    std::string ran;
    auto every = [&](const int* target, const char* key, char name, unsigned repeat) {
        s.schedule([&ran, name](float) { ran += name; }, target, 0.f, repeat, 0.f, key);
    };
    auto frame = [&] {
        ran.clear();
        s.update(1.f / 60.f);
        return ran;
    };
    every(&a, "x", 'x', UINT_MAX);
    every(&a, "y", 'y', 0); // once
    every(&b, "x", 'b', UINT_MAX);
    s.scheduleUpdate(&b, [&](float) { ran += 'u'; });
    EXPECT_EQ(frame(), "uxyb");
    EXPECT_FALSE(s.isScheduled("y", &a)) << "a one-shot callback leaves after its run";
    EXPECT_TRUE(s.isScheduled("x", &a));
    EXPECT_FALSE(s.isScheduled("x", &none));
    s.unschedule("nothing", &a);
    s.unscheduleAllForTarget(&none);
    EXPECT_EQ(frame(), "uxb");
    every(&a, "x", 'X', UINT_MAX); // replaces a's x, now after b's
    EXPECT_EQ(frame(), "ubX");
    // A one-shot callback that schedules its own key again runs again the next frame.
    s.schedule(
        [&](float) {
            ran += 'z';
            every(&b, "z", 'Z', 0);
        },
        &b, 0.f, 0, 0.f, "z");
    EXPECT_EQ(frame(), "ubXz");
    EXPECT_TRUE(s.isScheduled("z", &b));
    EXPECT_EQ(frame(), "ubXZ");
    EXPECT_FALSE(s.isScheduled("z", &b));
    s.unscheduleAllForTarget(&b);
    EXPECT_FALSE(s.isScheduled("x", &b));
    EXPECT_FALSE(s.isUpdateScheduled(&b));
    EXPECT_EQ(frame(), "X");
    s.unschedule("x", &a);
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(s.entryCount(), 0u);
    every(&b, "x", 'b', UINT_MAX);
    EXPECT_EQ(frame(), "b");
}

TEST_F(SchedulerTest, ReschedulingAKeyReplacesIt) {
    Node* n = Node::create();
    scene->addChild(n);
    int first = 0, second = 0;
    n->schedule([&](float) { ++first; }, 0.f, "k");
    n->schedule([&](float) { ++second; }, 0.f, "k");
    frames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(n->isScheduled("k"));
    n->cleanup();
    EXPECT_FALSE(n->isScheduled("k"));
}

} // namespace
