// Buttons made from picture names: atlas frames of the packaged UI atlases and
// image files.
#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ProgressBar.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;

class PictureButtonsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Frames are looked up by name when a button is made, so the atlas has to be loaded first.
        // A failure here skips the test body.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main_ui_1.plist"));
    }
};

TEST_F(PictureButtonsTest, MenuItemsFromFrameNames) {
    MenuItemImage* shuffle = MenuItemImage::createWithFrameNames(
        "btn_suffle_0.png", "btn_suffle_1.png", "btn_suffle_0.png");
    ASSERT_NE(shuffle, nullptr);
    // The image is handed out as a general node; the cast confirms that a Sprite was made for the
    // frame name.
    auto* normal = dynamic_cast<Sprite*>(shuffle->getNormalImage());
    ASSERT_NE(normal, nullptr);
    // The sprite shares the cached frame object, so comparing pointers is enough.
    EXPECT_EQ(normal->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("btn_suffle_0.png"));
    // The item takes its size from the normal picture, which makes that the touch area.
    EXPECT_EQ(shuffle->getContentSize(), normal->getContentSize());
    EXPECT_GT(shuffle->getContentSize().width, 0.f);
    EXPECT_NE(shuffle->getSelectedImage(), nullptr);
    EXPECT_NE(shuffle->getDisabledImage(), nullptr);
}

TEST_F(PictureButtonsTest, MissingPicturesAreLoggedAndLeaveAnEmptyButton) {
    // Clears earlier messages, so that the log check below can only be met by this test's own
    // lookups.
    logcapture::clear();
    MenuItemImage* item = MenuItemImage::createWithFrameNames("nope.png", "also_nope.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), (Size{0, 0}));
    // A missing extra picture leaves the slot null, while the button itself is still created and
    // can be used.
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_TRUE(logcapture::contains("nope.png"));

    ImageButton* button = ImageButton::create("ic_missing.png");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), (Size{0, 0}));
}

TEST_F(PictureButtonsTest, ImageButtonsFromFilesAndFrames) {
    ImageButton* fromFile = ImageButton::create(testsupport::dataPath("particles/spark.png"));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_GT(fromFile->getContentSize().width, 0.f);
    // Only one file was named, so there is no pressed picture.
    EXPECT_EQ(fromFile->getPressedImage(), nullptr);

    ImageButton* fromFrame =
        ImageButton::create("btn_pause_play_0.png", "btn_pause_play_0.png", "", ImageSource::Frame);
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_NE(fromFrame->getPressedImage(), nullptr);
    EXPECT_EQ(fromFrame->getDisabledImage(), nullptr);
}

TEST_F(PictureButtonsTest, TheHudPowerBarFromItsAtlasFrame) {
    ProgressBar* bar =
        ProgressBar::create(Sprite::createWithSpriteFrameName("bar_target_score_1.png"));
    ASSERT_NE(bar, nullptr);
    bar->setType(ProgressType::Bar);
    bar->setMidpoint({0.f, 0.f});
    // Change applies to the width only, and the midpoint at x 0 fixes the left edge, so the bar
    // fills from left to right.
    bar->setBarChangeRate({1.f, 0.f});
    bar->setPercentage(50.f);
    std::vector<Vertex> v;
    std::vector<int> idx;
    bar->buildLocalMesh(v, idx);
    // A partly filled bar is still one quad: four corners, and six indices for its two triangles.
    // Corner 3 is the top right, whose x shows how far the bar is filled.
    ASSERT_EQ(v.size(), 4u);
    Size size = bar->getContentSize();
    EXPECT_NEAR(v[3].position.x, size.width * 0.5f, 1.f); // half the bar, trimmed or not
    EXPECT_EQ(idx.size(), 6u);
}

} // namespace
