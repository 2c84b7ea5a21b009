// The container keeps every pet: pets flung hard at the walls, the floor and the roof,
// shuffles pressed frame after frame (with and without logs in the pile) all end inside
// the funnel on the real physics, and a pet found outside anyway is put back.

#include "game/gameplay/PlayfieldFixture.h"

#include "gameplay/ContainerGuard.h"
#include "gameplay/Pet.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using eng::Vec2;

// Moves pets about on the stepped playfield and asks ContainerGuard::holds whether each is still
// inside, so the tests use the guard's own idea of the funnel. escaped() lists the strays as text
// and is empty when there are none, which lets a failed check print who got out and where. The
// fling and shuffle tests read it frame by frame, while the floor test checks plain heights. The
// last two tests also read the captured log to learn whether a pet was put back.
class ContainerTest : public gametest::PlayfieldFixture {
protected:
    // Every pet whose centre is outside the funnel: beyond a wall, under the floor or
    // above the box.
    std::string escaped() const {
        std::string out;
        for (const auto& p : layer->getPets()) {
            const Vec2 at = p->getPosition();
            if (!ContainerGuard::holds(at, director->getVisibleSize())) {
                out += "pet " + std::to_string(p->getId()) + " at (" +
                       std::to_string(static_cast<int>(at.x)) + ", " +
                       std::to_string(static_cast<int>(at.y)) + ") ";
            }
        }
        return out;
    }
};

TEST_F(ContainerTest, TheFloorRunsThroughItsFivePoints) {
    const float w = 1536.f;
    // Beyond the end points the floor keeps the end height, so x = -10 gives the same 450 as x =
    // 0.
    EXPECT_FLOAT_EQ(ContainerGuard::floorHeightAt(-10.f, w), 450.f);
    EXPECT_FLOAT_EQ(ContainerGuard::floorHeightAt(0.f, w), 450.f);
    // Between two points the floor is a straight line: 165 is halfway from 0 to 330, so the height
    // is (450 + 310) / 2 = 380.
    EXPECT_FLOAT_EQ(ContainerGuard::floorHeightAt(165.f, w), 380.f);
    EXPECT_FLOAT_EQ(ContainerGuard::floorHeightAt(330.f, w), 310.f);
    EXPECT_FLOAT_EQ(ContainerGuard::floorHeightAt(768.f, w), 250.f);
    EXPECT_FLOAT_EQ(ContainerGuard::floorHeightAt(1200.f, w), 310.f);
    EXPECT_FLOAT_EQ(ContainerGuard::floorHeightAt(w, w), 450.f);
    EXPECT_FLOAT_EQ(ContainerGuard::floorHeightAt(w + 10.f, w), 450.f);
}

TEST_F(ContainerTest, APetFlungHardAtAnySideStaysInTheFunnel) {
    struct Case {
        const char* name;
        Vec2 from;
        Vec2 direction;
    };
    const float w = 1536.f;
    // The directions have a length of about 1, so the speed below is nearly the true speed in each
    // row: (-0.6, -0.8) has length 1 and (-0.7, 0.7) about 0.99.
    const Case cases[] = {
        {"left wall", {300.f, 900.f}, {-1.f, 0.f}},
        {"right wall", {w - 300.f, 900.f}, {1.f, 0.f}},
        {"roof", {w / 2.f, 1500.f}, {0.f, 1.f}},
        {"floor", {w / 2.f, 1200.f}, {0.f, -1.f}},
        {"left floor", {400.f, 1200.f}, {-0.6f, -0.8f}},
        {"right floor", {w - 400.f, 1200.f}, {0.6f, -0.8f}},
        {"upper left corner", {300.f, 2600.f}, {-0.7f, 0.7f}},
        {"upper right corner", {w - 300.f, 2600.f}, {0.7f, 0.7f}},
        {"lower left corner", {200.f, 700.f}, {-0.7f, -0.7f}},
    };
    // At 60 frames a second, 4000 is about 67 units a frame and 200000 about 3333, more than twice
    // the field's width, so the fastest pets could jump a wall in one frame if nothing held them.
    for (const float speed : {4000.f, 8000.f, 16000.f, 40000.f, 200000.f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(speed)));
            play({});
            Pet* pet = layer->createPet(TYPE_NORMAL, c.from);
            pet->getBody()->setVelocity(c.direction * speed);
            for (int f = 0; f < 240; ++f) {
                step();
                // Checked on each frame, since a pet that slipped out and came back later would go
                // unnoticed in a single check at the end.
                ASSERT_EQ(escaped(), "") << "frame " << f;
            }
        }
    }
}

