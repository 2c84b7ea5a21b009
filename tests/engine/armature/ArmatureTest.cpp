/*
 * Checks armatures as scene nodes: registering exports with the data manager, building a node by
 * name, playing its animations and drawing its bones. The fixture registers two small exports;
 * tests then create an armature and mostly advance it by hand, one 1/60 s update for one animation
 * frame, and compare bone transforms with numbers worked from the keys. Two tests let the director
 * do the updates, and drawing is checked through a renderer that records the triangles.
 * Registration has to come before creation, as a name that isn't registered gives an empty
 * armature.
 */
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace eng;

// Keeps every triangle list it is asked to draw.
struct RecordingRenderer : Renderer {
    struct Draw {
        const Texture* texture;
        // A copy, because the span passed to drawTriangles() only refers to the caller's memory.
        std::vector<Vertex> vertices;
    };
    std::vector<Draw> draws;
    // Clears the record, so a test must call this before each visit or it would count the draws of
    // the previous one too.
    void beginFrame(Color4B, const Affine&) override { draws.clear(); }
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int>, BlendMode) override {
        draws.push_back({texture, {vertices.begin(), vertices.end()}});
    }
    void endFrame() override {}
};

class ArmatureTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Director::getInstance()->setContentScaleFactor(0.5f); // art at half size
        // The exports below are named without a folder, so their folder has to be on the search
        // path first.
        FileUtils::getInstance()->addSearchPath(testsupport::dataPath("armature"), true);
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("Tiny.ExportJson"));
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("Other.ExportJson"));
        // Drops what the setup logged, since tests count the lines they cause themselves.
        logcapture::clear();
    }
    // Advances an armature by whole 60 Hz frames.
    static void frames(Armature* a, int n) {
        for (int i = 0; i < n; ++i) {
            // Calls update() directly, so the armature needs neither a running scene nor the
            // director.
            a->update(1.f / 60.f);
        }
    }
    // Gives the place of a bone's origin within the armature. The parents' transforms are
    // included, but the node's own position and scale are not.
    static Vec2 origin(Armature* a, const std::string& bone) {
        Affine t = a->getBoneTransform(bone);
        return {t.tx, t.ty};
    }
};

TEST_F(ArmatureTest, RegisteringAnExportAddsItsArmatureAndAtlas) {
    auto* m = ArmatureDataManager::getInstance();
    // The names come from inside the exports, not from the file names, and are listed in
    // alphabetical order although Tiny was registered first.
    EXPECT_EQ(m->getArmatureNames(), (std::vector<std::string>{"OtherAnim", "TinyAnim"}));
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("tiny_body.png"), nullptr);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("tiny_eyes_closed.png"),
              nullptr);
    EXPECT_EQ(m->getArmatureData("Nope"), nullptr);
}

TEST_F(ArmatureTest, BadOrMissingFilesAreRefusedWithOneLogLine) {
    auto* m = ArmatureDataManager::getInstance();
    for (const char* file :
         {"Malformed.ExportJson", "BadParent.ExportJson", "Missing.ExportJson"}) {
        logcapture::clear();
        EXPECT_FALSE(m->addArmatureFileInfo(file)) << file;
        // Exactly one line: neither a silent refusal nor the same trouble reported at several
        // levels.
        EXPECT_EQ(logcapture::lines().size(), 1u) << file;
    }
    EXPECT_EQ(m->getArmatureData("Broken"), nullptr);
    EXPECT_EQ(m->getArmatureData("BadParent"), nullptr);
}

TEST_F(ArmatureTest, ContentSizeIsTheSetupPoseBounds) {
    Armature* a = Armature::create("TinyAnim");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getArmatureName(), "TinyAnim");
    // Body 80 × 80 around the origin, eyes up to y 30, the turned tail out to x -80.
    EXPECT_NEAR(a->getContentSize().width, 120.f, 1e-3);
    EXPECT_NEAR(a->getContentSize().height, 80.f, 1e-3);
    // One child for each bone, including the marker bone, which has nothing to draw.
    EXPECT_EQ(a->getChildrenCount(), 4u);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "");
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    ASSERT_NE(a->getBoneDisplay("eyes"), nullptr);
    EXPECT_EQ(a->getBoneDisplay("eyes")->getContentSize(), Size(40, 20));
    EXPECT_EQ(a->getBoneDisplay("nope"), nullptr);
}

