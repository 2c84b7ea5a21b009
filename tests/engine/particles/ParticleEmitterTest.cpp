/*
 * Checks how a designer dictionary becomes a ParticleConfig and how a ParticleEmitter turns that
 * configuration into moving particles. Parsing yields a value together with a list of problems, so
 * a result can be usable and still carry a complaint. Calls to update move the emitter forward:
 * they age the particles, emit new ones at maxParticles divided by life, and drop the dead.
 * Several tests step by a quarter second, a fraction that floats hold exactly, so counts can be
 * compared without tolerance. Random variation comes from a global generator, which the fixture
 * seeds.
 */
#include "engine/particles/ParticleEmitter.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticlePresets.h"

#include <gtest/gtest.h>

namespace {

using eng::ParticleConfig;
using eng::ParticleEmitter;
using eng::Value;
using eng::ValueMap;

class ParticleEmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::lifecycle::resetAll();
        eng::random::seed(1234);
        eng::logcapture::clear();
    }
};

// Eight particles living two seconds: four a second, one per quarter-second step.
ParticleConfig steadyConfig() {
    ParticleConfig c;
    c.maxParticles = 8;
    c.life = 2.f;
    c.startSize = 10.f;
    c.speed = 100.f;
    return c;
}

TEST_F(ParticleEmitterTest, ParsesTheDesignerKeys) {
    ValueMap d;
    d["maxParticles"] = 40.0;
    d["particleLifespan"] = 1.5;
    d["particleLifespanVariance"] = 0.25;
    d["startParticleSize"] = "48"; // files sometimes carry numbers as strings
    // -1 is read as the marker kParticleSizeSameAsStart, as the duration of -1 below is read as
    // kParticleDurationForever; neither is an amount.
    d["finishParticleSize"] = -1;
    d["emitterType"] = 1;
    d["maxRadius"] = 200.0;
    d["minRadius"] = 10.0;
    d["rotatePerSecond"] = 90.0;
    d["gravityx"] = 3.0;
    d["gravityy"] = -300.0;
    d["duration"] = -1.0;
    d["startColorRed"] = 0.5;
    d["finishColorAlpha"] = 0.25;
    d["sourcePositionVariancex"] = 7.0;
    d["blendFuncSource"] = 770;
    d["blendFuncDestination"] = 1;
    d["textureFileName"] = "spark.png";

    const eng::Parsed<eng::ParticleConfig> parsed = eng::parseParticleConfig(d);
    ASSERT_TRUE(parsed.clean()) << parsed.summary();
    const eng::ParticleConfig* c = &parsed.value;
    EXPECT_EQ(c->maxParticles, 40);
    EXPECT_FLOAT_EQ(c->life, 1.5f);
    EXPECT_FLOAT_EQ(c->lifeVar, 0.25f);
    EXPECT_FLOAT_EQ(c->startSize, 48.f);
    EXPECT_EQ(c->endSize, eng::kParticleSizeSameAsStart);
    EXPECT_EQ(c->mode, eng::EmitterMode::Radial);
    EXPECT_FLOAT_EQ(c->startRadius, 200.f);
    EXPECT_FLOAT_EQ(c->endRadius, 10.f);
    EXPECT_FLOAT_EQ(c->rotatePerSecond, 90.f);
    EXPECT_EQ(c->gravity, (eng::Vec2{3.f, -300.f}));
    EXPECT_EQ(c->duration, eng::kParticleDurationForever);
    EXPECT_FLOAT_EQ(c->startColor.r, 0.5f);
    EXPECT_FLOAT_EQ(c->endColor.a, 0.25f);
    EXPECT_FLOAT_EQ(c->sourcePositionVar.x, 7.f);
    EXPECT_EQ(c->blend, eng::BlendMode::Additive);
    EXPECT_EQ(c->textureFileName, "spark.png");
    // 40 particles over 1.5 seconds is about 26.7 a second; the life variance of 0.25 plays no
    // part in the rate.
    EXPECT_FLOAT_EQ(c->emissionRate(), 40.f / 1.5f);
}