TEST_F(ContainerTest, ShufflesPressedFrameAfterFrameKeepEveryPet) {
    struct Case {
        const char* name;
        int totalpet;
        int traptype;
        int trapcount;
    };
    const Case cases[] = {{"40 pets", 40, 0, 0},
                          {"70 pets (small ones)", 70, 0, 0},
                          {"60 pets and two logs", 60, 1, 2},
                          {"60 pets and two wheels", 60, 2, 2}};
    for (const int presses : {1, 2, 3, 5, 10}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(presses) + " presses");
            playStarted({.totalpet = c.totalpet, .traptype = c.traptype, .trapcount = c.trapcount});
            // Four seconds for the pets to drop in before the first press.
            step(4 * 60);
            for (int i = 0; i < presses; ++i) {
                layer->onReOrder();
                // Just one frame passes between presses, so the next shuffle meets pets still
                // moving from the last one.
                step();
            }
            for (int f = 0; f < 6 * 60; ++f) {
                step();
                ASSERT_EQ(escaped(), "") << "frame " << f;
            }
            // escaped() looks at pets alone, so the traps need their own check, made once at the
            // end of the run.
            for (eng::Sprite* trap : layer->getTraps()) {
                EXPECT_TRUE(ContainerGuard::holds(trap->getPosition(), director->getVisibleSize()));
            }
        }
    }
}

TEST_F(ContainerTest, APetFoundOutsideIsPutBackAboveTheScreenStandingStill) {
    struct Case {
        const char* name;
        Vec2 at;
        float backX;
    };
    const float w = 1536.f, h = 2048.f, nan = std::numeric_limits<float>::quiet_NaN();
    // The pet comes back at its own x, kept between 90 and w - 90: -40 becomes 90, 2684 becomes
    // 1446, and 200 stays 200. A position that is not a number has no side to come back on, so it
    // gets the middle, 768.
    const Case cases[] = {
        {"beyond the left wall", {-40.f, 900.f}, 90.f},
        {"beyond the right wall", {w + 40.f, 900.f}, w - 90.f},
        {"falling far below", {2684.f, -58796.f}, w - 90.f},
        {"under the funnel floor", {200.f, 330.f}, 200.f},
        {"above the box", {600.f, 1.5f * h + 10.f}, 600.f},
        {"nowhere", {nan, nan}, w / 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play({});
        Pet* pet = layer->createPet(TYPE_NORMAL, {w / 2.f, 800.f});
        step();
        // Where a tunnelling pet would be, still flying.
        pet->setPosition(c.at);
        pet->getBody()->setVelocity({3000.f, -3000.f});
        // Emptied just before the step, so a line found afterwards belongs to this step.
        eng::logcapture::clear();
        step();
        EXPECT_TRUE(eng::logcapture::contains("out of the container"));
        // Put back at the start of the frame, then one step of falling.
        EXPECT_NEAR(pet->getPositionX(), c.backX, 0.5f);
        // The height is 2048 + 90 = 2138 whatever the row; the tolerance of 1 leaves room for one
        // frame of falling.
        EXPECT_NEAR(pet->getPositionY(), h + 90.f, 1.f);
        EXPECT_NEAR(pet->getBody()->getVelocity().x, 0.f, 1e-3f);
        // A pet that kept its old speed would still read near -3000. One that was stopped first
        // has only a single step of gravity, somewhere between 0 and -60.
        EXPECT_LT(pet->getBody()->getVelocity().y, 0.f);
        EXPECT_GT(pet->getBody()->getVelocity().y, -60.f);
        step(4 * 60);
        EXPECT_EQ(escaped(), "");
        EXPECT_LT(pet->getPositionY(), h); // it fell back into the funnel
    }
}

TEST_F(ContainerTest, PetsInsideAndPetsHeldByCodeAreLeftAlone) {
    playStarted({.totalpet = 40});
    // Held still by code (a static body) where the physics does not move it.
    Pet* held = placePet(TYPE_NORMAL, {-300.f, 900.f});
    eng::logcapture::clear();
    step(5 * 60);
    EXPECT_FALSE(eng::logcapture::contains("out of the container"));
    EXPECT_EQ(held->getPosition(), (Vec2{-300.f, 900.f}));
    for (const auto& p : layer->getPets()) {
        // The held pet stands outside the left wall on purpose and would fail this check.
        if (p.get() != held) {
            EXPECT_TRUE(ContainerGuard::holds(p->getPosition(), director->getVisibleSize()));
        }
    }
}

} // namespace