TEST_F(ArmatureTest, PlaysKeyframesAtSteppedFramesAndLoops) {
    Armature* a = Armature::create("TinyAnim");
    a->getAnimation()->play("normal");
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    EXPECT_TRUE(a->getAnimation()->isLooping());
    frames(a, 15);
    EXPECT_NEAR(origin(a, "body").x, 15.f, 1e-3);
    // The eyes ride on the body, turned 90° clockwise: (0, 20) becomes (20, 0).
    EXPECT_NEAR(origin(a, "eyes").x, 35.f, 1e-3);
    EXPECT_NEAR(origin(a, "eyes").y, 0.f, 1e-3);
    frames(a, 30); // frame 45
    // The body turned back at frame 30, so at 45 it passes x 15 again on its way to 0.
    EXPECT_NEAR(origin(a, "body").x, 15.f, 1e-3);
    frames(a, 30); // frame 75 = 15 of the next loop
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 15.f, 1e-3);
    EXPECT_NEAR(origin(a, "body").x, 15.f, 1e-3);
    EXPECT_TRUE(a->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, DisplaysSwitchOnTheirFrames) {
    Armature* a = Armature::create("TinyAnim");
    auto* closed = SpriteFrameCache::getInstance()->getSpriteFrameByName("tiny_eyes_closed.png");
    a->getAnimation()->play("normal");
    // The steps stop right before and right on the keys at frames 50 and 55, so a switch that
    // comes one frame early or late fails.
    frames(a, 49);
    EXPECT_FALSE(a->getBoneDisplay("eyes")->isFrameDisplayed(closed));
    frames(a, 1);
    EXPECT_TRUE(a->getBoneDisplay("eyes")->isFrameDisplayed(closed));
    frames(a, 5);
    EXPECT_FALSE(a->getBoneDisplay("eyes")->isFrameDisplayed(closed));
    // No frame is stepped after this call: play() itself has to apply the new displays.
    a->getAnimation()->play("hidden");
    EXPECT_EQ(a->getBoneDisplay("eyes")->getSpriteFrame(), nullptr);
}

TEST_F(ArmatureTest, OnceOnlyAnimationStopsOnItsLastFrame) {
    Armature* a = Armature::create("TinyAnim");
    a->getAnimation()->play("selected", 0);
    EXPECT_FALSE(a->getAnimation()->isLooping());
    // The animation has 20 frames. The 10 updates beyond it must neither wrap round nor move the
    // pose past its end.
    frames(a, 30);
    EXPECT_TRUE(a->getAnimation()->isComplete());
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "selected");
    EXPECT_NEAR(a->getBoneTransform("body").a, 2.f, 1e-4); // scaleX 2 at its end
    // Loop flag from the caller: 1 loops an animation made to play once.
    a->getAnimation()->play("selected", 0, 1);
    // 25 updates over 20 frames leave the second loop at frame 5.
    frames(a, 25);
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 5.f, 1e-3);
}

TEST_F(ArmatureTest, BlendTweensFromTheCurrentPose) {
    Armature* a = Armature::create("TinyAnim");
    a->getAnimation()->play("normal");
    frames(a, 30);                       // body at x 30, turned 90°
    a->getAnimation()->play("selected"); // its own blend: 10 frames
    // play() alone must not move the body: the blend starts from the pose on show, so at its first
    // frame x is still 30.
    EXPECT_NEAR(origin(a, "body").x, 30.f, 1e-3);
    frames(a, 5);
    // Halfway through the 10 frames, x is halfway from 30 to the 0 of the new animation.
    EXPECT_NEAR(origin(a, "body").x, 15.f, 1e-3);
    frames(a, 5);
    EXPECT_NEAR(origin(a, "body").x, 0.f, 1e-3);
    Affine t = a->getBoneTransform("body");
    EXPECT_NEAR(t.b, 0.f, 1e-4); // the turn has blended away
    // No blend: at once.
    a->getAnimation()->play("normal", 0);
    frames(a, 30);
    // A blend of 0 overrides the animation's own 10 frames, so the body is at its new place before
    // any update.
    a->getAnimation()->play("selected", 0);
    EXPECT_NEAR(origin(a, "body").x, 0.f, 1e-3);
}

TEST_F(ArmatureTest, AskingForTheRunningAnimationKeepsItGoing) {
    Armature* a = Armature::create("TinyAnim");
    a->getAnimation()->play("normal");
    frames(a, 20);
    // Asking again for an animation that is still playing must not restart it, so code may call
    // play() repeatedly without freezing the picture on frame 0.
    a->getAnimation()->play("normal", -1, -1);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 20.f, 1e-3);
    // After stop it starts over.
    a->getAnimation()->stop();
    // stop() keeps the current frame; these updates only prove that nothing moves any more.
    frames(a, 5);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 20.f, 1e-3);
    a->getAnimation()->play("normal");
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 0.f, 1e-3);
    // Pause holds the frame.
    a->getAnimation()->pause();
    frames(a, 5);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 0.f, 1e-3);
    a->getAnimation()->resume();
    frames(a, 5);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 5.f, 1e-3);
}