TEST_F(ParticleEmitterTest, BlendPairs) {
    struct Case {
        int src, dst;
        eng::BlendMode mode;
    } cases[] = {{770, 1, eng::BlendMode::Additive},
                 {770, 771, eng::BlendMode::Alpha},
                 {1, 771, eng::BlendMode::Alpha},
                 {1, 1, eng::BlendMode::Additive}};
    // In these pairs the destination factor decides: 1 gives Additive and 771 gives Alpha, whether
    // the source is 770 or 1.
    for (const Case& k : cases) {
        EXPECT_EQ(eng::blendModeFromFunc(k.src, k.dst), k.mode) << k.src << "," << k.dst;
    }
}

TEST_F(ParticleEmitterTest, RejectsDictionariesThatDescribeNoEffect) {
    struct Case {
        const char* name;
        ValueMap dict;
    } cases[] = {
        {"empty", {}},
        {"no-max", {{"particleLifespan", Value(1.0)}}},
        {"zero-max", {{"maxParticles", Value(0)}}},
        {"negative-max", {{"maxParticles", Value(-5.0)}}},
        {"text-max", {{"maxParticles", Value("many")}}},
    };
    for (const Case& k : cases) {
        const eng::Parsed<eng::ParticleConfig> parsed = eng::parseParticleConfig(k.dict);
        EXPECT_FALSE(parsed.usable()) << k.name;
        EXPECT_EQ(parsed.problems.size(), 1u) << k.name << ": " << parsed.summary();
    }
}

TEST_F(ParticleEmitterTest, CapsAHugeParticleCount) {
    const eng::Parsed<eng::ParticleConfig> c =
        eng::parseParticleConfig({{"maxParticles", Value(1e9)}});
    // Unlike a count of zero, an excessive one leaves the result usable: 1e9 is lowered to the cap
    // and a note stays in the summary.
    ASSERT_TRUE(c.usable());
    EXPECT_EQ(c.value.maxParticles, eng::kMaxParticlesPerSystem);
    EXPECT_NE(c.summary().find("maxParticles 1e+09 capped at"), std::string::npos) << c.summary();
}

TEST_F(ParticleEmitterTest, ANonPositiveLifeEmitsNothing) {
    const eng::Parsed<eng::ParticleConfig> c =
        eng::parseParticleConfig({{"maxParticles", Value(10)}, {"particleLifespan", Value(0)}});
    ASSERT_TRUE(c.usable());
    // The rate is maxParticles divided by life, so a life of 0 has to be caught and give a rate of
    // 0 instead of a division by zero.
    EXPECT_EQ(c.value.emissionRate(), 0.f);
    ParticleEmitter e(c.value);
    for (int i = 0; i < 60; ++i) {
        e.update(1.f / 60.f);
    }
    EXPECT_EQ(e.particleCount(), 0);
}

TEST_F(ParticleEmitterTest, EmitsAtMaxOverLifeUpToTheCap) {
    ParticleEmitter e(steadyConfig());
    // Step k emits one particle; each lives exactly eight steps.
    int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8};
    for (int k = 0; k < 12; ++k) {
        // At step 8 the first particle reaches its full two seconds and dies just as the ninth is
        // emitted, so the count stays at 8.
        e.update(0.25f);
        EXPECT_EQ(e.particleCount(), expected[k]) << "step " << k;
    }
}

TEST_F(ParticleEmitterTest, DurationEndsEmissionAndTheLastParticlesDieOut) {
    ParticleConfig c = steadyConfig();
    // One second at four a second gives four particles. The last one is new when emission ends, so
    // it takes eight more quarter-second steps before isFinished can be true.
    c.duration = 1.f;
    ParticleEmitter e(c);
    for (int k = 0; k < 4; ++k) {
        e.update(0.25f);
    }
    EXPECT_FALSE(e.isActive());
    EXPECT_EQ(e.particleCount(), 4);
    EXPECT_FALSE(e.isFinished());
    for (int k = 0; k < 8; ++k) {
        e.update(0.25f);
    }
    EXPECT_EQ(e.particleCount(), 0);
    EXPECT_TRUE(e.isFinished());

    e.reset();
    EXPECT_TRUE(e.isActive());
    e.update(0.25f);
    EXPECT_EQ(e.particleCount(), 1);
}

