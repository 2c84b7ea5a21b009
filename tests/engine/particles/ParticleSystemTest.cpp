/*
 * Runs particle systems inside a live scene, frame by frame, and checks what they count and draw.
 * A test builds a system from a file, a preset or a configuration, adds it to the scene if it has
 * to run, and steps frames. The Director then passes the draws to a recording renderer, whose list
 * describes the last frame. Sixty frames make one second, so the steady system emits once every 15
 * frames.
 */
#include "engine/particles/ParticleSystem.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/SpareStorage.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace eng;

// Keeps the vertices of every draw of the last frame.
class RecordingRenderer : public Renderer {
public:
    void beginFrame(Color4B, const Affine&) override { draws.clear(); }
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices, BlendMode blend) override {
        // The spans only view the caller's storage, so the vertices are copied to outlast the
        // call; the texture is kept as a plain pointer.
        draws.push_back(
            {texture, {vertices.begin(), vertices.end()}, static_cast<int>(indices.size()), blend});
    }
    void endFrame() override {}

    struct Draw {
        const Texture* texture;
        std::vector<Vertex> vertices;
        int indexCount;
        BlendMode blend;
    };
    std::vector<Draw> draws;
};

// Eight particles living two seconds: one every quarter second.
ParticleConfig steady() {
    ParticleConfig c;
    c.maxParticles = 8;
    c.life = 2.f;
    c.startSize = 10.f;
    c.endSize = kParticleSizeSameAsStart;
    return c;
}

class ParticleSystemTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        random::seed(7);
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->setRenderer(&renderer_);
    }
    void TearDown() override {
        // The renderer is a member of this fixture, so the Director has to let go of it before the
        // fixture is destroyed.
        Director::getInstance()->setRenderer(nullptr);
        EngineTest::TearDown();
    }
    void frames(int n) { testsupport::stepFrames(n); }
    // Centre of the first quad drawn in the last frame.
    Vec2 firstQuadCentre() const {
        // Vertices 0 and 2 are opposite corners, so their average is the centre. The at calls
        // throw if nothing was drawn, which fails the test instead of reading past the end.
        const auto& v = renderer_.draws.at(0).vertices;
        return (v.at(0).position + v.at(2).position) * 0.5f;
    }

    Scene* scene_ = nullptr;
    RecordingRenderer renderer_;
};

TEST_F(ParticleSystemTest, LoadsADesignerFileWithItsTexture) {
    ParticleSystem* ps = ParticleSystem::create(testsupport::dataPath("particles/sparks.plist"));
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->typeName(), "ParticleSystem");
    EXPECT_EQ(ps->getTotalParticles(), 40);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 16);
    EXPECT_EQ(ps->getBlendMode(), BlendMode::Additive);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 40.f);
}

TEST_F(ParticleSystemTest, SystemsOfOneFileShareItsConfigurationUntilOneChangesItsOwn) {
    const std::string file = testsupport::dataPath("particles/sparks.plist");
    RefPtr<ParticleSystem> a(ParticleSystem::create(file));
    RefPtr<ParticleSystem> b(ParticleSystem::create(file));
    ASSERT_TRUE(a && b);
    // Comparing addresses shows that both systems use one configuration object. The setter call on
    // a gives it a copy of its own, so b keeps the parsed life.
    EXPECT_EQ(&a->getConfig(), &b->getConfig());
    a->setLife(0.25f);
    EXPECT_NE(&a->getConfig(), &b->getConfig());
    EXPECT_FLOAT_EQ(a->getLife(), 0.25f);
    EXPECT_FLOAT_EQ(b->getLife(), ParticleSystem::create(file)->getLife()); // as parsed
    EXPECT_EQ(a->getTotalParticles(), b->getTotalParticles());
}