TEST_F(ArmatureTest, UnknownNamesLogAndChangeNothing) {
    Armature* a = Armature::create("TinyAnim");
    a->getAnimation()->play("normal");
    frames(a, 10);
    logcapture::clear();
    a->getAnimation()->play("nope");
    EXPECT_EQ(logcapture::lines().size(), 1u);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "normal");
    // A wrong name must leave the running animation as it was, not stop it.
    EXPECT_TRUE(a->getAnimation()->isPlaying());

    logcapture::clear();
    Armature* empty = Armature::create("NoSuchAnim");
    // An unknown name gives an empty node, not null, so callers can go on using the result.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(logcapture::lines().size(), 1u);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    empty->getAnimation()->play("normal");
    frames(empty, 3);
    EXPECT_EQ(empty->getAnimation()->getCurrentMovementID(), "");
    // One line from create() and one from play(); updating the empty armature adds none.
    EXPECT_EQ(logcapture::lines().size(), 2u);
}

// Calling init() on a living armature replaces its bones, size and animation state, while
// position, scale, tag and parent stay. Code that holds the node can so change its look without
// putting a new one into the scene.
TEST_F(ArmatureTest, ReinitialisingByNameSwitchesTheLookInPlace) {
    Scene* scene = Scene::create();
    Armature* a = Armature::create("TinyAnim");
    a->setPosition({10.f, 20.f});
    a->setScale(1.5f);
    a->setTag(7);
    scene->addChild(a);
    a->getAnimation()->play("normal");
    frames(a, 10);

    EXPECT_TRUE(a->init("OtherAnim"));
    EXPECT_EQ(a->getArmatureName(), "OtherAnim");
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(a->getContentSize(), Size(80, 40)); // 40 × 20 scaled by 2
    EXPECT_EQ(a->getPosition(), Vec2(10.f, 20.f));
    EXPECT_EQ(a->getScale(), 1.5f);
    EXPECT_EQ(a->getTag(), 7);
    EXPECT_EQ(a->getParent(), scene);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "");
    a->getAnimation()->play("normal");
    frames(a, 5);
    // The node sits at y 20 with scale 1.5, yet the result is a plain 5: bone transforms leave the
    // node's own transform out.
    EXPECT_NEAR(origin(a, "only").y, 5.f, 1e-3);

    // Back again, and to an unknown name: the node empties but stays usable.
    EXPECT_TRUE(a->init("TinyAnim"));
    EXPECT_EQ(a->getChildrenCount(), 4u);
    // The old bones are gone even though init() fails, so a false result doesn't mean that the
    // previous look was kept.
    EXPECT_FALSE(a->init("Unknown"));
    EXPECT_EQ(a->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, DrawsBonesWithFullTransformsOpacityAndZOrder) {
    Armature* a = Armature::create("TinyAnim");
    // The bounds run from x -80 to 40, so their middle is not the bones' origin. With this anchor
    // the origin still falls on the node's position, as the body's place at (500, 400) shows.
    a->setAnchorPoint({0.5f, 0.5f});
    a->setPosition({500.f, 400.f});
    a->setOpacity(128);
    a->setColor({255, 0, 0});
    RecordingRenderer r;
    r.beginFrame({}, Affine::identity());
    a->visit(r, Affine::identity());
    // The empty "marker" bone draws nothing; the tail (z -1) comes first, the eyes
    // (z 2) last.
    ASSERT_EQ(r.draws.size(), 3u);
    // The average of a quad's corners is its middle, whichever way it is turned.
    auto centre = [](const RecordingRenderer::Draw& d) {
        Vec2 c;
        for (const Vertex& v : d.vertices) {
            c += v.position;
        }
        return c / static_cast<float>(d.vertices.size());
    };
    EXPECT_NEAR(centre(r.draws[0]).x, 450.f, 1e-3); // tail at (-50, 0)
    EXPECT_NEAR(centre(r.draws[1]).x, 500.f, 1e-3); // body at the node's position
    EXPECT_NEAR(centre(r.draws[1]).y, 400.f, 1e-3);
    EXPECT_NEAR(centre(r.draws[2]).y, 420.f, 1e-3); // eyes 20 above
    // The tail is turned 90°: 60 wide and 20 high on screen.
    float minX = 1e9f, maxX = -1e9f;
    for (const Vertex& v : r.draws[0].vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_NEAR(maxX - minX, 60.f, 1e-3);
    for (const auto& d : r.draws) {
        // The node's opacity and colour must reach the vertices of its bones: alpha 128, and no
        // green under a pure red tint.
        EXPECT_EQ(d.vertices[0].color.a, 128);
        EXPECT_EQ(d.vertices[0].color.g, 0);
    }
    // Scaled node, non-uniform: the body quad is 160 × 40.
    a->setScaleX(2.f);
    a->setScaleY(0.5f);
    // Starts an empty record, so index 1 is the body again.
    r.beginFrame({}, Affine::identity());
    a->visit(r, Affine::identity());
    // Corner 1 lies beside corner 0 and corner 2 above it, so the differences are the width, 80 ×
    // 2, and the height, 80 × 0.5.
    float w = r.draws[1].vertices[1].position.x - r.draws[1].vertices[0].position.x;
    float h = r.draws[1].vertices[2].position.y - r.draws[1].vertices[0].position.y;
    EXPECT_NEAR(w, 160.f, 1e-3);
    EXPECT_NEAR(h, 40.f, 1e-3);
    a->setVisible(false);
    r.beginFrame({}, Affine::identity());
    a->visit(r, Affine::identity());
    EXPECT_TRUE(r.draws.empty());
}

TEST_F(ArmatureTest, AdvancesWithTheDirectorsFrames) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    // This frame passes before the armature exists, so it is not part of the 15 counted below.
    d->mainLoop(1.0 / 60.0);
    Armature* a = Armature::create("TinyAnim");
    scene->addChild(a);
    a->getAnimation()->play("normal");
    testsupport::stepFrames(15);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 15.f, 1e-3);
    a->pause(); // pausing the node holds its animation
    d->mainLoop(1.0 / 60.0);
    EXPECT_NEAR(a->getAnimation()->getCurrentFrame(), 15.f, 1e-3);
}

