/*
 * Keeps a reference to each loaded texture, so a picture asked for twice is read from disk once.
 * Lookups try the name as a key first and its resolved path second; loaded images are stored under
 * the resolved path, in-memory ones under the caller's key. The cache and the fallback root are
 * cleared together by a lifecycle reset.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

#if __has_include("engine/services/FileUtils.h")
#include "engine/services/FileUtils.h"
#define ENG_HAVE_FILEUTILS 1
#endif

#include <filesystem>
#include <memory>

namespace eng {

namespace {
std::unique_ptr<TextureCache>& instance() {
    static std::unique_ptr<TextureCache> cache;
    return cache;
}
std::string& fallbackRoot() {
    static std::string root;
    return root;
}
bool isFile(const std::string& p) {
    std::error_code ec;
    // With an error_code, a path that cannot be examined counts as no file instead of throwing.
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}
} // namespace

TextureCache* TextureCache::getInstance() {
    auto& cache = instance();
    if (!cache) {
        cache.reset(new TextureCache());
        lifecycle::onReset([] {
            instance().reset();
            fallbackRoot().clear();
        });
    }
    return cache.get();
}

void TextureCache::setFallbackRoot(const std::string& root) {
    getInstance(); // so a reset clears the root too
    fallbackRoot() = root;
}

std::string TextureCache::resolvePath(const std::string& name) {
    if (name.empty()) {
        return {};
    }
#ifdef ENG_HAVE_FILEUTILS
    FileUtils* fu = FileUtils::getInstance();
    if (fu->isFileExist(name)) {
        std::string full = fu->fullPathForFilename(name);
        if (isFile(full)) {
            return full;
        }
    }
#endif
    if (isFile(name)) {
        return name;
    }
    // Joining an absolute name would discard the root, so only relative names are tried under it.
    if (!fallbackRoot().empty() && std::filesystem::path(name).is_relative()) {
        std::string p = (std::filesystem::path(fallbackRoot()) / name).string();
        if (isFile(p)) {
            return p;
        }
    }
    return {};
}

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) {
        return it->second.get();
    }
    std::string full = resolvePath(name);
    if (full.empty()) {
        logf("texture", "image file not found: '%s'", name.c_str());
        return nullptr;
    }
    // Different names can lead to one file: "a.png" may resolve to "/res/a.png", miss above and
    // hit here. Without this second lookup the file would be loaded twice.
    if (auto it = textures_.find(full); it != textures_.end()) {
        return it->second.get();
    }
    Texture* tex = Texture::createWithFile(full);
    // A failed load leaves no entry, so the next call for the name tries the file again.
    if (!tex) {
        return nullptr;
    }
    textures_[full] = tex;
    return tex;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (texture) {
        textures_[key] = texture;
    }
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    if (auto it = textures_.find(name); it != textures_.end()) {
        return it->second.get();
    }
    std::string full = resolvePath(name);
    if (auto it = textures_.find(full); it != textures_.end()) {
        return it->second.get();
    }
    return nullptr;
}

// One texture may sit under several keys, so the walk goes through the whole map; erase() returns
// the next valid iterator.
void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (textures_.erase(name) == 0) {
        textures_.erase(resolvePath(name));
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

} // namespace eng
