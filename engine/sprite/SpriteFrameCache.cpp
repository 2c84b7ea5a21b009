/*
 * Keeps sprite frames by name and fills that table from atlas property lists. loadFile() finds the
 * list, decides which texture belongs to it and loads that, then hands both to
 * addSpriteFramesWithDictionary(). There each entry is parsed by the list's format number, checked
 * against the texture's size and stored under its name and aliases; a bad entry is logged and
 * skipped while the rest go on. A list whose texture loaded is remembered by name and not read
 * again until removeSpriteFrames() or a reset of the cache.
 */
#include "engine/sprite/SpriteFrameCache.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

#if __has_include("engine/services/FileUtils.h")
#include "engine/services/FileUtils.h"
// Without this, loadFile() logs and fails, but frames can still be added from a dictionary already
// in memory.
#define ENG_HAVE_FILEUTILS 1
#endif

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace eng {

namespace {

// A function-local static is built on first use, whatever the order of static initialisation
// elsewhere. It may hold null, before first use and after a reset.
std::unique_ptr<SpriteFrameCache>& instance() {
    static std::unique_ptr<SpriteFrameCache> cache;
    return cache;
}

// Expects x, y, width, height, as in "{{2,3},{40,50}}". `out` is untouched on failure.
bool readRect(const Value& v, Rect& out) {
    float n[4];
    if (!SpriteFrameCache::parseNumbers(v.asString(), n, 4)) {
        return false;
    }
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// Both outputs are written only when exactly two numbers were read.
bool readPair(const Value& v, float& a, float& b) {
    float n[2];
    if (!SpriteFrameCache::parseNumbers(v.asString(), n, 2)) {
        return false;
    }
    a = n[0];
    b = n[1];
    return true;
}

// Lets parseFrame() tell an optional key that is absent, which is fine, from one that is present
// but malformed, which rejects the frame.
bool has(const ValueMap& m, const char* key) {
    return m.find(key) != m.end();
}

// One entry as read, before any check against the texture. An original size left at zero makes
// SpriteFrame::init() use the rect's size, so an entry without one counts as untrimmed.
struct ParsedFrame {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

// Reads one frame entry in the given format; an error text when it is malformed.
std::string parseFrame(const ValueMap& f, int format, ParsedFrame& out) {
    // Format 0 keeps each number under its own key. Only the four rectangle keys are required, and
    // their values are judged later by the caller.
    if (format == 0) {
        for (const char* k : {"x", "y", "width", "height"}) {
            if (!has(f, k)) {
                return std::string("no '") + k + "'";
            }
        }
        out.rect = Rect(valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(),
                        valueAt(f, "width").asFloat(), valueAt(f, "height").asFloat());
        out.offset = {valueAt(f, "offsetX").asFloat(), valueAt(f, "offsetY").asFloat()};
        // The sign is dropped, so a negative original size is accepted in this format, while the
        // caller rejects it in the others.
        out.original = {std::abs(valueAt(f, "originalWidth").asFloat()),
                        std::abs(valueAt(f, "originalHeight").asFloat())};
        return {};
    }
    if (format == 1 || format == 2) {
        if (!readRect(valueAt(f, "frame"), out.rect)) {
            return "bad or missing 'frame'";
        }
        if (has(f, "offset") && !readPair(valueAt(f, "offset"), out.offset.x, out.offset.y)) {
            return "bad 'offset'";
        }
        if (has(f, "sourceSize") &&
            !readPair(valueAt(f, "sourceSize"), out.original.width, out.original.height)) {
            return "bad 'sourceSize'";
        }
        Rect colorRect;
        // Read only to check its form; the placement comes from 'offset'.
        if (has(f, "sourceColorRect") && !readRect(valueAt(f, "sourceColorRect"), colorRect)) {
            return "bad 'sourceColorRect'";
        }
        // Formats 1 and 2 share their keys, but a 'rotated' entry counts only in format 2.
        out.rotated = format == 2 && valueAt(f, "rotated").asBool();
        return {};
    }
    // format 3
    if (!readRect(valueAt(f, "textureRect"), out.rect)) {
        return "bad or missing 'textureRect'";
    }
    if (has(f, "spriteSize")) {
        Size s;
        if (!readPair(valueAt(f, "spriteSize"), s.width, s.height)) {
            return "bad 'spriteSize'";
        }
        // Only the size is replaced; the position still comes from 'textureRect'. The caller's
        // bounds check then works with this size.
        out.rect.size = s;
    }
    if (has(f, "spriteOffset") &&
        !readPair(valueAt(f, "spriteOffset"), out.offset.x, out.offset.y)) {
        return "bad 'spriteOffset'";
    }
    if (has(f, "spriteSourceSize") &&
        !readPair(valueAt(f, "spriteSourceSize"), out.original.width, out.original.height)) {
        return "bad 'spriteSourceSize'";
    }
    out.rotated = valueAt(f, "textureRotated").asBool();
    // Only format 3 supplies aliases. Empty ones are dropped so that no frame is filed under an
    // empty name.
    for (const Value& a : valueAt(f, "aliases").asValueVector()) {
        std::string name = a.asString();
        if (!name.empty()) {
            out.aliases.push_back(std::move(name));
        }
    }
    return {};
}

bool finite(float v) {
    return std::isfinite(v);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& cache = instance();
    if (!cache) {
        cache.reset(new SpriteFrameCache());
        // The hook is registered each time a cache is created, and destroys it on reset. The next
        // getInstance() then builds an empty one, so pointers to the cache must not be kept across
        // a reset.
        lifecycle::onReset([] { instance().reset(); });
    }
    return cache.get();
}

// Reads exactly `count` numbers, treating braces, commas and white space alike as separators:
// "{{2,3},{40,50}}" and "2 3 40 50" both give 2, 3, 40, 50. Nesting is not checked. On failure
// `out` may be partly written, so callers read into a local array first.
bool SpriteFrameCache::parseNumbers(const std::string& text, float* out, int count) {
    int found = 0;
    const char* p = text.c_str();
    while (*p) {
        char c = *p;
        if (c == '{' || c == '}' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            ++p;
            continue;
        }
        // Stops words such as "nan", which strtof() would accept. "-inf" gets past this test and
        // is caught by the finite check below.
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')) {
            return false;
        }
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // end == p catches a lone sign or dot. The count is tested before the write, so a surplus
        // number fails instead of running past `out`.
        if (end == p || !std::isfinite(v) || found >= count) {
            return false;
        }
        out[found++] = v;
        p = end;
    }
    return found == count;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame && !name.empty()) {
        // A frame already filed under this name is replaced; sprites showing the old one hold
        // their own reference to it.
        frames_[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The pointer is borrowed from the table, so a caller that keeps it beyond the entry's removal
    // needs its own reference.
    return it == frames_.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    // Compares the name exactly as it was given to the load, not the resolved path: "a.plist" and
    // "./a.plist" are different entries.
    return loadedFiles_.count(plist) > 0;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // Removes this one name. Aliases are separate entries and stay, and the list it came from
    // still counts as loaded.
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Must go together with the frames: a list still marked as loaded would make loadFile() return
    // true without adding anything.
    loadedFiles_.clear();
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dict, Texture* texture,
                                                    const std::string& source) {
    if (!texture) {
        logf("sprite", "atlas '%s' has no texture", source.c_str());
        return 0;
    }
    const ValueMap& meta = valueAt(dict, "metadata").asValueMap();
    // A list that states no format is read as format 2.
    int format = has(meta, "format") ? valueAt(meta, "format").asInt() : 2;
    if (format < 0 || format > 3) {
        logf("sprite", "atlas '%s' has unknown format %d", source.c_str(), format);
        return 0;
    }
    const Value& framesValue = valueAt(dict, "frames");
    if (framesValue.getType() != Value::Type::Map) {
        logf("sprite", "atlas '%s' has no 'frames' dictionary", source.c_str());
        return 0;
    }
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    int added = 0;
    for (const auto& [name, entry] : framesValue.asValueMap()) {
        if (entry.getType() != Value::Type::Map) {
            logf("sprite", "atlas '%s': frame '%s' is not a dictionary", source.c_str(),
                 name.c_str());
            continue;
        }
        ParsedFrame pf;
        std::string error = parseFrame(entry.asValueMap(), format, pf);
        if (error.empty()) {
            const Rect& r = pf.rect;
            // The area the frame covers in the sheet (a rotated frame lies on its side).
            float aw = pf.rotated ? r.size.height : r.size.width;
            float ah = pf.rotated ? r.size.width : r.size.height;
            // The finite tests are needed because every comparison with NaN is false, so NaN would
            // pass the range tests. Half a pixel of slack is allowed at the far edges. An upright
            // 30 × 200 frame at x = 900 in a 1024 wide texture ends at 930 and fits, but rotated
            // it covers 200 pixels, ends at 1100 and is rejected.
            if (!(finite(r.origin.x) && finite(r.origin.y) && finite(aw) && finite(ah)) ||
                r.size.width <= 0.f || r.size.height <= 0.f || r.origin.x < 0.f ||
                r.origin.y < 0.f || r.origin.x + aw > tw + 0.5f || r.origin.y + ah > th + 0.5f) {
                error = "rectangle outside the " + std::to_string(texture->getPixelsWide()) + "x" +
                        std::to_string(texture->getPixelsHigh()) + " texture";
            } else if (pf.original.width < 0.f || pf.original.height < 0.f) {
                error = "negative source size";
            }
        }
        if (!error.empty()) {
            logf("sprite", "atlas '%s': skipping frame '%s': %s", source.c_str(), name.c_str(),
                 error.c_str());
            continue;
        }
        SpriteFrame* frame =
            SpriteFrame::create(texture, pf.rect, pf.rotated, pf.offset, pf.original);
        // Storing the autoreleased frame keeps it alive. The last entry to use a name wins, also
        // over frames from other atlases.
        frames_[name] = frame;
        for (const std::string& alias : pf.aliases) {
            // Aliases share the same object, so isFrameDisplayed() gives the same answer whichever
            // name was used.
            frames_[alias] = frame;
        }
        // Counts entries, not the extra names from aliases.
        ++added;
    }
    return added;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return loadFile(plist, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    return loadFile(plist, &textureFile);
}

bool SpriteFrameCache::loadFile(const std::string& plist, const std::string* textureFile) {
    // An atlas already loaded succeeds at once, even if this call names another texture.
    if (loadedFiles_.count(plist)) {
        return true;
    }
    std::string full = TextureCache::resolvePath(plist);
    if (full.empty()) {
        logf("sprite", "atlas file not found: '%s'", plist.c_str());
        return false;
    }
#ifdef ENG_HAVE_FILEUTILS
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(full);
#else
    ValueMap dict;
    logf("sprite", "cannot read atlas '%s': no property-list reader in this build", full.c_str());
    return false;
#endif
    if (dict.empty()) {
        logf("sprite", "atlas '%s' is empty or not a property list", plist.c_str());
        return false;
    }
    std::string texName;
    // A texture named by the caller is used as given; the containment check below applies only to
    // names derived from the list.
    if (textureFile) {
        texName = *textureFile;
    } else {
        const ValueMap& meta = valueAt(dict, "metadata").asValueMap();
        texName = valueAt(meta, "textureFileName").asString();
        if (texName.empty()) {
            texName = valueAt(meta, "realTextureFileName").asString();
        }
        if (texName.empty()) {
            // With no name in the metadata, the list's own name is used: "ui/hero.plist" gives
            // "hero.png".
            texName = std::filesystem::path(plist).filename().replace_extension(".png").string();
        }
        // A name from the file stays inside the resource folders: no absolute path, no
        // step up out of the atlas's folder.
        std::filesystem::path named = std::filesystem::path(texName).lexically_normal();
        // Normalising first resolves harmless steps, so "a/../b.png" becomes "b.png" and passes,
        // while "a/../../b.png" becomes "../b.png" and is refused.
        bool inside = named.is_relative() && !named.empty();
        for (const auto& part : named) {
            inside = inside && part != "..";
        }
        if (!inside) {
            logf("sprite", "atlas '%s': texture '%s' lies outside the resource folders; not loaded",
                 plist.c_str(), texName.c_str());
            return false;
        }
    }
    // Relative to the atlas's own folder first, then through the search paths.
    std::string texPath;
    std::filesystem::path tp(texName);
    if (tp.is_relative()) {
        std::filesystem::path besides = std::filesystem::path(full).parent_path() / tp;
        std::error_code ec;
        // The error_code form does not throw; a path that cannot be examined counts as absent and
        // the lookup by name follows.
        if (std::filesystem::is_regular_file(besides, ec)) {
            texPath = besides.string();
        }
    }
    Texture* texture = TextureCache::getInstance()->addImage(texPath.empty() ? texName : texPath);
    if (!texture) {
        logf("sprite", "atlas '%s': texture '%s' not loaded", plist.c_str(), texName.c_str());
        return false;
    }
    addSpriteFramesWithDictionary(dict, texture, plist);
    // Recorded only after the texture loaded, so an earlier failure can be retried by calling
    // again. Skipped frames do not prevent it.
    loadedFiles_.insert(plist);
    return true;
}

} // namespace eng