TEST_F(ArmatureTest, ARewoundArmatureShownAgainPlaysAsANewOne) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->mainLoop(1.0 / 60.0);
    // One shown and played a while, then taken down (its update stops with the cleanup).
    RefPtr<Armature> kept(Armature::create("TinyAnim"));
    scene->addChild(kept.get());
    kept->getAnimation()->play("normal");
    // In frame 52 the body is at x 8 on its way from 30 to 0, turned by 24°, and the eyes are
    // between their keys at 50 and 55.
    testsupport::stepFrames(52); // the body moved and turned, the eyes closed
    // Makes sure there is something to undo; otherwise a rewind() that does nothing could pass.
    ASSERT_NE(kept->getBoneDisplay("eyes")->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("tiny_eyes.png"));
    kept->removeFromParentAndCleanup(true);
    testsupport::stepFrames(3);

    // Shown again beside a new one, both asked for the animation that blends.
    kept->rewind();
    EXPECT_EQ(kept->getAnimation()->getCurrentMovementID(), "");
    EXPECT_FALSE(kept->getAnimation()->isPlaying());
    EXPECT_NEAR(origin(kept.get(), "body").x, 0.f, 1e-3) << "the setup pose";
    Armature* made = Armature::create("TinyAnim");
    for (Armature* a : {kept.get(), made}) {
        a->getAnimation()->play("selected");
        scene->addChild(a);
    }
    for (int frame = 0; frame < 14; ++frame) {
        SCOPED_TRACE(frame);
        // Compared before the frame is stepped, so the first round checks the state right after
        // play(). Exact equality is fair, as both armatures go through the same steps.
        EXPECT_EQ(kept->getAnimation()->getCurrentFrame(), made->getAnimation()->getCurrentFrame());
        const Affine k = kept->getBoneTransform("body"), m = made->getBoneTransform("body");
        EXPECT_EQ(k.a, m.a);
        EXPECT_EQ(k.b, m.b);
        EXPECT_EQ(k.tx, m.tx);
        EXPECT_EQ(k.ty, m.ty);
        for (const char* bone : {"body", "eyes"}) {
            EXPECT_EQ(kept->getBoneDisplay(bone)->getSpriteFrame(),
                      made->getBoneDisplay(bone)->getSpriteFrame());
        }
        EXPECT_EQ(kept->getBoneDisplay("body")->getOpacity(),
                  made->getBoneDisplay("body")->getOpacity());
        d->mainLoop(1.0 / 60.0);
    }
    // The 14 frames include the 10 of the blend, and the animation's own frame count runs on
    // during it. This also proves that the updates ended by the cleanup came back with addChild().
    EXPECT_GT(kept->getAnimation()->getCurrentFrame(), 10.f) << "it updates with the director";
}

} // namespace
