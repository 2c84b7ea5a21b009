/*
 * Checks the mesh a ProgressBar builds from its percentage, then what it draws and how actions
 * drive it. The fixture makes one left-to-right bar on a 200 x 20 texture, and mesh() refills the
 * shared vertex and index vectors, so a test calls it again after each change of percentage. Tests
 * that run frames add the bar to a running scene first.
 */
#include "engine/ui/ProgressBar.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrame.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace eng;

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

class ProgressBarTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A 200 x 20 picture, the whole of a 200 x 20 texture.
        texture_ = Texture::createWithImage(Image(200, 20, {255, 255, 255, 255}));
        bar_ = ProgressBar::create(Sprite::createWithTexture(texture_.get()));
        bar_->setType(ProgressType::Bar);
        bar_->setMidpoint({0.f, 0.f});
        bar_->setBarChangeRate({1.f, 0.f});
    }
    void mesh() { bar_->buildLocalMesh(vertices_, indices_); }

    RefPtr<Texture> texture_;
    // Not an owner, unlike texture_ above: the pointer alone does not keep the bar alive.
    ProgressBar* bar_ = nullptr;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

TEST_F(ProgressBarTest, FillsLeftToRightWithClippedTextureCoordinates) {
    EXPECT_EQ(bar_->typeName(), "ProgressBar");
    EXPECT_EQ(bar_->getContentSize(), (Size{200, 20}));
    mesh();
    EXPECT_TRUE(indices_.empty()); // starts empty

    // 30% of 200 units puts the right edge at x = 60, and u is clipped to 60 / 200 = 0.3, so the
    // picture is cut off rather than squeezed. Vertex 0 is the bottom left corner and vertex 3 the
    // top right; v runs downwards, hence 1 at the bottom.
    bar_->setPercentage(30.f);
    mesh();
    ASSERT_EQ(vertices_.size(), 4u);
    expectNear(vertices_[0].position, {0, 0});
    expectNear(vertices_[3].position, {60, 20});
    expectNear(vertices_[0].uv, {0.f, 1.f});
    expectNear(vertices_[3].uv, {0.3f, 0.f});

    // Vertex 3 moving from x = 60 to 200 also shows that a rebuild replaces the old vertices
    // instead of adding to them.
    bar_->setPercentage(100.f);
    mesh();
    expectNear(vertices_[3].position, {200, 20});
    expectNear(vertices_[3].uv, {1.f, 0.f});
}

TEST_F(ProgressBarTest, PercentagesAreClamped) {
    struct Case {
        float in, out;
    } cases[] = {{-20.f, 0.f}, {0.f, 0.f}, {55.5f, 55.5f}, {150.f, 100.f}};
    for (const Case& c : cases) {
        bar_->setPercentage(c.in);
        EXPECT_FLOAT_EQ(bar_->getPercentage(), c.out) << c.in;
    }
}

TEST_F(ProgressBarTest, AnAtlasFrameClipsInsideItsRectangle) {
    // Frame at x 100..150 of a 200 x 20 sheet.
    SpriteFrame* frame = SpriteFrame::create(texture_.get(), Rect(100, 0, 50, 20));
    ProgressBar* bar = ProgressBar::create(Sprite::createWithSpriteFrame(frame));
    // The midpoint's y has no effect here because the change rate in y is 0: the height stays at
    // the full 20.
    bar->setMidpoint({0.f, 0.5f});
    bar->setBarChangeRate({1.f, 0.f});
    bar->setPercentage(50.f);
    bar->buildLocalMesh(vertices_, indices_);
    ASSERT_EQ(vertices_.size(), 4u);
    // Half of the 50-unit frame is 25. In the sheet that is x 100 to 125 of 200, so u runs from
    // 0.5 to 0.625.
    expectNear(vertices_[3].position, {25, 20});
    expectNear(vertices_[0].uv, {0.5f, 1.f});
    expectNear(vertices_[3].uv, {0.625f, 0.f});
}

TEST_F(ProgressBarTest, DrawsWithItsTintAndOpacity) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    NullRenderer renderer;
    Director::getInstance()->setRenderer(&renderer);
    bar_->setPercentage(50.f);
    bar_->setOpacity(128);
    bar_->setColor({255, 0, 0});
    scene->addChild(bar_);
    Director::getInstance()->mainLoop(1.0 / 60);
    // One quad makes two triangles. The count is per frame: after the second loop, with the bar
    // empty, it is 0 again.
    EXPECT_EQ(renderer.triangles(), 2);
    mesh();
    EXPECT_EQ(vertices_[0].color, (Color4B{255, 0, 0, 128}));
    bar_->setPercentage(0.f);
    Director::getInstance()->mainLoop(1.0 / 60);
    EXPECT_EQ(renderer.triangles(), 0);
    // The renderer is a local, so the director must let go of it before the test returns. The
    // checks above are EXPECTs, which do not return early and skip this line.
    Director::getInstance()->setRenderer(nullptr);
}

TEST_F(ProgressBarTest, RadialSweepsClockwiseFromTwelve) {
    bar_->setType(ProgressType::Radial);
    bar_->setMidpoint({0.5f, 0.5f});
    bar_->setPercentage(
        25.f); // twelve to three o'clock: centre, top middle, top right, right middle
    mesh();
    ASSERT_EQ(vertices_.size(), 4u);
    expectNear(vertices_[0].position, {100, 10});
    expectNear(vertices_[1].position, {100, 20});
    expectNear(vertices_[2].position, {200, 20});
    expectNear(vertices_[3].position, {200, 10});
    // Four vertices around the centre make two triangles, so six indices.
    EXPECT_EQ(indices_.size(), 6u);
    bar_->setPercentage(100.f);
    mesh();
    EXPECT_EQ(vertices_.size(), 7u); // centre, start, four corners, end
}

TEST_F(ProgressBarTest, ProgressActionsRunThePercentage) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    scene->addChild(bar_);
    bar_->setPercentage(20.f);
    bar_->runAction(ProgressTo::create(1.f, 70.f));
    testsupport::stepFrames(30);
    // Thirty frames are half of the one-second action: 20 + 0.5 * (70 - 20) = 45.
    EXPECT_NEAR(bar_->getPercentage(), 45.f, 1e-3f);
    // Seventy frames in all run past the action's end, and the percentage must stop at exactly 70.
    testsupport::stepFrames(40);
    EXPECT_FLOAT_EQ(bar_->getPercentage(), 70.f);
    bar_->runAction(ProgressFromTo::create(0.5f, 100.f, 0.f));
    testsupport::stepFrames(30);
    EXPECT_FLOAT_EQ(bar_->getPercentage(), 0.f);
}

} // namespace
