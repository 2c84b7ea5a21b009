/*
 * Runs actions on a node in a live scene and checks on which frame they start, change the node and
 * finish. The tests step the director in frames of 1/60 s, so a duration of 0.5 s means 30 frames,
 * and one test uses a single long step instead. Sequences, callbacks, pausing, stopping and
 * removal are covered, including callbacks that change the actions of the node they run on.
 */
#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace eng;

class ActionTest : public ::testing::Test {
protected:
    // The reset comes first so that the director starts from frame 0 with no scene. The scene must
    // be running for its nodes' actions to advance.
    void SetUp() override {
        lifecycle::resetAll();
        d = Director::getInstance();
        scene = Scene::create();
        d->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { lifecycle::resetAll(); }
    void frames(int n) { testsupport::stepFrames(n); }
    // For use inside a callback: the director has counted only the finished frames there, so the
    // current one is that total plus one.
    int frame() const { return static_cast<int>(d->getTotalFrames()) + 1; }

    Director* d = nullptr;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// The delay fills frames 1 to 30, the move frames 31 to 90, and the call comes on the frame in
// which the move ends. No frame is lost at the joins.
TEST_F(ActionTest, DelayMoveCallLandsOnTheRightFrames) {
    int calledOn = -1;
    int moveStartedBy = -1;
    node->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(1.f, {60, 0}),
                                     CallFunc::create([&] { calledOn = frame(); })));
    for (int f = 1; f <= 100; ++f) {
        frames(1);
        // Remembers only the first frame with a visible change. The small threshold keeps rounding
        // noise from counting as movement.
        if (moveStartedBy < 0 && node->getPositionX() > 1e-3f) {
            moveStartedBy = f;
        }
        if (f == 30) {
            EXPECT_NEAR(node->getPositionX(), 0.f, 1e-3f); // the delay just ended
        }
        if (f == 60) {
            EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f); // half-way through the move
        }
    }
    EXPECT_EQ(moveStartedBy, 31);
    EXPECT_EQ(calledOn, 90);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// One action, how many frames it takes, and what the node must look like afterwards. The action is
// made by a function because it has to be created inside the test, after the engine has been
// reset.
struct EndCase {
    std::string name;
    std::function<FiniteTimeAction*()> make;
    int framesToFinish;
    std::function<void(Node*)> check;
};

class ActionEndTable : public ActionTest, public ::testing::WithParamInterface<EndCase> {};

// The node starts at (10, 20), turned by 350 degrees, with opacity 100. The action must still be
// running one frame before its time and be gone on the next, which catches an error of one frame
// either way.
TEST_P(ActionEndTable, FinishesExactlyAndOnTime) {
    const EndCase& c = GetParam();
    node->setPosition(10, 20);
    node->setRotation(350);
    node->setOpacity(100);
    node->runAction(c.make());
    frames(c.framesToFinish - 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "finished early";
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "not finished";
    c.check(node);
}

void expectPos(Node* n, float x, float y) {
    EXPECT_NEAR(n->getPositionX(), x, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), y, 1e-3f);
}

