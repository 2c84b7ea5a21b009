/*
 * Sends touches through the engine and checks which listeners hear them, in what order and where.
 * Touches queued on the Director wait until mainLoop, which passes them to the TouchDispatcher,
 * and the listeners append what they hear to a log that each test compares. A began goes first to
 * fixed listeners with negative priority, then to node listeners from the last drawn to the first,
 * then to fixed listeners with positive priority. Returning true from the began claims the touch,
 * and only claimers hear its later moves and its end. Listeners and nodes must be in place before
 * mainLoop runs, because delivery happens inside it.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

using namespace eng;

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        lifecycle::resetAll();
        d = Director::getInstance();
        // The design space is twice the frame in both directions, so one window pixel covers 2 x 2
        // design units. The pixel conversion test depends on this ratio.
        d->setFrameSize({768, 1024});
        d->setDesignResolution({1536, 2048});
        scene = Scene::create();
        d->runWithScene(scene);
        dispatcher = d->getTouchDispatcher();
    }
    void TearDown() override { lifecycle::resetAll(); }

    // A listener that records its events under `name`; claims when `claim`.
    TouchListener* listen(const std::string& name, bool claim, bool swallow) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by value because the callbacks run long after
        // listen() has returned. The returned claim decides whether this listener hears the moved,
        // ended or cancelled that follows.
        l->onTouchBegan = [this, name, claim](Touch*) {
            log.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*) { log.push_back(name + " cancelled"); };
        return l;
    }
    Node* nodeIn(Node* parent, int z, const std::string& name) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }
    // Queues a whole gesture of touch 1 and runs one frame, so began, moved and ended are
    // delivered within a single mainLoop. The end repeats the point of the move, (105, 105) by
    // default.
    void tap(Vec2 at = {100, 100}) {
        d->queueDesignTouch(TouchPhase::Began, 1, at);
        d->queueDesignTouch(TouchPhase::Moved, 1, at + Vec2{5, 5});
        d->queueDesignTouch(TouchPhase::Ended, 1, at + Vec2{5, 5});
        d->mainLoop(1.0 / 60);
    }

    Director* d = nullptr;
    Scene* scene = nullptr;
    TouchDispatcher* dispatcher = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// Nobody claims here, so the log holds just the began lines and shows the pure delivery order. The
// listeners are added in a different order from the expected one, so registration order alone
// could not pass.
TEST_F(TouchTest, FrontMostDrawnNodeHearsFirst) {
    Node* back = nodeIn(scene, 0, "back");
    Node* front = nodeIn(scene, 5, "front");
    Node* childOfBack = nodeIn(back, 1, "childOfBack"); // drawn after back, before front
    Node* underBack = nodeIn(back, -1, "underBack");    // drawn before back itself
    dispatcher->addListener(listen("back", false, false), back);
    dispatcher->addListener(listen("front", false, false), front);
    dispatcher->addListener(listen("childOfBack", false, false), childOfBack);
    dispatcher->addListener(listen("underBack", false, false), underBack);
    // The number is a fixed priority instead of a node: 1 comes after the node listeners and -1
    // before them, although -1 is added last.
    dispatcher->addListener(listen("fixedLate", false, false), 1);
    dispatcher->addListener(listen("fixedEarly", false, false), -1);
    tap();
    EXPECT_EQ(log, (Log{"fixedEarly began", "front began", "childOfBack began", "back began",
                        "underBack began", "fixedLate began"}));
}

TEST_F(TouchTest, DeliveryIsTheReverseDrawingOrderThroughNestedZOrders) {
    // Drawn: b, b1, the scene, a1, a1x, a2, a, a3x, a3, c.
    Node* a = nodeIn(scene, 0, "a");
    // Children with a negative z are drawn before their parent, together with their own subtrees,
    // so a1, a1x and a2 lie beneath a. Likewise b and b1 lie beneath the scene itself.
    Node* a1 = nodeIn(a, -2, "a1");
    Node* a1x = nodeIn(a1, 3, "a1x");
    Node* a2 = nodeIn(a, -2, "a2"); // the same z as a1, added later: drawn after it
    Node* a3 = nodeIn(a, 0, "a3");
    Node* a3x = nodeIn(a3, -1, "a3x");
    Node* b = nodeIn(scene, -5, "b");
    Node* b1 = nodeIn(b, 1, "b1");
    Node* c = nodeIn(scene, 0, "c");
    // The order is shuffled against the drawing order, and a appears twice: listeners on the same
    // node keep the order they were added in, so a comes before a'.
    const std::vector<std::pair<const char*, Node*>> nodes = {
        {"a", a},   {"b1", b1}, {"a3x", a3x}, {"scene", scene}, {"c", c}, {"a1", a1},
        {"a2", a2}, {"a3", a3}, {"b", b},     {"a1x", a1x},     {"a'", a}};
    for (const auto& [name, node] : nodes) {
        dispatcher->addListener(listen(name, false, false), node);
    }
    // Taps once and reduces each log line to its first word, turning "c began" into "c ". This
    // works because no listener claims, which leaves no moved or ended lines to repeat the names.
    auto began = [this] {
        log.clear();
        tap();
        std::string order;
        for (const std::string& line : log) {
            order += line.substr(0, line.find(' ')) + " ";
        }
        return order;
    };
    EXPECT_EQ(began(), "c a3 a3x a a' a2 a1x a1 scene b1 b ");
    // The order follows the tree as it is at each touch.
    a->setLocalZOrder(10);
    // Raising a to z 10 carries its whole subtree in front of c, even a1 and a2 with their
    // negative z, since z orders only compare siblings.
    EXPECT_EQ(began(), "a3 a3x a a' a2 a1x a1 c scene b1 b ");
    // Going from z -1 to 1 moves a3x from beneath its parent a3 to above it, so the two swap
    // places in the delivery.
    a3x->setLocalZOrder(1);
    // A hidden node drops out of the delivery while its listener stays registered.
    a2->setVisible(false);
    EXPECT_EQ(began(), "a3x a3 a a' a1x a1 c scene b1 b ");
    c->removeFromParent();
    EXPECT_EQ(began(), "a3x a3 a a' a1x a1 scene b1 b ");
}

// One row of the claim table: what the two listeners answer and the log that must result. The back
// listener never swallows, as nothing lies behind it.
struct ClaimCase {
    std::string name;
    bool frontClaims, frontSwallows, backClaims;
    Log expected;
};

// TouchTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ClaimTable : public TouchTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTable, ClaimAndSwallowDecideWhoHearsTheRest) {
    const ClaimCase& c = GetParam();
    Node* back = nodeIn(scene, 0, "b");
    Node* front = nodeIn(scene, 1, "f");
    dispatcher->addListener(listen("back", c.backClaims, false), back);
    // The front node is heard first because of its z of 1, although its listener is added second.
    dispatcher->addListener(listen("front", c.frontClaims, c.frontSwallows), front);
    tap();
    EXPECT_EQ(log, c.expected);
}

// The case names become part of the test names, so they must be unique and hold no spaces. The
// third row is the subtle one: front asks to swallow but does not claim, so back still hears the
// began, claims it and gets the rest alone.
INSTANTIATE_TEST_SUITE_P(
    Table, ClaimTable,
    ::testing::Values(ClaimCase{"SwallowingClaimerHidesTheTouch",
                                true,
                                true,
                                true,
                                {"front began", "front moved", "front ended"}},
                      ClaimCase{"ClaimWithoutSwallowShares",
                                true,
                                false,
                                true,
                                {"front began", "back began", "front moved", "back moved",
                                 "front ended", "back ended"}},
                      ClaimCase{"SwallowOnlyCountsWhenClaimed",
                                false,
                                true,
                                true,
                                {"front began", "back began", "back moved", "back ended"}},
                      ClaimCase{
                          "NobodyClaims", false, false, false, {"front began", "back began"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(TouchTest, HiddenAndPausedNodesAreSkipped) {
    Node* hiddenParent = nodeIn(scene, 3, "hp");
    // The child's own visible flag stays true; hiding its parent is what must silence it.
    Node* hiddenChild = nodeIn(hiddenParent, 0, "hc");
    Node* paused = nodeIn(scene, 2, "p");
    Node* plain = nodeIn(scene, 1, "n");
    // The three listeners all claim and swallow, so whichever node is front-most among those
    // taking part hides the touch from the others. That makes the log name exactly one node per
    // tap.
    dispatcher->addListener(listen("hidden", true, true), hiddenChild);
    dispatcher->addListener(listen("paused", true, true), paused);
    dispatcher->addListener(listen("plain", true, true), plain);
    hiddenParent->setVisible(false);
    paused->pause();
    tap();
    EXPECT_EQ(log, (Log{"plain began", "plain moved", "plain ended"}));
    log.clear();
    hiddenParent->setVisible(true);
    paused->resume();
    tap();
    // With both nodes back, z 3 wins over 2 and 1, and its swallowing keeps the touch from paused
    // and plain.
    EXPECT_EQ(log, (Log{"hidden began", "hidden moved", "hidden ended"}));
}

TEST_F(TouchTest, ListenersRemovedOrAddedDuringDeliveryAreSafe) {
    Node* front = nodeIn(scene, 2, "f");
    Node* middle = nodeIn(scene, 1, "m");
    Node* back = nodeIn(scene, 0, "b");
    TouchListener* late = listen("late", false, false);
    TouchListener* remover = TouchListener::create();
    // Changes the listener list while the began is being delivered. Middle would have claimed but
    // is gone before its turn, back is still reached, and late has to wait for the next touch.
    remover->onTouchBegan = [&](Touch*) {
        log.push_back("remover began");
        middle->removeFromParent(); // its listener goes with its cleanup
        dispatcher->removeListener(remover);
        dispatcher->addListener(late, back);
        return false;
    };
    dispatcher->addListener(remover, front);
    dispatcher->addListener(listen("middle", true, false), middle);
    dispatcher->addListener(listen("back", false, false), back);
    tap();
    EXPECT_EQ(log, (Log{"remover began", "back began"}));
    log.clear();
    tap();
    // Remover and middle have left. Back and late share a node, so they answer in the order they
    // were added.
    EXPECT_EQ(log, (Log{"back began", "late began"}));
}

TEST_F(TouchTest, CleanupDropsANodesListeners) {
    Node* n = nodeIn(scene, 0, "n");
    dispatcher->addListener(listen("n", true, true), n);
    EXPECT_EQ(dispatcher->listenerCount(), 1u);
    // The count is read with no frame in between, so the cleanup itself must drop the listener
    // rather than the next delivery.
    n->removeFromParentAndCleanup(true);
    EXPECT_EQ(dispatcher->listenerCount(), 0u);
}

TEST_F(TouchTest, ClaimerRemovedMidGestureHearsNothingMore) {
    Node* n = nodeIn(scene, 0, "n");
    TouchListener* l = listen("n", true, true);
    // Replaces the recording callback from listen() with one that takes its own node out of the
    // scene in the middle of the gesture.
    l->onTouchMoved = [&](Touch*) {
        log.push_back("n moved");
        n->removeFromParent();
    };
    dispatcher->addListener(l, n);
    d->queueDesignTouch(TouchPhase::Began, 3, {1, 1});
    d->queueDesignTouch(TouchPhase::Moved, 3, {2, 2});
    // This move and the end are queued in the same frame as the removal, so the dispatcher must
    // notice that the claimer has gone between two events and not just between frames.
    d->queueDesignTouch(TouchPhase::Moved, 3, {3, 3});
    d->queueDesignTouch(TouchPhase::Ended, 3, {3, 3});
    d->mainLoop(1.0 / 60);
    EXPECT_EQ(log, (Log{"n began", "n moved"}));
}

TEST_F(TouchTest, WindowPixelsBecomeDesignCoordinatesInTheInputStep) {
    Node* n = nodeIn(scene, 0, "n");
    std::vector<Vec2> seen;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch* t) {
        seen.push_back(t->getLocation());
        return true;
    };
    l->onTouchMoved = [&](Touch* t) {
        seen.push_back(t->getLocation());
        // With a single move after the began, the start and the previous location are both the
        // began point.
        EXPECT_EQ(t->getStartLocation(), seen.front());
        EXPECT_EQ(t->getPreviousLocation(), seen.front());
    };
    dispatcher->addListener(l, n);
    d->queueTouch(TouchPhase::Began, 0, {0, 0});      // top-left pixel
    d->queueTouch(TouchPhase::Moved, 0, {384, 1024}); // bottom-middle pixel
    EXPECT_TRUE(seen.empty());                        // nothing before the frame
    d->mainLoop(1.0 / 60);
    ASSERT_EQ(seen.size(), 2u);
    // Window y runs down from the top and design y up from the bottom, so the top-left pixel lands
    // at the full design height, 2048.
    EXPECT_EQ(seen[0], Vec2(0, 2048));
    // Pixel x 384 doubles to 768, and pixel y 1024 is the bottom edge, which gives 2048 - 2 * 1024
    // = 0.
    EXPECT_EQ(seen[1], Vec2(768, 0));
}

TEST_F(TouchTest, MovesOfUnknownTouchesAreIgnored) {
    Node* n = nodeIn(scene, 0, "n");
    dispatcher->addListener(listen("n", true, true), n);
    // Touch 9 never began, so nobody can have claimed it and neither event has a receiver.
    d->queueDesignTouch(TouchPhase::Moved, 9, {1, 1});
    d->queueDesignTouch(TouchPhase::Ended, 9, {1, 1});
    d->mainLoop(1.0 / 60);
    EXPECT_TRUE(log.empty());
}

// With a longest step set, a long move (or lift) arrives as equal steps along the
// segment, the last one on the point itself; a short one comes as it is.
TEST_F(TouchTest, ALongMoveArrivesInStepsAlongTheSegment) {
    struct Case {
        float step;
        TouchPhase last;
        Vec2 to;
        std::vector<Vec2> seen; // every location after the began, in order
    };
    const std::vector<Case> cases{
        {0.f, TouchPhase::Moved, {100, 40}, {{100, 40}}}, // off: as it came
        {10.f, TouchPhase::Moved, {8, 0}, {{8, 0}}},      // short enough
        {10.f, TouchPhase::Moved, {10, 0}, {{10, 0}}},    // exactly one step
        {10.f, TouchPhase::Moved, {30, 40}, {{6, 8}, {12, 16}, {18, 24}, {24, 32}, {30, 40}}},
        {10.f, TouchPhase::Ended, {0, -25}, {{0, -25.f / 3}, {0, -50.f / 3}, {0, -25}}},
        {10.f, TouchPhase::Cancelled, {0, -25}, {{0, -25}}}, // nothing to cross
    };
    for (const Case& c : cases) {
        lifecycle::resetAll();
        // The cases share one test body, so the set-up is repeated by hand to refresh d, scene and
        // dispatcher. The callbacks below refer to locals of this pass and must not hear touches
        // of the next one.
        SetUp();
        d->setTouchMoveStep(c.step);
        Node* n = nodeIn(scene, 0, "n");
        std::vector<Vec2> seen;
        std::vector<Vec2> previous;
        TouchListener* l = TouchListener::create();
        l->onTouchBegan = [](Touch*) { return true; };
        l->onTouchMoved = [&](Touch* t) {
            seen.push_back(t->getLocation());
            previous.push_back(t->getPreviousLocation());
        };
        l->onTouchEnded = l->onTouchCancelled = [&](Touch* t) { seen.push_back(t->getLocation()); };
        dispatcher->addListener(l, n);
        d->queueDesignTouch(TouchPhase::Began, 1, {0, 0});
        d->queueDesignTouch(c.last, 1, c.to);
        d->mainLoop(1.0 / 60);
        // The sizes must match before the loop below indexes both lists, hence ASSERT here and
        // EXPECT for the values.
        ASSERT_EQ(seen.size(), c.seen.size())
            << "step " << c.step << " to " << c.to.x << "," << c.to.y;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i].x, c.seen[i].x, 1e-4f) << i;
            EXPECT_NEAR(seen[i].y, c.seen[i].y, 1e-4f) << i;
        }
        // Starts at 1 because the first move has the began point before it, which is not in seen.
        // Moves come before the end, so previous[i] and seen[i] belong to the same step.
        for (std::size_t i = 1; i < previous.size(); ++i) {
            EXPECT_EQ(previous[i], seen[i - 1]); // each step starts where the last one ended
        }
        EXPECT_EQ(d->getTouchesDelivered(), 2u); // the steps count as the one event
    }
}

// At a step of 1 the far move would need a billion steps. The number of steps has to stay bounded,
// and a coordinate that is not a number must not upset the count.
TEST_F(TouchTest, AWildPointIsNotSplitIntoEndlessSteps) {
    d->setTouchMoveStep(1.f);
    Node* n = nodeIn(scene, 0, "n");
    int moves = 0;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchMoved = [&](Touch*) { ++moves; };
    dispatcher->addListener(l, n);
    d->queueDesignTouch(TouchPhase::Began, 1, {0, 0});
    d->queueDesignTouch(TouchPhase::Moved, 1, {1e9f, 0});
    d->queueDesignTouch(TouchPhase::Moved, 1, {std::nanf(""), 0});
    d->mainLoop(1.0 / 60);
    // The far move is cut off at 4096 steps and the NaN move arrives once, unsplit.
    EXPECT_EQ(moves, 4096 + 1);
}

} // namespace
