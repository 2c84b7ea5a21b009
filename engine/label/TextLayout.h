#pragma once
// Lays out text in a bitmap font: line breaking (newlines, word wrapping at a
// maximum width), horizontal and vertical alignment in a box, kerning. Pure
// geometry, so labels can be checked without drawing anything.

#include "engine/base/Geometry.h"
#include "engine/label/BMFontData.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextLayoutOptions {
    float scale = 1.f;        // design units per font pixel
    float maxLineWidth = 0.f; // design units; lines wrap at word breaks beyond it (0: never)
    // A text box in design units. A width > 0 also wraps lines at that width; a
    // height > 0 fixes the content height (text may overflow it).
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
};

struct GlyphQuad {
    Rect rect;   // design units, local space: origin bottom-left, y up
    Rect source; // pixels in the page texture, top-left origin
    int page = 0;
    int line = 0;
    uint32_t codepoint = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;   // visible glyphs in text order
    std::vector<std::string> lines; // the text of each laid-out line (UTF-8)
    std::vector<float> lineWidths;  // design units
    Size size;                      // content size in design units
    std::vector<uint32_t> missing;  // code points the font has no glyph for
};

TextLayout layoutText(const BMFontData& font, std::string_view utf8,
                      const TextLayoutOptions& options);

// What layoutText works in, kept between layouts.
struct TextLayoutScratch {
    std::u32string text, para;
    std::vector<std::u32string> lines; // the first lineCount are this layout's
    std::size_t lineCount = 0;
};
// The same into `out`, reusing its storage and the scratch's: a label whose text
// changes (a HUD counter) lays out again without allocating once both have grown
// (lines that wrap at a width still use a little temporary storage).
void layoutText(const BMFontData& font, std::string_view utf8, const TextLayoutOptions& options,
                TextLayout& out, TextLayoutScratch& scratch);

// UTF-8 to code points; malformed bytes are dropped.
std::u32string decodeUtf8(std::string_view text);
// The same into `out` (its storage reused).
void decodeUtf8(std::string_view text, std::u32string& out);

} // namespace eng
