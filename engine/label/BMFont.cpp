/*
 * Turns a font description file into a BMFont and keeps loaded fonts in a map under the name they
 * were asked for. init resolves and reads the file, has parseBMFont check the text, loads a
 * texture for each page and then drops glyphs that do not fit on theirs. FontCache holds a
 * reference to each font it hands out. A failed load is not stored, so the next request tries
 * again.
 */
#include "engine/label/BMFont.h"

#include "engine/services/FileUtils.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

namespace {
// 8 << 20 is 8388608 bytes, or 8 MiB.
constexpr std::size_t kMaxFontFileBytes = 8u << 20;

std::unordered_map<std::string, RefPtr<BMFont>>* fonts = nullptr;

// Built on first use. The reset hook nulls the pointer as well as deleting the map, so a later
// call builds a new one instead of touching freed memory.
std::unordered_map<std::string, RefPtr<BMFont>>& fontMap() {
    if (!fonts) {
        fonts = new std::unordered_map<std::string, RefPtr<BMFont>>();
        lifecycle::onReset([] {
            delete fonts;
            fonts = nullptr;
        });
    }
    return *fonts;
}
} // namespace

BMFont* BMFont::create(const std::string& fntFile) {
    return createAutoreleased<BMFont>(fntFile);
}

Texture* BMFont::page(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= pages_.size()) {
        return nullptr;
    }
    return pages_[static_cast<std::size_t>(i)].get();
}

bool BMFont::init(const std::string& fntFile) {
    std::string full = TextureCache::resolvePath(fntFile);
    if (full.empty()) {
        logf("label", "font file not found: '%s'", fntFile.c_str());
        return false;
    }
    std::string text;
    std::string error;
    if (!FileUtils::readRegularFile(full, kMaxFontFileBytes, text, error)) {
        logf("label", "font file '%s' cannot be read: %s", full.c_str(), error.c_str());
        return false;
    }
    Parsed<BMFontData> parsed = parseBMFont(text);
    if (!parsed.usable()) {
        logf("label", "bad font file '%s': %s", full.c_str(), parsed.summary().c_str());
        return false;
    }
    data_ = std::move(parsed.value);
    path_ = full;
    std::filesystem::path dir = std::filesystem::path(full).parent_path();
    for (const std::string& file : data_.pages) {
        std::filesystem::path p(file);
        // Page names come from the file: only plain relative names inside the font's folder.
        bool safe = p.is_relative();
        // Compared part by part, so "a/../b.png" is refused while "a..b.png" passes. Absolute
        // names are refused because dir / p would discard dir.
        for (const auto& part : p) {
            if (part == "..") {
                safe = false;
            }
        }
        Texture* tex = nullptr;
        if (safe) {
            tex = TextureCache::getInstance()->addImage((dir / p).string());
        } else {
            logf("label", "font '%s': page '%s' is outside the font's folder", full.c_str(),
                 file.c_str());
        }
        // A page that did not load still takes a null entry, keeping each index equal to the page
        // id that glyphs refer to.
        pages_.emplace_back(tex);
    }
    // Glyphs whose rectangle leaves their page are dropped.
    int dropped = 0;
    for (auto it = data_.glyphs.begin(); it != data_.glyphs.end();) {
        const BMFontGlyph& g = it->second;
        Texture* tex = page(g.page);
        // Glyphs of an unloaded page stay, as there is no size to test against. Touching the edge
        // is allowed: x 240 with width 16 fits a page 256 wide, width 17 does not. The parser caps
        // each value at 65536, so the sums cannot overflow.
        bool outside =
            tex && (g.x + g.width > tex->getPixelsWide() || g.y + g.height > tex->getPixelsHigh());
        if (outside) {
            it = data_.glyphs.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (dropped > 0) {
        logf("label", "font '%s': %d glyphs lie outside their page and are not drawn", full.c_str(),
             dropped);
    }
    return true;
}

BMFont* FontCache::getBMFont(const std::string& fntFile) {
    auto& map = fontMap();
    if (auto it = map.find(fntFile); it != map.end()) {
        return it->second.get();
    }
    BMFont* font = BMFont::create(fntFile);
    if (font) {
        // Keyed by the name as given, so two spellings of one path are loaded as two fonts.
        map[fntFile] = font;
    }
    return font;
}

void FontCache::removeAll() {
    // Gives up only the cache's references; a caller that kept a bare pointer without its own
    // reference must not use it afterwards.
    fontMap().clear();
}

} // namespace eng