// Frame counts are the duration times 60, so 0.25 s is 15 and 0.1 s is 6. RotateTo ends at 370,
// since it goes the short way from 350, and the remainder by 360 gives the expected 10. RotateBy
// adds two full turns to 350 and must keep the 1070.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionEndTable,
    ::testing::Values(
        EndCase{"MoveTo",
                [] {
                    return MoveTo::create(0.5f, {100, 200});
                },
                30, [](Node* n) { expectPos(n, 100, 200); }},
        EndCase{"MoveBy",
                [] {
                    // Relative to the start: 10 - 10 is 0 and 20 + 5 is 25.
                    return MoveBy::create(1.f, {-10, 5});
                },
                60, [](Node* n) { expectPos(n, 0, 25); }},
        EndCase{"ScaleToXY", [] { return ScaleTo::create(0.25f, 2.f, 0.5f); }, 15,
                [](Node* n) {
                    EXPECT_FLOAT_EQ(n->getScaleX(), 2.f);
                    EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f);
                }},
        EndCase{"RotateToShortWay", [] { return RotateTo::create(0.5f, 10.f); }, 30,
                [](Node* n) { EXPECT_NEAR(std::fmod(n->getRotation(), 360.f), 10.f, 1e-3f); }},
        EndCase{"RotateBy", [] { return RotateBy::create(1.f, 720.f); }, 60,
                [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 1070.f); }},
        EndCase{"FadeIn", [] { return FadeIn::create(0.5f); }, 30,
                [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        EndCase{"FadeOut", [] { return FadeOut::create(0.5f); }, 30,
                [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        EndCase{"FadeTo", [] { return FadeTo::create(0.5f, 180); }, 30,
                [](Node* n) { EXPECT_EQ(n->getOpacity(), 180); }},
        EndCase{"TintTo", [] { return TintTo::create(0.5f, 255, 0, 10); }, 30,
                [](Node* n) {
                    EXPECT_EQ(n->getColor(), (Color3B{255, 0, 10}));
                }},
        EndCase{"JumpBy",
                [] {
                    // Only the 30 to the side remains at the end. After two jumps the height is
                    // back at 20.
                    return JumpBy::create(1.f, {30, 0}, 100.f, 2);
                },
                60, [](Node* n) { expectPos(n, 40, 20); }},
        EndCase{"Spawn",
                [] {
                    // The group lasts as long as its longest member, 60 frames, although the move
                    // is done after 30.
                    return Spawn::create(MoveBy::create(0.5f, {10, 0}), FadeOut::create(1.f));
                },
                60,
                [](Node* n) {
                    expectPos(n, 20, 20);
                    EXPECT_EQ(n->getOpacity(), 0);
                }},
        EndCase{"Repeat",
                [] {
                    // Four rounds of 15 frames, each adding 1, take x from 10 to 14.
                    return Repeat::create(MoveBy::create(0.25f, {1, 0}), 4);
                },
                60, [](Node* n) { expectPos(n, 14, 20); }},
        EndCase{"EaseElasticOut",
                [] {
                    return EaseElasticOut::create(MoveTo::create(1.f, {0, 0}), 0.3f);
                },
                60, [](Node* n) { expectPos(n, 0, 0); }},
        EndCase{"EaseExponentialOutSequence",
                [] {
                    // The easing bends the progress of the whole sequence, yet both moves must be
                    // applied in full: 10 + 5 + 5 is 20.
                    return EaseExponentialOut::create(Sequence::create(
                        MoveBy::create(0.5f, {5, 0}), MoveBy::create(0.5f, {5, 0})));
                },
                60, [](Node* n) { expectPos(n, 20, 20); }},
        EndCase{"Hide", [] { return Sequence::create(DelayTime::create(0.1f), Hide::create()); }, 6,
                [](Node* n) { EXPECT_FALSE(n->isVisible()); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(ActionTest, RotateToTakesTheShortWay) {
    node->setRotation(350);
    node->runAction(RotateTo::create(1.f, 10.f));
    frames(30);
    EXPECT_NEAR(node->getRotation(), 360.f, 1e-3f); // half-way through +20°, not −340°
}

// Each round is 15 frames long. Any time lost between rounds would push the later calls past 30,
// 45 and 60.
TEST_F(ActionTest, RepeatForeverKeepsRoundsAligned) {
    std::vector<int> calls;
    node->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.25f), CallFunc::create([&] { calls.push_back(frame()); }))));
    frames(60);
    EXPECT_EQ(calls, (std::vector<int>{15, 30, 45, 60}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// Half the move is done before the pause and half after it. The 100 frames in between must neither
// move the node nor be made up for on resume.
TEST_F(ActionTest, PausedNodesActionsDoNotAdvance) {
    node->runAction(MoveBy::create(1.f, {60, 0}));
    frames(30);
    node->pause();
    frames(100);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
    node->resume();
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 60.f, 1e-3f);
}

// No frame runs before the actions are stopped, so position and rotation must still be 0 after ten
// more frames.
TEST_F(ActionTest, StopAllActionsAndStopByTag) {
    Action* a = node->runAction(MoveBy::create(1.f, {60, 0}));
    a->setTag(5);
    node->runAction(RotateBy::create(1.f, 90));
    EXPECT_EQ(node->getActionByTag(5), a);
    node->stopActionByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    frames(10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(node->getRotation(), 0.f);
}

TEST_F(ActionTest, RemoveSelfInsideASequenceStopsTheRest) {
    bool destroyedEarly = false;
    int after = 0;
    // Reports its own deletion through the flag. The destructor writes through the pointer, so the
    // flag has to be set before the object can die.
    struct Watched : Node {
        bool* flag = nullptr;
        ~Watched() override { *flag = true; }
    };
    Watched* w = createAutoreleased<Watched>();
    w->flag = &destroyedEarly;
    scene->addChild(w);
    // Drops the pool's reference, leaving the scene as the owner. Otherwise the object would
    // outlive its removal and the flag would prove nothing.
    AutoreleasePool::current().drain();
    w->runAction(Sequence::create(MoveBy::create(0.1f, {5, 0}), RemoveSelf::create(),
                                  CallFunc::create([&] { ++after; })));
    frames(10);
    EXPECT_TRUE(destroyedEarly);
    // The removal comes after 6 of the 10 frames, so the call behind it had time to run and was
    // really skipped.
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene->getChildrenCount(), 1u); // only the fixture's node
}

// The callback stops the very sequence it is called from, along with the move. The sequence must
// not go on to its next step.
TEST_F(ActionTest, CallbackThatStopsEveryActionOfItsNodeIsSafe) {
    int later = 0;
    node->runAction(MoveBy::create(2.f, {10, 0}));
    node->runAction(Sequence::create(CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                     CallFunc::create([&] { ++later; })));
    frames(5);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The delay ends on frame 30, where the callback adds a move while its own sequence is finishing.
// That one running action is the new move, which completes 30 frames later.
TEST_F(ActionTest, CallbackMayStartNewActionsOnItsNode) {
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFuncN::create([](Node* n) {
                                         n->runAction(MoveBy::create(0.5f, {30, 0}));
                                     })));
    frames(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
}

TEST_F(ActionTest, LongFrameFinishesEverythingItPasses) {
    std::vector<std::string> log;
    node->runAction(Sequence::create(
        MoveTo::create(0.1f, {5, 5}), CallFunc::create([&] { log.push_back("a"); }),
        MoveTo::create(0.1f, {9, 9}), CallFunc::create([&] { log.push_back("b"); })));
    // One step of a whole second over a sequence of 0.2 s. Every step must still happen, in order,
    // with each move reaching its target.
    d->mainLoop(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    expectPos(node, 9, 9);
}

// The action belongs to the first node. Running it again on either node must change nothing: a
// second start would move the other node or carry this one past 60.
TEST_F(ActionTest, RunningOneActionTwiceIsRefused) {
    Node* other = Node::create();
    scene->addChild(other);
    Action* move = MoveBy::create(1.f, {60, 0});
    node->runAction(move);
    other->runAction(move);
    node->runAction(move);
    frames(60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 0.f);
}

// A wrapper with nothing to run gives null instead of an action that would fail later, and running
// null gives null back.
TEST_F(ActionTest, NullArgumentsGiveNull) {
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

} // namespace
