/*
 * Checks layoutText by itself, using a small font built from text so that each expected position
 * can be worked out by hand. The function takes font data, a string and options, and returns the
 * lines, the total size, a quad for each visible glyph and the characters it could not find. A
 * table covers wrapping, alignment, boxes and scale, and the later tests take kerning, missing
 * glyphs, empty text and very narrow widths. Positions are in design units with y growing upwards
 * from the bottom.
 */
#include "engine/label/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

// Lowercase letters: 10 px advance, an 8 × 8 glyph 1 px right of the pen and 2 px
// below the line top. Space: 5 px. "AV" kerns by -3. Lines are 10 px high.
BMFontData testFont() {
    std::string fnt = "common lineHeight=10 base=8 scaleW=256 scaleH=256 pages=1\n"
                      "page id=0 file=\"p.png\"\n"
                      "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5\n";
    // Each letter gets its own 8 px cell, 9 px apart, so b starts at x 9 and z ends at 233, within
    // the 256 px page.
    for (char c = 'a'; c <= 'z'; ++c) {
        fnt += "char id=" + std::to_string(int(c)) + " x=" + std::to_string((c - 'a') * 9) +
               " y=0 width=8 height=8 xoffset=1 yoffset=2 xadvance=10\n";
    }
    // A and V sit on a row of their own at y 20, clear of the small letters.
    fnt += "char id=65 x=0 y=20 width=8 height=8 xoffset=1 yoffset=2 xadvance=10\n"
           "char id=86 x=10 y=20 width=8 height=8 xoffset=1 yoffset=2 xadvance=10\n"
           "kerning first=65 second=86 amount=-3\n";
    eng::Parsed<BMFontData> font = parseBMFont(fnt);
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one.
    EXPECT_TRUE(font.clean()) << font.summary();
    return font.value;
}

struct LayoutCase {
    const char* name;
    std::string text;
    TextLayoutOptions options;
    std::vector<std::string> lines;
    Size size;
    // Since y counts from the bottom, this also shows how many lines lie beneath the first one.
    Rect firstGlyph; // rect of the first visible glyph
};

// The defaults mean no wrapping, no box, top left and full scale, so a case spells out just what
// it changes. A zero width or height in the box leaves that side to the text.
TextLayoutOptions opts(float maxWidth = 0.f, Size box = {}, TextHAlignment h = TextHAlignment::Left,
                       TextVAlignment v = TextVAlignment::Top, float scale = 1.f) {
    TextLayoutOptions o;
    o.scale = scale;
    o.maxLineWidth = maxWidth;
    o.dimensions = box;
    o.hAlign = h;
    o.vAlign = v;
    return o;
}

using H = TextHAlignment;
using V = TextVAlignment;

