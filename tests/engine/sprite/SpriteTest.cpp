/*
 * Builds sprites from atlas frames and image files, then checks them in two ways: by their numbers
 * (content size, local quad) and by rendering a scene offscreen and reading single pixels. The
 * fixture loads one small sheet before each test, so frames such as red.png and arrow.png can be
 * looked up by name. Pixel tests change a sprite and render the same scene again, comparing the
 * new image with the old expectation turned round. Sample points are chosen so that the wrong
 * transform would give another colour.
 */
#include "engine/sprite/Sprite.h"
#include "../render/OffscreenRender.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

using namespace eng;
using rendertest::expectColor;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
// Also what a pixel reads where no sprite covers it.
constexpr Color4B kBlack{0, 0, 0, 255};

class SpriteTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base SetUp() must run first, as it prepares the engine whose cache is filled here.
        // If this assertion fails, the test body is skipped.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            testsupport::dataPath("sprite/sheet2.plist")));
    }
};

TEST_F(SpriteTest, EmptyAndMissingSpritesAreEmptyNotNull) {
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_EQ(empty->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(empty->typeName(), "Sprite");

    // An unknown frame name gives a usable sprite of zero size and a log line, so callers can
    // chain calls without a null check.
    Sprite* missing = Sprite::createWithSpriteFrameName("nope.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_TRUE(logcapture::contains("nope.png"));

    Sprite* noFile = Sprite::create("no_such_image.png");
    ASSERT_NE(noFile, nullptr);
    EXPECT_EQ(noFile->getTexture(), nullptr);
    EXPECT_TRUE(logcapture::contains("no_such_image.png"));

    NullRenderer null;
    Director::getInstance()->setRenderer(&null);
    Scene* scene = Scene::create();
    scene->addChild(empty);
    scene->addChild(missing);
    scene->addChild(noFile);
    Director::getInstance()->runWithScene(scene);
    // One full frame with all three sprites in the running scene: having no picture, they must be
    // passed over without a draw call.
    Director::getInstance()->mainLoop(1.0 / 60);
    EXPECT_EQ(null.drawCalls(), 0);
    // The renderer is a local variable, so the Director has to let go of it before the test
    // returns.
    Director::getInstance()->setRenderer(nullptr);
}

TEST_F(SpriteTest, ContentSizeIsFramePixelsOverTheContentScale) {
    Director::getInstance()->setContentScaleFactor(0.5f);
    Sprite* arrow = Sprite::createWithSpriteFrameName("arrow.png");
    // Pixels are divided by the scale: 8 / 0.5 = 16 and 16 / 0.5 = 32.
    EXPECT_EQ(arrow->getContentSize(), Size(16, 32));
    Sprite* trim = Sprite::createWithSpriteFrameName("trim.png");
    EXPECT_EQ(trim->getContentSize(), Size(40, 40)); // the untrimmed 20 × 20
    Sprite* file = Sprite::create(testsupport::dataPath("sprite/sheet.png"));
    EXPECT_EQ(file->getContentSize(), Size(128, 64));
    // The rect is given in texture pixels, so its size goes through the same division: 16 / 0.5 =
    // 32 and 8 / 0.5 = 16.
    file->setTextureRect({0, 0, 16, 8});
    EXPECT_EQ(file->getContentSize(), Size(32, 16));
}

TEST_F(SpriteTest, TrimmedFramesSitAtTheirOffsetAndFlipInsideTheirBox) {
    Sprite* trim = Sprite::createWithSpriteFrameName("trim.png");
    Vertex q[4];
    // Left edge: (20 - 10) / 2 + 1.5 = 6.5. Bottom edge: (20 - 12) / 2 - 2 = 2. Corner 0 is the
    // bottom left and corner 3 the top right.
    ASSERT_TRUE(trim->localQuad(q));
    // 10 × 12 pixels centred in 20 × 20, moved by (1.5, -2).
    EXPECT_EQ(q[0].position, Vec2(6.5f, 2.f));
    EXPECT_EQ(q[3].position, Vec2(16.5f, 14.f));
    trim->setFlippedX(true);
    ASSERT_TRUE(trim->localQuad(q));
    // The flip mirrors within the untrimmed width of 20, so the left edge becomes 20 - 16.5 = 3.5
    // and the right edge 20 - 6.5 = 13.5. The height is unaffected.
    EXPECT_EQ(q[0].position, Vec2(3.5f, 2.f));
    EXPECT_EQ(q[3].position, Vec2(13.5f, 14.f));
}

TEST_F(SpriteTest, RotatedFrameDrawsUprightAndFlips) {
    rendertest::Offscreen out(64, 64);
    Scene* scene = Scene::create();
    Sprite* arrow = Sprite::createWithSpriteFrameName("arrow.png"); // 8 × 16: green over blue
    arrow->setPosition(32, 32);
    arrow->setScale(2.f); // 16 × 32 on screen: x 24..40, rows 16..48
    scene->addChild(arrow);
    Image img = out.render(scene);
    // Image rows count from the top. Rows 20 and 44 lie on either side of the sprite's middle at
    // row 32, well clear of the colour edge.
    expectColor(img, 32, 20, kGreen, 0, "upper half");
    expectColor(img, 32, 44, kBlue, 0, "lower half");
    expectColor(img, 20, 32, kBlack, 0, "left of the sprite");
    expectColor(img, 44, 32, kBlack, 0, "right of the sprite");

    arrow->setFlippedY(true);
    img = out.render(scene);
    expectColor(img, 32, 20, kBlue, 0, "flipped: upper half");
    expectColor(img, 32, 44, kGreen, 0, "flipped: lower half");
}

TEST_F(SpriteTest, DrawsWithRotationOpacityColourAndParentTransform) {
    rendertest::Offscreen out(64, 64);
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setPosition(10, 0);
    scene->addChild(parent);
    Sprite* red = Sprite::createWithSpriteFrameName("red.png"); // 16 × 8
    red->setPosition(22, 32);                                   // world (32, 32)
    red->setRotation(90); // now 8 wide, 16 high: x 28..36, rows 24..40
    parent->addChild(red);
    Image img = out.render(scene);
    // Unturned, the sprite would cover x 24..40 and rows 28..36. Rows 26 and 38 are therefore red
    // only if it turned, and x 26 below is black only if it turned.
    expectColor(img, 32, 26, kRed, 0, "inside the turned sprite, top");
    expectColor(img, 32, 38, kRed, 0, "inside the turned sprite, bottom");
    expectColor(img, 26, 32, kBlack, 0, "beside the turned sprite");

    red->setOpacity(128);
    red->setColor({255, 0, 0});
    img = out.render(scene);
    // Red over black leaves 255 × 128 / 255 = 128; the tolerance of 1 allows for rounding in the
    // blend.
    expectColor(img, 32, 32, {128, 0, 0, 255}, 1, "half opacity over black");
    red->setOpacity(255);
    red->setColor({0, 255, 255}); // cyan tint removes all the red
    img = out.render(scene);
    expectColor(img, 32, 32, kBlack, 0, "cyan-tinted red");
}

TEST_F(SpriteTest, AdditiveBlendAddsOntoWhatIsBelow) {
    rendertest::Offscreen out(32, 32);
    Scene* scene = Scene::create();
    Sprite* under = Sprite::createWithSpriteFrameName("arrow.png");
    under->setPosition(16, 16);
    // Scaled to 32 × 64, the arrow covers the whole 32 × 32 target, with green above row 16 and
    // blue below.
    under->setScale(4.f);
    scene->addChild(under);
    Sprite* over = Sprite::createWithSpriteFrameName("red.png");
    over->setPosition(16, 16);
    over->setBlendMode(BlendMode::Additive);
    over->setScale(2.f); // rows 8..24
    scene->addChild(over);
    Image img = out.render(scene);
    // Well away from the green/blue edge at row 16: the software rasteriser's
    // nearest sampling may shift an edge by up to one texel (4 pixels here).
    expectColor(img, 16, 10, {255, 255, 0, 255}, 0, "red added onto green");
    expectColor(img, 16, 22, {255, 0, 255, 255}, 0, "red added onto blue");
    expectColor(img, 16, 4, kGreen, 0, "green above the red sprite");
}

TEST_F(SpriteTest, SetSpriteFrameByNameKeepsTheFrameWhenUnknown) {
    Sprite* s = Sprite::createWithSpriteFrameName("red.png");
    SpriteFrame* red = s->getSpriteFrame();
    s->setSpriteFrame("missing_frame.png");
    // A failed lookup changes nothing on the sprite; it is only logged.
    EXPECT_TRUE(s->isFrameDisplayed(red));
    EXPECT_TRUE(logcapture::contains("missing_frame.png"));
    s->setSpriteFrame("arrow.png");
    // The content size follows the new frame, from 16 × 8 to the arrow's upright 8 × 16.
    EXPECT_EQ(s->getContentSize(), Size(8, 16));
}

} // namespace