TEST_F(ParticleSystemTest, ABurstMadeAfterAnotherWentAwayEmitsAsAFirstOneDoes) {
    // The same burst twice from the same seed: the second one reuses the first one's
    // particle storage and emits, moves and draws the same.
    auto run = [&] {
        random::seed(11);
        ParticleSystem* ps =
            ParticleSystem::create(testsupport::dataPath("particles/sparks.plist"));
        scene_->addChild(ps);
        // Storage taken over from an earlier system must come back empty; a particle left in it
        // would show up in this count.
        EXPECT_EQ(ps->getParticleCount(), 0);
        frames(20);
        std::vector<Vertex> drawn = renderer_.draws.at(0).vertices;
        ps->removeFromParentAndCleanup(true);
        return drawn;
    };
    const std::vector<Vertex> first = run();
    frames(1); // the first system goes away
    // Without kept storage the second run would start fresh, and the comparison below would say
    // nothing about reuse.
    ASSERT_GT(SpareStorage<std::vector<Particle>>::keptCount(), 0u);
    const std::vector<Vertex> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, second[i].position) << i;
        EXPECT_EQ(first[i].color.a, second[i].color.a) << i;
    }
}

TEST_F(ParticleSystemTest, AMalformedFileGivesNullAndOneLine) {
    logcapture::clear();
    EXPECT_EQ(ParticleSystem::create(testsupport::dataPath("particles/truncated.plist")), nullptr);
    EXPECT_EQ(logcapture::lines().size(), 1u);
}

TEST_F(ParticleSystemTest, ParticleCountOverSteppedFrames) {
    ParticleSystem* ps = ParticleSystem::createWithConfig(steady());
    scene_->addChild(ps);
    // One particle per 15 frames; counted between the boundaries.
    struct Check {
        int frame, count;
    } checks[] = {{10, 0}, {20, 1}, {50, 3}, {110, 7}, {200, 8}, {400, 8}};
    int at = 0;
    for (const Check& c : checks) {
        // The table holds totals, so only the difference is stepped. At frame 110 there are 7
        // particles, as 110 / 15 is 7.3; by frame 200 the oldest have died and the count stays at
        // 8.
        frames(c.frame - at);
        at = c.frame;
        EXPECT_EQ(ps->getParticleCount(), c.count) << "frame " << c.frame;
    }
    ASSERT_EQ(renderer_.draws.size(), 1u);
    EXPECT_EQ(renderer_.draws[0].indexCount, 8 * 6);
}

TEST_F(ParticleSystemTest, DurationEndsEmissionAndAutoRemoveTakesItOut) {
    ParticleConfig c = steady();
    c.life = 0.5f; // 16 a second
    // Emission lasts 30 frames, so it is running at frame 20 and over at 35, while the last
    // particles live until about frame 60.
    c.duration = 0.5f;
    ParticleSystem* removed = ParticleSystem::createWithConfig(c);
    removed->setAutoRemoveOnFinish(true);
    ParticleSystem* kept = ParticleSystem::createWithConfig(c);
    scene_->addChild(removed);
    scene_->addChild(kept);

    frames(20);
    EXPECT_TRUE(removed->isActive());
    EXPECT_GT(removed->getParticleCount(), 0);
    frames(15); // 35 frames: emission is over, the last particles still fly
    EXPECT_FALSE(removed->isActive());
    EXPECT_GT(removed->getParticleCount(), 0);
    EXPECT_EQ(removed->getParent(), scene_);
    // By frame 75 both systems are finished. The removed one may be gone now, so only the scene
    // and kept are looked at from here on.
    frames(40);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_EQ(scene_->getChildren()[0], kept);
    EXPECT_EQ(kept->getParticleCount(), 0);

    kept->resetSystem();
    frames(10);
    EXPECT_TRUE(kept->isActive());
    EXPECT_GT(kept->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, SameAsStartSizeThroughTheSetters) {
    ParticleSystem* ps = ParticleSystem::createWithConfig(steady());
    ps->setStartSize(40.f);
    ps->setEndSize(kParticleSizeSameAsStart);
    scene_->addChild(ps);
    frames(100);
    for (const Particle& p : ps->getEmitter().particles()) {
        EXPECT_FLOAT_EQ(p.size, 40.f);
    }
    ps->setEndSize(0.f);
    ps->resetSystem();
    frames(16 + 60); // emitted at frame 15, one second of its two
    ASSERT_GE(ps->getParticleCount(), 1);
    // One frame changes the size by 40 / 120, or 0.33, so the tolerance of 0.5 allows the particle
    // to be a frame older or younger than one second.
    EXPECT_NEAR(ps->getEmitter().particles()[0].size, 20.f, 0.5f);
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereEmittedGroupedOnesFollow) {
    struct Case {
        ParticlePositionType type;
        float expectedX;
    } cases[] = {{ParticlePositionType::Free, 100.f},
                 {ParticlePositionType::Grouped, 400.f},
                 {ParticlePositionType::Relative, 100.f}};
    for (const Case& c : cases) {
        scene_->removeAllChildren();
        ParticleConfig cfg = steady();
        // One particle over ten seconds is a rate of 0.1 a second, so it appears at frame 600; the
        // extra frame covers rounding. The node then moves by 300, and just the Grouped particle
        // moves with it.
        cfg.maxParticles = 1;
        cfg.life = 10.f; // one particle, still (no speed)
        ParticleSystem* ps = ParticleSystem::createWithConfig(cfg);
        ps->setPositionType(c.type);
        ps->setPosition({100.f, 100.f});
        scene_->addChild(ps);
        frames(601); // the one particle appears after ten seconds
        ASSERT_EQ(ps->getParticleCount(), 1);
        ps->setPosition({400.f, 100.f});
        frames(1);
        EXPECT_NEAR(firstQuadCentre().x, c.expectedX, 1e-3f) << static_cast<int>(c.type);
    }
}

TEST_F(ParticleSystemTest, ParticlesDrawWithTheNodesOpacityAndColour) {
    ParticleConfig cfg = steady();
    // Start and end colours are both white, so age has no effect and the vertex shows the node's
    // colour and opacity unchanged.
    cfg.startColor = {1.f, 1.f, 1.f, 1.f};
    cfg.endColor = {1.f, 1.f, 1.f, 1.f};
    ParticleSystem* ps = ParticleSystem::createWithConfig(cfg);
    ps->setOpacity(128);
    ps->setColor({255, 0, 255});
    scene_->addChild(ps);
    frames(20);
    ASSERT_EQ(renderer_.draws.size(), 1u);
    EXPECT_EQ(renderer_.draws[0].vertices[0].color, (Color4B{255, 0, 255, 128}));
}

TEST_F(ParticleSystemTest, TheGalaxyPresetAsTheWinEffectUsesIt) {
    ParticleGalaxy* g = ParticleGalaxy::create();
    ASSERT_NE(g, nullptr);
    RefPtr<ParticleGalaxy> keep(g); // to look at it after it removed itself
    EXPECT_NE(g->getTexture(), nullptr);
    EXPECT_EQ(g->getBlendMode(), BlendMode::Additive);
    EXPECT_EQ(g->getDuration(), kParticleDurationForever);
    g->setStartSize(100.f);
    g->setEndSize(100.f);
    g->setLife(2.f);
    g->setDuration(2.f);
    // Switched off so that the RemoveSelf at the end of the sequence is what takes the node out.
    g->setAutoRemoveOnFinish(false);
    g->setPosition({384.f, 1024.f});
    scene_->addChild(g);
    g->runAction(Sequence::create(DelayTime::create(0.3f),
                                  CallFunc::create([g] { g->resetSystem(); }),
                                  MoveTo::create(1.f, {100.f, 100.f}), RemoveSelf::create()));
    // The delay ends at about frame 18, so by frame 30 the system has been reset and is emitting
    // again; the move ends at about frame 78, and the removal comes before frame 90.
    frames(30);
    EXPECT_GT(g->getParticleCount(), 0);
    frames(60);
    EXPECT_EQ(g->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, SettersGuardTheirValues) {
    ParticleSystem* ps = ParticleSystem::createWithConfig(steady());
    // The count is held between 1 and kMaxParticlesPerSystem, a negative duration becomes the
    // endless marker, and a life of 0 gives no emission instead of a division by zero.
    ps->setTotalParticles(0);
    EXPECT_EQ(ps->getTotalParticles(), 1);
    ps->setTotalParticles(1 << 30);
    EXPECT_EQ(ps->getTotalParticles(), kMaxParticlesPerSystem);
    ps->setDuration(-3.f);
    EXPECT_EQ(ps->getDuration(), kParticleDurationForever);
    ps->setLife(0.f);
    EXPECT_EQ(ps->getEmissionRate(), 0.f);
}

} // namespace