TEST(TextLayout, LinesSizesAndGlyphPlacement) {
    const BMFontData font = testFont();
    // In a one-line text the glyph's y is 10 - 2 - 8 = 0, and each further line lifts the first by
    // 10. "ab cd" is 20 + 5 + 20 = 45 wide, so it fits 45 and wraps at 30. Centring "a" over "bcd"
    // puts it at (30 - 10) / 2 + 1 = 11. In the 100 x 50 box, centred "ab" starts at (100 - 20) /
    // 2 + 1 = 41 and (50 - 10) / 2 = 20.
    const LayoutCase cases[] = {
        {"one line", "ab", opts(), {"ab"}, {20, 10}, {1, 0, 8, 8}},
        {"wraps at a word break", "ab cd", opts(30), {"ab", "cd"}, {20, 20}, {1, 10, 8, 8}},
        {"fits exactly", "ab cd", opts(45), {"ab cd"}, {45, 10}, {1, 0, 8, 8}},
        {"long word breaks between letters",
         "abcdef",
         opts(25),
         {"ab", "cd", "ef"},
         {20, 30},
         {1, 20, 8, 8}},
        {"several spaces at a break vanish",
         "ab    cd",
         opts(30),
         {"ab", "cd"},
         {20, 20},
         {1, 10, 8, 8}},
        {"trailing spaces do not count", "ab  ", opts(), {"ab"}, {20, 10}, {1, 0, 8, 8}},
        {"newline", "a\nbcd", opts(), {"a", "bcd"}, {30, 20}, {1, 10, 8, 8}},
        {"centred lines", "a\nbcd", opts(0, {}, H::Center), {"a", "bcd"}, {30, 20}, {11, 10, 8, 8}},
        {"right-aligned lines",
         "a\nbcd",
         opts(0, {}, H::Right),
         {"a", "bcd"},
         {30, 20},
         {21, 10, 8, 8}},
        {"box, centred both ways",
         "ab",
         opts(0, {100, 50}, H::Center, V::Center),
         {"ab"},
         {100, 50},
         {41, 20, 8, 8}},
        {"box, top left", "ab", opts(0, {100, 50}), {"ab"}, {100, 50}, {1, 40, 8, 8}},
        {"box, bottom right",
         "ab",
         opts(0, {100, 50}, H::Right, V::Bottom),
         {"ab"},
         {100, 50},
         {81, 0, 8, 8}},
        {"box width wraps", "ab cd", opts(0, {30, 0}), {"ab", "cd"}, {30, 20}, {1, 10, 8, 8}},
        {"half scale", "ab", opts(0, {}, H::Left, V::Top, 0.5f), {"ab"}, {10, 5}, {0.5f, 0, 4, 4}},
        {"half scale wraps in design units",
         "ab cd",
         opts(15, {}, H::Left, V::Top, 0.5f),
         {"ab", "cd"},
         {10, 10},
         {0.5f, 5, 4, 4}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout t = layoutText(font, c.text, c.options);
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_FLOAT_EQ(t.size.width, c.size.width);
        EXPECT_FLOAT_EQ(t.size.height, c.size.height);
        // Guards the reads of quads[0] below.
        ASSERT_FALSE(t.quads.empty());
        EXPECT_FLOAT_EQ(t.quads[0].rect.origin.x, c.firstGlyph.origin.x);
        EXPECT_FLOAT_EQ(t.quads[0].rect.origin.y, c.firstGlyph.origin.y);
        EXPECT_FLOAT_EQ(t.quads[0].rect.size.width, c.firstGlyph.size.width);
        EXPECT_FLOAT_EQ(t.quads[0].rect.size.height, c.firstGlyph.size.height);
    }
}

TEST(TextLayout, KerningMovesTheSecondGlyph) {
    TextLayout t = layoutText(testFont(), "AV", opts());
    ASSERT_EQ(t.quads.size(), 2u);
    // The advance of A, the kerning and the x offset of V add up to 8. The width leaves out the
    // offset: 10 - 3 + 10 = 17.
    EXPECT_FLOAT_EQ(t.quads[1].rect.origin.x, 10 - 3 + 1);
    EXPECT_FLOAT_EQ(t.size.width, 17);
    // The source is in page pixels, unaffected by placement or kerning.
    EXPECT_EQ(t.quads[1].source, Rect(10, 20, 8, 8));
}

TEST(TextLayout, MissingGlyphsAreReportedAndSkipped) {
    // The literal is split before the b, because b is a hex digit and would otherwise be read as
    // part of the escape before it.
    TextLayout t = layoutText(testFont(),
                              "a\xE2\x98\x83"
                              "b\xFF",
                              opts()); // a, snowman, b, junk
    ASSERT_EQ(t.quads.size(), 2u);
    // The snowman is listed by its code point, while the stray byte 0xFF is not valid UTF-8 and is
    // skipped without being listed.
    EXPECT_EQ(t.missing, std::vector<uint32_t>{0x2603});
    // The snowman takes no space, so b follows a directly: 10 for the advance plus 1 for the
    // offset.
    EXPECT_FLOAT_EQ(t.quads[1].rect.origin.x, 11);
}

TEST(TextLayout, EmptyTextHasNoLines) {
    TextLayout t = layoutText(testFont(), "", opts());
    EXPECT_TRUE(t.lines.empty());
    EXPECT_EQ(t.size, Size(0, 0));
    // A box keeps its size even with nothing in it.
    EXPECT_EQ(layoutText(testFont(), "", opts(0, {40, 20})).size, Size(40, 20));
}

TEST(TextLayout, NarrowerThanOneLetterStillMakesProgress) {
    // A letter needs 10 and the limit is 3, so no letter ever fits. Each line must still take one,
    // or the wrapping would never end.
    TextLayout t = layoutText(testFont(), "abc", opts(3));
    EXPECT_EQ(t.lines, (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace
