#pragma once
// AngelCode BMFont text descriptions (.fnt): the parsed data, no textures.
//
// Lines are a tag followed by key=value pairs: info, common, page, chars, char,
// kernings, kerning. Values may be quoted ("a b"); unknown tags and keys are
// ignored. Coordinates are in font pixels, y down from the line top.

#include "engine/base/Parsed.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

struct BMFontGlyph {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0; // in the page texture
    int xoffset = 0, yoffset = 0;            // from the pen position / line top
    int xadvance = 0;
    int page = 0;
};

struct BMFontData {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages; // page file names, by page id
    std::unordered_map<uint32_t, BMFontGlyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> kernings; // (first, second) -> amount

    const BMFontGlyph* glyph(uint32_t id) const {
        auto it = glyphs.find(id);
        return it == glyphs.end() ? nullptr : &it->second;
    }
    int kerning(uint32_t first, uint32_t second) const {
        auto it = kernings.find({first, second});
        return it == kernings.end() ? 0 : it->second;
    }
};

// Parses the text form. Not usable when it is no font; the problem then names the
// line ("line 3: bad char values").
Parsed<BMFontData> parseBMFont(std::string_view text);

} // namespace eng
