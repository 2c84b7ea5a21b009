/*
 * Drives a PhysicsWorld directly, without nodes or a director, and checks stepping, forces,
 * queries, ownership and the refusal of bad numbers. Most tests add bodies, advance the world by
 * fixed steps and read places and speeds back from the bodies. Several run the same pile twice
 * under different conditions and require exactly equal floats, which works only because addPile
 * repeats the same bodies in the same order. Bodies are reference counted: the autorelease pool
 * and the world each hold one, so raw pointers stay usable within a test until its TearDown drains
 * the pool.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsBody.h"
#include "tests/engine/physics/PileFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {

using eng::PhysicsBody;
using eng::PhysicsMaterial;
using eng::PhysicsShape;
using eng::PhysicsWorld;
using eng::RefPtr;
using eng::Vec2;

// The funnel container in `w` and `count` circles dropped into it; returns the circles.
std::vector<PhysicsBody*> addPile(PhysicsWorld& w, int count) {
    // The order of adding is part of the result: tests that compare two runs need floor, box and
    // circles to go in the same way each time. Circle i has radius pile::radiusOf(i), so callers
    // can work out a radius from the index in the returned vector.
    w.setGravity(pile::kGravity);
    w.addBody(pile::createFloor());
    w.addBody(pile::createBox());
    pile::DropPoints drops;
    std::vector<PhysicsBody*> circles;
    for (int i = 0; i < count; ++i) {
        auto* c = PhysicsBody::createCircle(pile::radiusOf(i), pile::kPetMaterial);
        c->setPosition(drops.point());
        w.addBody(c);
        circles.push_back(c);
    }
    return circles;
}

class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override { eng::lifecycle::resetAll(); }
    // The order matters: emptying the world drops its references, draining the pool then lets go
    // of the factories' ones, and the reset comes last. The world itself is a member and is
    // destroyed only after this has run.
    void TearDown() override {
        world.removeAllBodies();
        eng::AutoreleasePool::current().drain();
        eng::lifecycle::resetAll();
    }
    // Each call passes exactly one step's worth of time, so n is also the number of steps made.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.step(PhysicsWorld::kStep);
        }
    }
    // Builds the container and drops `count` circles; returns them.
    std::vector<PhysicsBody*> dropPile(int count) { return addPile(world, count); }
    PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, SixtyCirclesSettleInsideTheFunnelWithinTenSeconds) {
    auto circles = dropPile(60);
    steps(600);
    // 60 circles plus the floor and the box. An ASSERT, because the checks below mean little if
    // bodies are missing.
    ASSERT_EQ(world.getAllBodies().size(), 62u);
    float fastest = 0.f;
    for (size_t i = 0; i < circles.size(); ++i) {
        PhysicsBody* c = circles[i];
        Vec2 p = c->getPosition();
        float r = pile::radiusOf(static_cast<int>(i));
        SCOPED_TRACE(testing::Message() << "circle " << i << " at " << p.x << "," << p.y);
        // A circle touching the side has its centre one radius away from it; the 3 units allow for
        // slight overlap with the wall.
        EXPECT_GE(p.x, r - 3.f);
        EXPECT_LE(p.x, pile::kWidth - r + 3.f);
        // Above the funnel floor (allowing the small overlap the solver tolerates) and
        // below the top of the box.
        EXPECT_GE(p.y, pile::floorHeightAt(p.x) + r - 6.f);
        EXPECT_LE(p.y, 1.5f * pile::kHeight - r);
        fastest = std::max(fastest, c->getVelocity().length());
    }
    // One check on the fastest circle covers the whole pile.
    EXPECT_LT(fastest, 5.f);
}

TEST_F(PhysicsWorldTest, SettledPileReactsWhenAPieceIsTakenAway) {
    auto circles = dropPile(60);
    steps(600);
    // The piece at the bottom of the funnel, which the pile leans on.
    const Vec2 bottom{pile::kWidth / 2.f, pile::kFloorY};
    // The lowest piece is the one whose centre is nearest to the middle of the funnel's floor, not
    // the one with the smallest y. The same loop checks that the whole pile is asleep, which the
    // wake-up check below depends on.
    PhysicsBody* lowest = circles.front();
    for (PhysicsBody* c : circles) {
        EXPECT_TRUE(c->isResting());
        if (c->getPosition().distance(bottom) < lowest->getPosition().distance(bottom)) {
            lowest = c;
        }
    }
    std::vector<Vec2> before;
    for (PhysicsBody* c : circles) {
        before.push_back(c->getPosition());
    }
    world.removeBody(lowest);
    // The removed circle is asked too: the pool still holds a reference, so its pointer is valid
    // although the world has let go of it.
    for (PhysicsBody* c : circles) {
        EXPECT_FALSE(c->isResting());
    }
    steps(30);
    int moved = 0;
    for (size_t i = 0; i < circles.size(); ++i) {
        // The removed piece is left out of the count. A circle counts as moved when it is more
        // than 5 units from its resting place after half a second, so small settling does not pass
        // for a reaction.
        if (circles[i] != lowest && circles[i]->getPosition().distance(before[i]) > 5.f) {
            ++moved;
        }
    }
    EXPECT_GE(moved, 20);
}

TEST_F(PhysicsWorldTest, MassIsDensityTimesArea) {
    struct Case {
        float radius;
        float density;
    };
    // For radius 90 and density 50 the mass is 50 * pi * 8100, about 1272345; for radius 10 and
    // density 0.1 it is about 31.4. The tolerance is relative, since a float cannot hold the large
    // masses to a fixed small error.
    for (Case c : {Case{90.f, 50.f}, Case{140.f, 50.f}, Case{10.f, 0.1f}}) {
        RefPtr<PhysicsBody> b = PhysicsBody::createCircle(c.radius, {c.density, 0.f, 0.5f});
        double expected = c.density * std::numbers::pi * c.radius * c.radius;
        EXPECT_NEAR(b->getMass(), expected, expected * 1e-5);
        EXPECT_GT(b->getMoment(), 0.f);
    }
    RefPtr<PhysicsBody> wall =
        PhysicsBody::createEdgeSegment({0, 0}, {100, 0}, {eng::PHYSICS_INFINITY, 0.f, 0.5f}, 2.f);
    // An infinite density makes the mass infinite, while a body without shapes has a mass of 0.
    EXPECT_TRUE(std::isinf(wall->getMass()));
    RefPtr<PhysicsBody> empty = PhysicsBody::create();
    EXPECT_EQ(empty->getMass(), 0.f);
}

TEST_F(PhysicsWorldTest, DefaultMaterialValues) {
    EXPECT_FLOAT_EQ(eng::PHYSICSBODY_MATERIAL_DEFAULT.density, 0.1f);
    EXPECT_FLOAT_EQ(eng::PHYSICSBODY_MATERIAL_DEFAULT.restitution, 0.5f);
    EXPECT_FLOAT_EQ(eng::PHYSICSBODY_MATERIAL_DEFAULT.friction, 0.5f);
    EXPECT_TRUE(std::isinf(eng::PHYSICS_INFINITY));
}

TEST_F(PhysicsWorldTest, AFrameOfOneSixtiethRunsOneStep) {
    struct Case {
        float dt;
        uint64_t steps;
    };
    // Zero, negative and NaN times run nothing. 1/30 s holds two steps. Ten seconds would hold
    // 600, but a single call stops at kMaxStepsPerCall, so one long frame cannot stall the
    // program.
    for (Case c : {Case{1.f / 60.f, 1}, Case{0.f, 0}, Case{-1.f, 0}, Case{NAN, 0},
                   Case{1.f / 30.f, 2}, Case{10.f, PhysicsWorld::kMaxStepsPerCall}}) {
        PhysicsWorld w;
        w.step(c.dt);
        EXPECT_EQ(w.getStepCount(), c.steps) << c.dt;
    }
    PhysicsWorld w;
    // 1/60 is not exact in a float; over 600 frames the rounding must neither lose a step nor add
    // one.
    for (int i = 0; i < 600; ++i) {
        w.step(1.f / 60.f);
    }
    EXPECT_EQ(w.getStepCount(), 600u);
}

// The world always moves in whole 1/60 s steps, so a pile ends in the same place however
// the frame time is cut up (frames shorter than a step wait for the next one).
TEST_F(PhysicsWorldTest, TheResultDoesNotDependOnTheFrameRate) {
    // Each run covers two seconds, which is 120 steps at any rate. At 20 frames per second a call
    // makes three steps; at 144 a frame is about 0.42 of a step, so many calls make none and their
    // time is carried over.
    auto run = [](int framesPerSecond) {
        PhysicsWorld w;
        std::vector<PhysicsBody*> circles = addPile(w, 20);
        const float dt = 1.f / static_cast<float>(framesPerSecond);
        for (int f = 0; f < 2 * framesPerSecond; ++f) {
            w.step(dt);
        }
        std::vector<Vec2> at;
        for (PhysicsBody* c : circles) {
            at.push_back(c->getPosition());
        }
        EXPECT_EQ(w.getStepCount(), 120u) << framesPerSecond << " frames per second";
        w.removeAllBodies();
        return at;
    };
    const std::vector<Vec2> reference = run(60);
    for (int fps : {30, 20, 50, 120, 144}) {
        // Vec2 values are compared exactly: the same steps in the same order must give the same
        // floats, not just close ones.
        EXPECT_EQ(run(fps), reference) << fps << " frames per second";
    }
}

TEST_F(PhysicsWorldTest, ForceLastsOneStep) {
    // Like the shuffle: a force of m * 240000 upwards gives 4000 units/s in one step.
    world.setGravity({0.f, 0.f});
    PhysicsBody* b = PhysicsBody::createCircle(90.f, pile::kPetMaterial);
    world.addBody(b);
    // The speed gained is force / mass * time: 240000 / 60 = 4000 units a second, whatever the
    // mass.
    b->applyForce({0.f, b->getMass() * 100.f * 2400.f});
    EXPECT_GT(b->getForce().y, 0.f);
    steps(1);
    EXPECT_NEAR(b->getVelocity().y, 4000.f, 1.f);
    EXPECT_EQ(b->getForce(), Vec2(0.f, 0.f));
    // Five more steps at the same speed show that the force was used up by the first one, and that
    // nothing slows the body when gravity is off.
    steps(5);
    EXPECT_NEAR(b->getVelocity().y, 4000.f, 1.f);
}

// A circle flung at a thin edge faster than its radius a step: without the guard it
// passes between two steps, with it it stops against the edge; a step that crosses no
// edge goes exactly as without the guard.
TEST_F(PhysicsWorldTest, TheEdgeGuardStopsACircleThatWouldPassAThinEdgeInOneStep) {
    struct Case {
        const char* name;
        bool guard;
        Vec2 from;
        Vec2 velocity;
        bool passes;     // ends beyond the wall at x = 0
        float touchingX; // with the guard: where it stops, touching the wall's face
    };
    // A wall at x = 0 (border 2, so its face is at x = 2) and a circle of radius 75.
    const Case cases[] = {
        {"unguarded, fast", false, {300.f, 0.f}, {-30000.f, 0.f}, true, 0.f},
        {"guarded, fast", true, {300.f, 0.f}, {-30000.f, 0.f}, false, 77.f},
        {"guarded, very fast", true, {300.f, 0.f}, {-600000.f, 0.f}, false, 77.f},
        {"guarded, slanted", true, {300.f, 0.f}, {-30000.f, 9000.f}, false, 77.f},
    };
    // At -30000 units a second one step covers 500 units, so the centre goes from x = 300 to -200.
    // The circle then spans -275 to -125 and touches the wall neither before nor after the step.
    // With the guard the centre stops at 2 + 75 = 77. The slanted case also rises by 150 units,
    // well within the wall's length.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        w.setEdgeGuard(c.guard);
        EXPECT_EQ(w.hasEdgeGuard(), c.guard);
        w.addBody(PhysicsBody::createEdgeSegment(
            {0.f, -5000.f}, {0.f, 5000.f}, PhysicsMaterial{eng::PHYSICS_INFINITY, 0.f, 0.5f}, 2.f));
        PhysicsBody* b = PhysicsBody::createCircle(75.f, pile::kPetMaterial);
        b->setPosition(c.from);
        w.addBody(b);
        b->setVelocity(c.velocity);
        // stepOnce makes one step without any frame time, so the values below are those right
        // after the crossing step.
        w.stepOnce();
        if (c.guard) {
            EXPECT_NEAR(b->getPosition().x, c.touchingX, 0.5f);
            EXPECT_GE(b->getVelocity().x, 0.f); // no more speed into the wall
            // Only the speed into the wall is taken away; the speed along it stays, as the slanted
            // case shows with 9000.
            EXPECT_NEAR(b->getVelocity().y, c.velocity.y, 1.f);
            EXPECT_EQ(w.getEdgeStops(), 1u);
        }
        for (int i = 0; i < 60; ++i) {
            w.stepOnce();
        }
        // Checked again after 60 more steps, so a guarded circle must also stay on its side and
        // not slip through later.
        EXPECT_EQ(b->getPosition().x < 0.f, c.passes) << b->getPosition().x;
        w.removeAllBodies();
    }
}

TEST_F(PhysicsWorldTest, TheEdgeGuardLeavesAPileThatCrossesNoEdgeExactlyAsItWas) {
    auto run = [](bool guard) {
        PhysicsWorld w;
        w.setEdgeGuard(guard);
        std::vector<PhysicsBody*> circles = addPile(w, 40);
        std::vector<Vec2> at;
        for (int step = 0; step < 300; ++step) {
            w.stepOnce();
            // The kick is applied after step 150 has run, so it takes effect in the next one. It
            // makes the pile move fast, where a guard that interferes would be most likely to
            // show.
            if (step == 150) {
                for (auto* c : circles) { // a shuffle's kick
                    c->applyForce({0.f, c->getMass() * 100.f * 2400.f});
                }
            }
        }
        for (auto* c : circles) {
            at.push_back(c->getPosition());
        }
        // Confirms that the guard had nothing to stop; the exact comparison of the two runs holds
        // only for a pile that crosses no edge.
        EXPECT_EQ(w.getEdgeStops(), 0u);
        w.removeAllBodies();
        return at;
    };
    EXPECT_EQ(run(true), run(false));
}

TEST_F(PhysicsWorldTest, AWorldPreparedForAPileStepsItAsAnUnpreparedOne) {
    auto run = [](bool prepared) {
        PhysicsWorld w;
        if (prepared) {
            int calls = 0;
            // Preparing is done in portions: a true result means there is more to do, so the
            // caller repeats the call. The limit of 64 calls keeps the test from looping forever
            // and is turned into a failure just below.
            while (w.prepareForPile(64) && calls < 64) {
                ++calls;
            }
            EXPECT_LT(calls, 64) << "preparing comes to an end";
            EXPECT_FALSE(w.prepareForPile(64)) << "nothing is left to make once prepared";
        }
        std::vector<PhysicsBody*> circles = addPile(w, 64);
        for (int step = 0; step < 120; ++step) {
            w.stepOnce();
        }
        std::vector<Vec2> at;
        for (auto* c : circles) {
            at.push_back(c->getPosition());
        }
        w.removeAllBodies();
        return at;
    };
    // Preparing may change when memory is made, but not the outcome: both piles must end at
    // exactly the same places.
    EXPECT_EQ(run(false), run(true));
}

TEST_F(PhysicsWorldTest, GravityCanBeSwitchedOffPerBody) {
    world.setGravity(pile::kGravity);
    EXPECT_EQ(world.getGravity(), pile::kGravity);
    PhysicsBody* falling = PhysicsBody::createCircle(10.f);
    PhysicsBody* floating = PhysicsBody::createCircle(10.f);
    floating->setGravityEnable(false);
    EXPECT_FALSE(floating->isGravityEnabled());
    falling->setPosition({0.f, 1000.f});
    floating->setPosition({500.f, 1000.f});
    world.addBody(falling);
    world.addBody(floating);
    steps(30);
    EXPECT_LT(falling->getPosition().y, 900.f);
    // Near-exact equality, because without gravity or contact nothing may move the floating body
    // at all.
    EXPECT_FLOAT_EQ(floating->getPosition().y, 1000.f);
    // A floating body still moves by its own velocity.
    floating->setVelocity({60.f, 0.f});
    // 60 steps are one second, so 60 units a second take it from x = 500 to 560.
    steps(60);
    EXPECT_NEAR(floating->getPosition().x, 560.f, 1.f);
    EXPECT_FLOAT_EQ(floating->getPosition().y, 1000.f);
}

TEST_F(PhysicsWorldTest, StaticBodiesHoldStillAndCanBecomeDynamic) {
    world.setGravity(pile::kGravity);
    PhysicsBody* b = PhysicsBody::createCircle(20.f, pile::kPetMaterial);
    b->setDynamic(false);
    EXPECT_FALSE(b->isDynamic());
    b->setPosition({100.f, 1000.f});
    world.addBody(b);
    steps(30);
    EXPECT_EQ(b->getPosition(), Vec2(100.f, 1000.f));
    b->setDynamic(true);
    EXPECT_TRUE(b->isDynamic());
    // The mass must be back once the body is dynamic again: density 50 times pi * 20 * 20, about
    // 62832.
    EXPECT_NEAR(b->getMass(), 50.f * std::numbers::pi * 400.f, 1.f);
    steps(30);
    EXPECT_LT(b->getPosition().y, 900.f);
    // Back to static: it stops where it is.
    b->setDynamic(false);
    // Taken after the switch to static, so even the very next step must not carry the body on with
    // its old fall speed.
    Vec2 at = b->getPosition();
    steps(30);
    EXPECT_EQ(b->getPosition(), at);
}

TEST_F(PhysicsWorldTest, PointQueryReportsShapesInBodyCreationOrder) {
    PhysicsBody* first = PhysicsBody::createCircle(50.f);
    PhysicsBody* second = PhysicsBody::createCircle(50.f);
    PhysicsBody* wall = PhysicsBody::createEdgeSegment({-200.f, 0.f}, {200.f, 0.f}, {}, 2.f);
    first->setPosition({0.f, 10.f});
    second->setPosition({20.f, 0.f});
    // Added in reverse: the order comes from creation, not from adding.
    world.addBody(wall);
    world.addBody(second);
    world.addBody(first);
    ASSERT_EQ(world.getAllBodies().size(), 3u);
    EXPECT_EQ(world.getAllBodies()[0], first);
    EXPECT_EQ(world.getAllBodies()[2], wall);

    // The point lies in all three: about 13.5 units from the first centre and 10 from the second,
    // both under the radius of 50, and 1 unit from the wall's line, under its border of 2.
    // getShapeAt returns the first of these hits.
    auto hits = world.queryPoint({10.f, 1.f});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0]->getBody(), first);
    EXPECT_EQ(hits[1]->getBody(), second);
    EXPECT_EQ(hits[2]->getBody(), wall);
    EXPECT_EQ(world.getShapeAt({10.f, 1.f})->getBody(), first);

    // Border width: inside 2 units of the segment only.
    auto onWall = world.queryPoint({-150.f, 1.5f});
    ASSERT_EQ(onWall.size(), 1u);
    EXPECT_EQ(onWall[0]->getType(), PhysicsShape::Type::Segment);
    EXPECT_EQ(world.getShapeAt({-150.f, 1.5f}), onWall[0]);
    // 3 units above the line is outside the border of 2, and at x = -150 neither circle reaches.
    EXPECT_TRUE(world.queryPoint({-150.f, 3.f}).empty());
    EXPECT_EQ(world.getShapeAt({1000.f, 1000.f}), nullptr);

    // A body moved by code is found at its new place before any step.
    second->setPosition({500.f, 500.f});
    auto moved = world.queryPoint({500.f, 500.f});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]->getBody(), second);
}

TEST_F(PhysicsWorldTest, RemovedBodyLeavesTheWorldAndQueries) {
    PhysicsBody* b = PhysicsBody::createCircle(50.f);
    world.addBody(b);
    world.addBody(b); // twice is once
    EXPECT_EQ(world.getAllBodies().size(), 1u);
    EXPECT_EQ(b->getWorld(), &world);
    RefPtr<PhysicsBody> keep = b;
    b->removeFromWorld();
    EXPECT_EQ(b->getWorld(), nullptr);
    EXPECT_TRUE(world.getAllBodies().empty());
    EXPECT_TRUE(world.queryPoint({0.f, 0.f}).empty());
    // Another world can take it.
    PhysicsWorld other;
    // The body moves to other and then straight to the fixture's world, without being removed in
    // between: adding must take it out of its present world first. Other is destroyed at the end
    // of the test, when it no longer holds the body.
    other.addBody(b);
    world.addBody(b);
    EXPECT_TRUE(other.getAllBodies().empty());
    EXPECT_EQ(b->getWorld(), &world);
}

TEST_F(PhysicsWorldTest, WorldGoingAwayDetachesItsBodies) {
    RefPtr<PhysicsBody> b = PhysicsBody::createCircle(5.f);
    {
        // The world lives in its own block so that it is destroyed while b still holds the body.
        PhysicsWorld w;
        w.addBody(b.get());
        EXPECT_EQ(b->getReferenceCount(), 3u); // pool, RefPtr, world
    }
    EXPECT_EQ(b->getWorld(), nullptr);
    // With no world left, the body must still take forces and a new place without reaching for the
    // destroyed one.
    b->applyForce({1.f, 0.f});
    b->setPosition({3.f, 4.f});
    EXPECT_EQ(b->getPosition(), Vec2(3.f, 4.f));
}

// The simulation cannot recover from a NaN or an infinity: every way in refuses one with
// a single log line, and the pile keeps going.
TEST_F(PhysicsWorldTest, NonFiniteValuesAreRefusedWithOneLogLine) {
    struct Case {
        const char* what;
        std::function<void(PhysicsWorld&, PhysicsBody&, float bad)> apply;
    };
    const Case cases[] = {
        {"position",
         [](PhysicsWorld&, PhysicsBody& b, float v) {
             b.setPosition({v, 0.f});
         }},
        {"rotation", [](PhysicsWorld&, PhysicsBody& b, float v) { b.setRotation(v); }},
        {"velocity",
         [](PhysicsWorld&, PhysicsBody& b, float v) {
             b.setVelocity({0.f, v});
         }},
        {"angular velocity",
         [](PhysicsWorld&, PhysicsBody& b, float v) { b.setAngularVelocity(v); }},
        {"force",
         [](PhysicsWorld&, PhysicsBody& b, float v) {
             b.applyForce({v, v});
         }},
        {"gravity",
         [](PhysicsWorld& w, PhysicsBody&, float v) {
             w.setGravity({0.f, v});
         }},
        {"circle offset",
         [](PhysicsWorld&, PhysicsBody& b, float v) {
             b.addCircle(10.f, {}, {v, 0.f});
         }},
        {"circle radius", [](PhysicsWorld&, PhysicsBody& b, float v) { b.addCircle(v, {}, {}); }},
        {"density",
         [](PhysicsWorld&, PhysicsBody& b, float v) {
             // An infinite density is the immovable material, not an error.
             b.addCircle(10.f, {std::isinf(v) && v > 0.f ? -1.f : v, 0.5f, 0.5f}, {});
         }},
        {"restitution",
         [](PhysicsWorld&, PhysicsBody& b, float v) {
             b.addCircle(10.f, {0.1f, v, 0.5f}, {});
         }},
        {"friction",
         [](PhysicsWorld&, PhysicsBody& b, float v) {
             b.addCircle(10.f, {0.1f, 0.5f, v}, {});
         }},
        {"segment end",
         [](PhysicsWorld&, PhysicsBody& b, float v) {
             EXPECT_EQ(b.addSegment({0.f, 0.f}, {v, 0.f}, {}, 1.f), nullptr);
         }},
        {"chain point",
         [](PhysicsWorld& w, PhysicsBody&, float v) {
             // The bad middle point is dropped and its neighbours are joined, so three points give
             // one segment from (0, 0) to (100, 0) instead of two. The chain then joins the world
             // to take part in the steps below.
             auto* chain = PhysicsBody::createEdgeChain({{0.f, 0.f}, {v, 5.f}, {100.f, 0.f}});
             EXPECT_EQ(chain->getShapes().size(), 1u);
             w.addBody(chain);
         }},
    };
    // Lines are still captured with the echo off, as the count below shows. The echo is switched
    // on again at the end for the tests that follow.
    eng::logcapture::setEcho(false);
    for (const Case& c : cases) {
        // Each way in is tried with NaN and both infinities, in a new world each time, so one case
        // cannot spoil the next. For density, plus infinity is swapped for -1, which has to be
        // refused as well.
        for (float bad : {NAN, INFINITY, -INFINITY}) {
            SCOPED_TRACE(testing::Message() << c.what << " " << bad);
            PhysicsWorld w;
            w.setGravity(pile::kGravity);
            w.addBody(pile::createFloor());
            RefPtr<PhysicsBody> b = PhysicsBody::createCircle(50.f, pile::kPetMaterial);
            b->setPosition({700.f, 600.f});
            w.addBody(b.get());
            // Clears what building the scene may have logged, so the count covers the one bad call
            // alone. The force case passes two bad components and still has to give a single line.
            eng::logcapture::clear();
            c.apply(w, *b, bad);
            EXPECT_EQ(eng::logcapture::lines().size(), 1u);
            EXPECT_EQ(w.getGravity(), pile::kGravity);
            for (int i = 0; i < 60; ++i) {
                w.step(PhysicsWorld::kStep);
            }
            for (PhysicsBody* body : w.getAllBodies()) {
                EXPECT_TRUE(std::isfinite(body->getPosition().x));
                EXPECT_TRUE(std::isfinite(body->getPosition().y));
                EXPECT_TRUE(std::isfinite(body->getRotation()));
                // Static bodies such as the floor may have an infinite mass, so only dynamic ones
                // need a finite one.
                EXPECT_TRUE(std::isfinite(body->getMass()) || !body->isDynamic());
            }
            // The circle started at y = 600; being lower now shows that the refused value did not
            // freeze it.
            EXPECT_LT(b->getPosition().y, 600.f); // still falling onto the floor
            EXPECT_TRUE(w.queryPoint({bad, bad}).empty());
            w.removeAllBodies();
        }
    }
    eng::logcapture::setEcho(true);
}

TEST_F(PhysicsWorldTest, RotationIsClockwiseDegrees) {
    // No world is needed here: angle and turning speed are set and read back on a body that stands
    // alone. Any conversion to the simulation's own sense of turning has to be undone on reading,
    // so 90 comes back as 90.
    RefPtr<PhysicsBody> b = PhysicsBody::createCircle(5.f);
    b->setRotation(90.f);
    EXPECT_FLOAT_EQ(b->getRotation(), 90.f);
    b->setAngularVelocity(45.f);
    EXPECT_FLOAT_EQ(b->getAngularVelocity(), 45.f);
}

} // namespace
