/*
 * Loads sprite sheet plists into the shared SpriteFrameCache and checks the frames that come out:
 * their rects, rotation, trim offsets, aliases and texture coordinates. A plist goes in through
 * addSpriteFramesWithFile(), which also brings in the sheet's texture, and frames are then fetched
 * by name. Broken input is covered at three levels: a number string, a single frame and a whole
 * atlas. The caches are singletons shared by the code under test, so the last test checks that
 * resetEngine() really empties them.
 */
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

class SpriteFrameCacheTest : public testsupport::EngineTest {
protected:
    // Asks for the instance on each call and stores no pointer, so calls made after resetEngine()
    // use whichever instance is current then.
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
    std::string fixture(const char* name) {
        return testsupport::dataPath(std::string("sprite/") + name);
    }
};

TEST_F(SpriteFrameCacheTest, ParsesNumbersWithSpacesAndFractions) {
    float n[4];
    // Spaces and nested braces are skipped over, but the count must match: four numbers are asked
    // for and four are in the string.
    ASSERT_TRUE(SpriteFrameCache::parseNumbers("{{ 1.5 , 2 }, {3,-4.25}}", n, 4));
    EXPECT_FLOAT_EQ(n[0], 1.5f);
    EXPECT_FLOAT_EQ(n[1], 2.f);
    EXPECT_FLOAT_EQ(n[2], 3.f);
    EXPECT_FLOAT_EQ(n[3], -4.25f);
    ASSERT_TRUE(SpriteFrameCache::parseNumbers("{ 1.5 , 2 }", n, 2));
    EXPECT_FLOAT_EQ(n[0], 1.5f);
    // With two numbers asked for, each string breaks one rule: too many, too few, not a number,
    // empty, text after the closing brace, not finite, and 1e99, which is beyond the float range
    // of about 3.4e38.
    for (const char* bad : {"{1,2,3}", "{1}", "{1,x}", "", "{1,2}junk", "{nan,1}", "{1e99,1}"}) {
        EXPECT_FALSE(SpriteFrameCache::parseNumbers(bad, n, 2)) << bad;
    }
}

TEST_F(SpriteFrameCacheTest, LoadsFormatTwoWithARotatedFrame) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(fixture("sheet2.plist")));
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(fixture("sheet2.plist")));
    SpriteFrame* red = cache()->getSpriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getRectInPixels(), Rect(0, 0, 16, 8));
    EXPECT_FALSE(red->isRotated());
    ASSERT_NE(red->getTexture(), nullptr);
    EXPECT_EQ(red->getTexture()->getPixelsWide(), 64);

    SpriteFrame* arrow = cache()->getSpriteFrameByName("arrow.png");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isRotated());
    // A rotated frame reports its upright size, 8 × 16, although its pixels lie turned in the
    // texture as an area 16 wide and 8 high.
    EXPECT_EQ(arrow->getRectInPixels(), Rect(16, 0, 8, 16));
    EXPECT_EQ(arrow->getOriginalSizeInPixels(), Size(8, 16));
    EXPECT_EQ(arrow->getTexture(), red->getTexture()); // one texture per sheet

    SpriteFrame* trim = cache()->getSpriteFrameByName("trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getOffsetInPixels(), Vec2(1.5f, -2.f));
    EXPECT_EQ(trim->getOriginalSizeInPixels(), Size(20, 20));
}

TEST_F(SpriteFrameCacheTest, LoadsFormatThreeKeysAndAliases) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(fixture("sheet3.plist")));
    SpriteFrame* arrow = cache()->getSpriteFrameByName("arrow3.png");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isRotated());
    EXPECT_EQ(arrow->getRectInPixels(), Rect(16, 0, 8, 16));
    // An alias leads to the same SpriteFrame object as the real name, not to an equal copy, hence
    // the pointer comparison.
    EXPECT_EQ(cache()->getSpriteFrameByName("pointer.png"), arrow);
    SpriteFrame* trim = cache()->getSpriteFrameByName("trim3.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getOffsetInPixels(), Vec2(1.5f, -2.f));
    EXPECT_EQ(trim->getOriginalSizeInPixels(), Size(20, 20));
    EXPECT_EQ(trim->getRectInPixels(), Rect(40, 0, 10, 12));
}

TEST_F(SpriteFrameCacheTest, RotatedFrameCornersMapOntoTheTurnedPixels) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(fixture("sheet2.plist")));
    SpriteFrame* arrow = cache()->getSpriteFrameByName("arrow.png");
    ASSERT_NE(arrow, nullptr);
    Vec2 uv[4];
    arrow->cornerUVs(uv);
    // Upright bottom-left lands on the stored area's top-left (16, 0); upright
    // top-right on its bottom-right (32, 8). Texture is 64 × 32.
    EXPECT_EQ(uv[0], Vec2(16.f / 64, 0.f));
    // The picture's height of 16 runs along the texture's x axis and its width of 8 down the y
    // axis, so u spans 0.25 to 0.5 and v spans 0 to 0.25.
    EXPECT_EQ(uv[1], Vec2(16.f / 64, 8.f / 32));
    EXPECT_EQ(uv[2], Vec2(32.f / 64, 0.f));
    EXPECT_EQ(uv[3], Vec2(32.f / 64, 8.f / 32));
}

TEST_F(SpriteFrameCacheTest, SkipsBadFramesAndKeepsTheGoodOnes) {
    // Loading still returns true when single frames are rejected; the names in the log are the
    // only sign of what was left out.
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(fixture("badframes.plist")));
    EXPECT_NE(cache()->getSpriteFrameByName("good.png"), nullptr);
    for (const char* name :
         {"outside.png", "rotated_outside.png", "garbled.png", "short.png", "notadict.png"}) {
        EXPECT_EQ(cache()->getSpriteFrameByName(name), nullptr) << name;
        EXPECT_TRUE(logcapture::contains(name)) << name;
    }
}

TEST_F(SpriteFrameCacheTest, MalformedOrIncompleteAtlasesLogAndLoadNothing) {
    EXPECT_FALSE(cache()->addSpriteFramesWithFile(fixture("truncated.plist")));
    EXPECT_TRUE(logcapture::contains("truncated.plist"));
    // Here the plist is readable but its texture is not, so the log names the picture rather than
    // the atlas.
    EXPECT_FALSE(cache()->addSpriteFramesWithFile(fixture("missingtexture.plist")));
    EXPECT_TRUE(logcapture::contains("nowhere.png"));
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("no_such_atlas.plist"));
    EXPECT_TRUE(logcapture::contains("no_such_atlas.plist"));
    // No failed load may leave frames behind, even one that failed only at the texture.
    EXPECT_EQ(cache()->size(), 0u);
}

TEST_F(SpriteFrameCacheTest, LoadsThePackagedAtlases) {
    for (int i = 0; i <= 4; ++i) {
        std::string name = "main_ui_" + std::to_string(i) + ".plist";
        // Packaged atlases go by bare name, not through fixture(). EXPECT rather than ASSERT lets
        // the loop try the remaining atlases after a failure.
        EXPECT_TRUE(cache()->addSpriteFramesWithFile(name)) << name;
    }
    EXPECT_GT(cache()->size(), 10u);
    EXPECT_NE(cache()->getSpriteFrameByName("coin_anim_0.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ResetEmptiesTheCaches) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(fixture("sheet2.plist")));
    // Shows that the load filled the texture cache, so that the zero after the reset means
    // something.
    EXPECT_GT(TextureCache::getInstance()->size(), 0u);
    testsupport::resetEngine(dataDir().str());
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->size(), 0u);
}

} // namespace
