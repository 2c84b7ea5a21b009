/*
 * Checks reading bitmap font descriptions, first from text in memory and then as files with page
 * images. parseBMFont returns a value together with its problems, which the tests read through
 * clean(), usable() and summary(). FontCache::getBMFont builds on files: it gives null and logs
 * when a description is missing or unusable, but keeps a font with a dropped glyph or a refused
 * page. The log capture is shared between tests, so the fixture clears it before each one.
 */
#include "engine/label/BMFont.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

class BMFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        lifecycle::resetAll();
        logcapture::clear();
    }
    void TearDown() override {
        // The pool is drained before the reset, so autoreleased objects go while the engine state
        // they may use is still there.
        AutoreleasePool::current().drain();
        lifecycle::resetAll();
    }
};

TEST_F(BMFontTest, ParsesEveryLineKindAndIgnoresUnknownKeys) {
    // The sample mixes forms the parser must accept: a quoted value with a space, an unquoted file
    // name, a CRLF line end, padded columns, an unknown key and an unknown line kind. The second
    // char also leaves out its page.
    const char* text = "info face=\"My Font\" size=32 bold=0 padding=0,0,0,0 mystery=7\n"
                       "common lineHeight=40 base=30 scaleW=128 scaleH=64 pages=2 packed=0\r\n"
                       "page id=0 file=\"a page.png\"\n"
                       "page id=1 file=b.png\n"
                       "chars count=2\n"
                       "char id=65   x=1 y=2 width=3 height=4 xoffset=-1 yoffset=5 xadvance=6 "
                       "page=1 chnl=15\n"
                       "char id=9731 x=10 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=9\n"
                       "sparkle level=3\n"
                       "kernings count=1\n"
                       "kerning first=65 second=9731 amount=-2\n";
    const eng::Parsed<BMFontData> parsed = parseBMFont(text);
    ASSERT_TRUE(parsed.clean()) << parsed.summary();
    // Points into parsed, which therefore has to outlive these checks.
    const BMFontData* font = &parsed.value;
    EXPECT_EQ(font->face, "My Font");
    EXPECT_EQ(font->size, 32);
    EXPECT_EQ(font->lineHeight, 40);
    EXPECT_EQ(font->base, 30);
    EXPECT_EQ(font->scaleW, 128);
    ASSERT_EQ(font->pages.size(), 2u);
    EXPECT_EQ(font->pages[0], "a page.png");
    EXPECT_EQ(font->pages[1], "b.png");
    const BMFontGlyph* a = font->glyph(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->height, 4);
    EXPECT_EQ(a->xoffset, -1);
    EXPECT_EQ(a->xadvance, 6);
    EXPECT_EQ(a->page, 1);
    ASSERT_NE(font->glyph(9731), nullptr);
    EXPECT_EQ(font->kerning(65, 9731), -2);
    // Kerning belongs to an ordered pair, so the reverse of a listed pair gives 0.
    EXPECT_EQ(font->kerning(9731, 65), 0);
}

TEST_F(BMFontTest, RejectsMalformedDescriptions) {
    const std::string common = "common lineHeight=10 base=8\npage id=0 file=p.png\n";
    // The numeric rows sit at or past the limits: 99999999999 does not fit in 32 bits, and 1114112
    // is 0x110000, one past the last Unicode code point.
    const struct {
        const char* name;
        std::string text;
        // A piece of text that the summary must contain, so each row fails for its own reason and
        // not for some other one.
        const char* error;
    } cases[] = {
        {"empty", "", "no 'common'"},
        {"no page", "common lineHeight=10\n", "no 'page'"},
        {"zero line height", "common lineHeight=0\npage id=0 file=p.png\n", "lineHeight"},
        {"number with junk", common + "char id=65 x=1q\n", "line 3"},
        {"huge coordinate", common + "char id=65 x=99999999999\n", "bad char"},
        {"negative width", common + "char id=65 width=-4\n", "bad char"},
        {"char on a missing page", common + "char id=65 page=3\n", "page 3"},
        {"page id out of range", "common lineHeight=10\npage id=900 file=p.png\n", "page"},
        {"gap in pages", "common lineHeight=10\npage id=1 file=p.png\n", "page 0"},
        {"binary file", "BMF\x03", "binary"},
        {"code point out of range", common + "char id=1114112\n", "bad char"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::Parsed<BMFontData> parsed = parseBMFont(c.text);
        EXPECT_FALSE(parsed.usable());
        EXPECT_NE(parsed.summary().find(c.error), std::string::npos) << parsed.summary();
    }
}

TEST_F(BMFontTest, LoadsAFontFileWithItsPage) {
    BMFont* font = FontCache::getBMFont(testsupport::dataPath("label/small.fnt"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->data().lineHeight, 24);
    EXPECT_EQ(font->data().glyphs.size(), 95u);
    ASSERT_NE(font->page(0), nullptr);
    EXPECT_EQ(font->page(0)->getPixelsWide(), 256);
    // The font has one page; asking past the last gives null instead of reading beyond the list.
    EXPECT_EQ(font->page(1), nullptr);
    EXPECT_EQ(font->data().kerning('A', 'V'), -2);
    // Cached: the same object the second time.
    EXPECT_EQ(FontCache::getBMFont(testsupport::dataPath("label/small.fnt")), font);
}

// An unusable description and a missing file end the same way for the caller, a null font, and the
// log names the file in both cases.
TEST_F(BMFontTest, BadFontFilesLogAndGiveNoFont) {
    testsupport::TempDir dir;
    std::string bad = dir.write("bad.fnt", "common lineHeight=abc\npage id=0 file=x.png\n");
    EXPECT_EQ(FontCache::getBMFont(bad), nullptr);
    EXPECT_TRUE(logcapture::contains("bad.fnt"));
    EXPECT_EQ(FontCache::getBMFont(dir.str() + "/none.fnt"), nullptr);
    EXPECT_TRUE(logcapture::contains("none.fnt"));
}

TEST_F(BMFontTest, GlyphsOutsideTheirPageAreDropped) {
    testsupport::TempDir dir;
    // The page has to be on disk before the font loads, since its 16 x 16 size is what the glyphs
    // are measured against.
    ASSERT_TRUE(Image(16, 16, {255, 255, 255, 255}).savePNG(dir.str() + "/p.png"));
    std::string fnt = dir.write("f.fnt", "common lineHeight=10\npage id=0 file=p.png\n"
                                         "char id=65 x=0 y=0 width=8 height=8 xadvance=9\n"
                                         "char id=66 x=12 y=0 width=8 height=8 xadvance=9\n");
    BMFont* font = FontCache::getBMFont(fnt);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->data().glyph('A'), nullptr);
    // The second glyph spans x 12 to 20 on a page 16 wide, so it is dropped. The first spans 0 to
    // 8 and stays, and the font remains usable.
    EXPECT_EQ(font->data().glyph('B'), nullptr);
    EXPECT_TRUE(logcapture::contains("outside their page"));
}

TEST_F(BMFontTest, PagesMayNotLeaveTheFontFolder) {
    testsupport::TempDir dir;
    // The font lies in sub/, so ../p.png points one folder above it.
    std::string fnt = dir.write("sub/f.fnt", "common lineHeight=10\npage id=0 file=../p.png\n");
    BMFont* font = FontCache::getBMFont(fnt);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->page(0), nullptr);
    // No p.png was written, so a null page alone would prove little; the log line shows that the
    // path itself was refused.
    EXPECT_TRUE(logcapture::contains("outside the font's folder"));
}

} // namespace