TEST_F(ParticleEmitterTest, SameAsStartKeepsEachParticlesSize) {
    ParticleConfig c = steadyConfig();
    c.startSize = 30.f;
    c.startSizeVar = 10.f;
    c.endSize = eng::kParticleSizeSameAsStart;
    ParticleEmitter e(c);
    e.update(0.25f);
    ASSERT_EQ(e.particleCount(), 1);
    float initial = e.particles()[0].size;
    EXPECT_GE(initial, 20.f);
    EXPECT_LE(initial, 40.f);
    // Six steps add 1.5 seconds, less than the two-second life, so index 0 is still the same
    // particle.
    for (int k = 0; k < 6; ++k) {
        e.update(0.25f);
    }
    EXPECT_FLOAT_EQ(e.particles()[0].size, initial);

    // A finish size shrinks it linearly over its life.
    c.startSizeVar = 0.f;
    c.endSize = 10.f;
    ParticleEmitter shrinking(c);
    shrinking.update(0.25f);
    // The step that emits a particle does not age it, so after this second its age is 1 and its
    // size is half way from 30 to 10, which is 20.
    shrinking.update(1.f); // half of its two-second life
    EXPECT_NEAR(shrinking.particles()[0].size, 20.f, 1e-3f);
}

TEST_F(ParticleEmitterTest, GravityPullsAndSpeedPushes) {
    ParticleConfig c = steadyConfig();
    c.angle = 0.f; // to the right
    c.speed = 100.f;
    c.gravity = {0.f, -50.f};
    ParticleEmitter e(c);
    e.update(0.25f);
    // Together the two steps make one second of flight, so x is 100 at speed 100. For y only the
    // sign is checked, because the exact distance depends on how gravity is added per step.
    e.update(0.5f);
    e.update(0.5f);
    const eng::Particle& p = e.particles()[0];
    EXPECT_NEAR(p.pos.x, 100.f, 1e-3f);
    EXPECT_LT(p.pos.y, 0.f);
}

TEST_F(ParticleEmitterTest, RadialModeCirclesTheSource) {
    ParticleConfig c = steadyConfig();
    c.mode = eng::EmitterMode::Radial;
    c.startRadius = 100.f;
    c.endRadius = 0.f;
    c.rotatePerSecond = 90.f;
    c.angle = 0.f;
    ParticleEmitter e(c);
    e.update(0.25f);
    EXPECT_NEAR(e.particles()[0].pos.x, 100.f, 1e-3f);
    // The radius falls from 100 to 0 over two seconds, so it is 50 after one; the angle has gone
    // from 0 to 90 degrees, which puts the particle at (0, 50).
    e.update(1.f); // a quarter turn, half way in
    EXPECT_NEAR(e.particles()[0].pos.x, 0.f, 1e-3f);
    EXPECT_NEAR(e.particles()[0].pos.y, 50.f, 1e-3f);
}

TEST_F(ParticleEmitterTest, SameSeedSameParticles) {
    ParticleConfig c = eng::particlepresets::galaxy();
    auto run = [&] {
        // Seeding comes right before the emitter is built, so both runs draw the same numbers;
        // equal operations then give equal floats and no tolerance is needed.
        eng::random::seed(99);
        ParticleEmitter e(c);
        for (int i = 0; i < 120; ++i) {
            e.update(1.f / 60.f, {5.f, 5.f});
        }
        return e.particles();
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(a[i].origin, (eng::Vec2{5.f, 5.f}));
    }
}

TEST_F(ParticleEmitterTest, StopLetsLiveParticlesFinish) {
    ParticleEmitter e(steadyConfig());
    e.update(0.25f);
    e.update(0.25f);
    e.stop();
    // Without the stop this third step would bring the count to 3; the two live particles are at
    // most half a second old and stay.
    e.update(0.25f);
    EXPECT_EQ(e.particleCount(), 2);
    EXPECT_FALSE(e.isActive());
}

} // namespace
