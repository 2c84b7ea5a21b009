// A small scene rendered offscreen and compared with the image committed in
// tests/data/render/. To re-create that image after a deliberate change, run the
// test with CARROWDEEN_WRITE_EXPECTED=1 and look at the result before committing.

#include "OffscreenRender.h"
#include "engine/label/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace eng;
using rendertest::expectColor;

namespace {

class SceneImageTest : public testsupport::EngineTest {};

Scene* buildScene() {
    Scene* scene = Scene::create();
    // A half-transparent yellow layer over the bottom half (rows 48..96).
    scene->addChild(LayerColor::create({200, 200, 0, 128}, 128, 48));
    // The rotated atlas frame (8 × 16: green over blue), turned 45° clockwise and doubled.
    Sprite* arrow = Sprite::createWithSpriteFrameName("arrow.png");
    arrow->setPosition(96, 60);
    arrow->setRotation(45);
    arrow->setScale(2);
    scene->addChild(arrow);
    Label* label = Label::createWithBMFont(testsupport::dataPath("label/small.fnt"), "Hi!");
    label->setPosition(36, 72);
    label->setColor({255, 255, 0});
    scene->addChild(label);
    return scene;
}

TEST_F(SceneImageTest, MatchesTheExpectedImage) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        testsupport::dataPath("sprite/sheet2.plist")));
    rendertest::Offscreen out(128, 96);
    Scene* scene = buildScene();
    Image img = out.render(scene);
    ASSERT_EQ(img.width, 128);
    ASSERT_EQ(img.height, 96);

    // Colours worked out by hand.
    expectColor(img, 10, 10, {0, 0, 0, 255}, 0, "clear colour");
    // 200 × 128/255 over black.
    expectColor(img, 10, 90, {100, 100, 0, 255}, 1, "layer");
    // The sprite's up axis points to (sin 45°, cos 45°) in design space: 8 units
    // along it is the green half, 8 against it the blue half.
    expectColor(img, 101, 30, {0, 255, 0, 255}, 0, "upper half of the turned sprite");
    expectColor(img, 90, 41, {0, 0, 255, 255}, 0, "lower half of the turned sprite");
    // Yellow glyph pixels only inside the label's box.
    Label* label = nullptr;
    for (Node* n : scene->getChildren()) {
        if (n->typeName() == "Label") {
            label = static_cast<Label*>(n);
        }
    }
    ASSERT_NE(label, nullptr);
    Rect box = label->getBoundingBox();
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            Color4B c = img.at(x, y);
            if (c.r > 200 && c.g > 200 && c.b < 60) {
                Vec2 design{x + 0.5f, 96 - (y + 0.5f)};
                (box.containsPoint(design) ? inside : outside)++;
            }
        }
    }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);

    const std::string expectedPath = testsupport::dataPath("render/scene_expected.png");
    if (std::getenv("CARROWDEEN_WRITE_EXPECTED")) {
        ASSERT_TRUE(img.savePNG(expectedPath));
    }
    std::optional<Image> expected = Image::load(expectedPath);
    ASSERT_TRUE(expected) << "missing " << expectedPath;
    ASSERT_EQ(expected->width, img.width);
    ASSERT_EQ(expected->height, img.height);
    constexpr int kTolerance = 8;
    int worst = 0, badPixels = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            Color4B a = img.at(x, y), b = expected->at(x, y);
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                              std::abs(a.a - b.a)});
            worst = std::max(worst, d);
            badPixels += d > kTolerance;
        }
    }
    if (badPixels > 0) {
        std::string actualPath = dataDir().str() + "/scene_actual.png";
        img.savePNG(actualPath);
        ADD_FAILURE() << badPixels << " pixels differ by more than " << kTolerance << " (worst "
                      << worst << ")";
    }
}

} // namespace
