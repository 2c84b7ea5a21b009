/*
 * Turns UTF-8 text into placed glyph quads: it decodes the text, splits it at newlines, wraps each
 * paragraph into lines, measures the lines and then places the glyphs. Wrapping, measuring and the
 * pen work in font pixels, and the scale is applied as results are written. All lines have to be
 * measured before the first glyph is placed, because alignment needs the content size, which can
 * depend on the widest line and the line count. Work buffers sit in the scratch, where lineCount,
 * not the vector's size, tells how many lines belong to the current layout.
 */
#include "engine/label/TextLayout.h"

#include <algorithm>
#include <span>

namespace eng {

namespace {

// The lead byte tells the length and each further byte carries six bits, highest first. U+20AC
// takes the three-byte form: E2, 82, AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isBreakSpace(uint32_t c) {
    return c == ' ' || c == '\t';
}

// Measures runs of code points in font pixels: advances plus kerning.
struct Measure {
    const BMFontData& font;
    float advance(uint32_t c) const {
        const BMFontGlyph* g = font.glyph(c);
        if (g) {
            return static_cast<float>(g->xadvance);
        }
        // A line height of 32 gives a gap of 8; the minimum of 1 keeps words apart in very small
        // fonts.
        if (isBreakSpace(c)) {
            // A font without a space glyph still needs gaps between words.
            return static_cast<float>(std::max(1, font.lineHeight / 4));
        }
        // A missing glyph takes no room, so the text closes up around it.
        return 0.f;
    }
    float kern(uint32_t prev, uint32_t c) const {
        // A prev of 0 marks the start of a line, where there is nothing to kern against.
        return prev ? static_cast<float>(font.kerning(prev, c)) : 0.f;
    }
    float width(std::u32string_view s) const {
        // Advances of 10 and 9 with a kerning of -2 give 17. The pen in layoutText adds up the
        // same terms, so measured widths match placed glyphs; change both together.
        float w = 0.f;
        uint32_t prev = 0;
        for (uint32_t c : s) {
            w += kern(prev, c) + advance(c);
            prev = c;
        }
        return w;
    }
};

std::u32string_view trimRight(std::u32string_view s) {
    while (!s.empty() && isBreakSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Appends a line, reusing the storage of lines of earlier layouts.
void addLine(TextLayoutScratch& scratch, std::u32string_view line) {
    // Slots past lineCount are left from earlier layouts and are overwritten before the vector
    // grows.
    if (scratch.lineCount == scratch.lines.size()) {
        scratch.lines.emplace_back();
    }
    scratch.lines[scratch.lineCount++].assign(line);
}

// Greedy word wrapping of one paragraph (no newlines) at `limit` font pixels.
void wrapParagraph(const std::u32string& para, float limit, const Measure& m,
                   TextLayoutScratch& out) {
    // No limit: the whole paragraph is one line.
    if (limit <= 0.f) {
        addLine(out, trimRight(para));
        return;
    }
    std::u32string line;
    std::size_t i = 0;
    while (i < para.size()) {
        // Next token: a run of spaces followed by a word.
        std::size_t j = i;
        while (j < para.size() && isBreakSpace(para[j])) {
            ++j;
        }
        std::size_t k = j;
        while (k < para.size() && !isBreakSpace(para[k])) {
            ++k;
        }
        std::u32string spaces = para.substr(i, j - i);
        std::u32string word = para.substr(j, k - j);
        i = k;
        std::u32string candidate = line + spaces + word;
        // Trailing spaces are not counted, so they never push a line over the limit. With every
        // character 10 wide and a limit of 50, "abc de" measures 60, so "abc" is closed and "de"
        // starts the next line.
        if (m.width(trimRight(candidate)) <= limit) {
            line = std::move(candidate);
            continue;
        }
        // A line holding nothing but spaces is not emitted when the word after it does not fit.
        if (!trimRight(line).empty()) {
            addLine(out, trimRight(line));
        }
        line.clear();
        // The spaces before the word are dropped at a wrap, so the new line starts with the word
        // itself.
        if (m.width(word) <= limit) {
            line = std::move(word);
            continue;
        }
        // A word wider than a whole line: break it between characters.
        for (uint32_t c : word) {
            std::u32string next = line;
            next.push_back(c);
            // The check for an empty line gives each line at least one character, even one wider
            // than the limit. At 10 per character and a limit of 25, "abcde" becomes "ab" and
            // "cd", and "e" stays open for the next word to join.
            if (!line.empty() && m.width(next) > limit) {
                addLine(out, line);
                line.assign(1, c);
            } else {
                line = std::move(next);
            }
        }
    }
    // Runs for an empty paragraph too, which is how a blank line in the text keeps its height.
    addLine(out, trimRight(line));
}

} // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    decodeUtf8(text, out);
    return out;
}

void decodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    // Each code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        // The lead byte's high bits give the number of continuation bytes, and its remaining bits
        // start the code point.
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an invalid lead byte: skip it alone and try again at
            // the next one.
            ++i;
            continue;
        }
        // The last byte needed is at i + extra, which must lie inside the text; this check keeps
        // the reads below in bounds.
        if (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size()) {
            break; // a sequence cut short at the end
        }
        bool ok = true;
        for (int e = 1; e <= extra; ++e) {
            unsigned char cc = static_cast<unsigned char>(text[i + e]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is skipped, so a valid character right after a broken sequence is
            // still read.
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        // Four bytes can encode values above the last Unicode code point; those are consumed but
        // not output.
        if (cp <= 0x10FFFF) {
            out.push_back(cp);
        }
    }
}

TextLayout layoutText(const BMFontData& font, std::string_view utf8,
                      const TextLayoutOptions& options) {
    TextLayout result;
    TextLayoutScratch scratch;
    layoutText(font, utf8, options, result, scratch);
    return result;
}

void layoutText(const BMFontData& font, std::string_view utf8, const TextLayoutOptions& options,
                TextLayout& result, TextLayoutScratch& scratch) {
    // The lines are not cleared here: they are resized later, so that their strings keep their
    // storage.
    result.quads.clear();
    result.lineWidths.clear();
    result.missing.clear();
    result.size = Size{};
    const float scale = options.scale > 0.f ? options.scale : 1.f;
    const Measure m{font};
    std::u32string& text = scratch.text;
    decodeUtf8(utf8, text);

    float wrapWidth =
        options.dimensions.width > 0.f ? options.dimensions.width : options.maxLineWidth;
    // The box width wins over maxLineWidth. It is converted to font pixels to match Measure: 200
    // design units at scale 0.5 are 400 pixels.
    float limit = wrapWidth > 0.f ? wrapWidth / scale : 0.f;

    scratch.lineCount = 0;
    std::u32string& para = scratch.para;
    para.clear();
    if (text.empty()) {
        result.lines.clear();
        result.size = options.dimensions;
        return;
    }
    for (uint32_t c : text) {
        // A newline closes a paragraph even when it is the last character, so "a\n" has two lines.
        // Carriage returns are dropped, which makes CRLF text work as well.
        if (c == '\n') {
            wrapParagraph(para, limit, m, scratch);
            para.clear();
        } else if (c != '\r') {
            para.push_back(c);
        }
    }
    wrapParagraph(para, limit, m, scratch);
    // Taken only after all wrapping is done, since addLine may move the vector's storage.
    const std::span<const std::u32string> lines(scratch.lines.data(), scratch.lineCount);

    const float lineHeight = static_cast<float>(font.lineHeight) * scale;
    float widest = 0.f;
    // At most a glyph per code point. Storage grows to a few lines and a short text's
    // glyphs at once, so a counter gaining a digit does not grow it again and again.
    constexpr std::size_t kFewLines = 4, kShortText = 16;
    if (result.lines.capacity() < lines.size()) {
        result.lines.reserve(std::max(lines.size(), kFewLines));
    }
    result.lines.resize(lines.size());
    if (result.lineWidths.capacity() < lines.size()) {
        result.lineWidths.reserve(std::max(lines.size(), kFewLines));
    }
    if (result.quads.capacity() < text.size()) {
        result.quads.reserve(std::max(text.size(), kShortText));
    }
    for (std::size_t li = 0; li < lines.size(); ++li) {
        float w = m.width(lines[li]) * scale;
        result.lineWidths.push_back(w);
        widest = std::max(widest, w);
        std::string& s = result.lines[li];
        s.clear();
        for (uint32_t c : lines[li]) {
            appendUtf8(s, c);
        }
    }
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    result.size.width = options.dimensions.width > 0.f ? options.dimensions.width : widest;
    result.size.height = options.dimensions.height > 0.f ? options.dimensions.height : textHeight;

    // For a text 60 high in a box of 100 the gap is 20 when centred and 40 at the bottom. In a box
    // of 40 centring gives -10, so the text overflows equally above and below.
    float topGap = 0.f;
    if (options.vAlign == TextVAlignment::Center) {
        topGap = (result.size.height - textHeight) * 0.5f;
    } else if (options.vAlign == TextVAlignment::Bottom) {
        topGap = result.size.height - textHeight;
    }

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& l = lines[li];
        // Local y points up, so the first line hangs from the top of the content and later ones
        // are lower.
        float lineTop = result.size.height - topGap - lineHeight * static_cast<float>(li);
        float x0 = 0.f;
        if (options.hAlign == TextHAlignment::Center) {
            // Without a box width, lines are aligned within the widest one.
            x0 = (result.size.width - result.lineWidths[li]) * 0.5f;
        } else if (options.hAlign == TextHAlignment::Right) {
            x0 = result.size.width - result.lineWidths[li];
        }
        float pen = 0.f;
        uint32_t prev = 0;
        for (uint32_t c : l) {
            pen += m.kern(prev, c);
            prev = c;
            const BMFontGlyph* g = font.glyph(c);
            if (!g) {
                // Spaces without a glyph are only gaps, not missing. Other code points are listed
                // once, in order of first appearance.
                if (!isBreakSpace(c) && std::find(result.missing.begin(), result.missing.end(),
                                                  c) == result.missing.end()) {
                    result.missing.push_back(c);
                }
                pen += m.advance(c);
                continue;
            }
            // A glyph without area, such as a space, moves the pen but makes no quad.
            if (g->width > 0 && g->height > 0) {
                GlyphQuad q;
                float w = static_cast<float>(g->width) * scale;
                float h = static_cast<float>(g->height) * scale;
                float x = x0 + (pen + static_cast<float>(g->xoffset)) * scale;
                // With lineTop 100, yoffset 4, height 10 and scale 0.5, the glyph's top is at 98
                // and its rectangle starts at y 93.
                float top = lineTop - static_cast<float>(g->yoffset) * scale;
                q.rect = Rect(x, top - h, w, h);
                q.source = Rect(static_cast<float>(g->x), static_cast<float>(g->y),
                                static_cast<float>(g->width), static_cast<float>(g->height));
                q.page = g->page;
                q.line = static_cast<int>(li);
                q.codepoint = c;
                result.quads.push_back(q);
            }
            pen += static_cast<float>(g->xadvance);
        }
    }
}

} // namespace eng
