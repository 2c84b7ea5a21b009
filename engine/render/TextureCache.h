#pragma once
// The process-wide texture cache: one texture per full path, loaded on first use.
// Names resolve through the file utilities' search paths; an absolute or existing
// path is used as it stands.

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

#include <string>
#include <unordered_map>

namespace eng {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture for `name` (a resource name or a path), loading it on first use.
    // Missing or unreadable file: one log line and nullptr.
    Texture* addImage(const std::string& name);
    // Registers a texture made in memory under `key` (replacing any earlier one).
    void addTexture(const std::string& key, Texture* texture);
    // The cached texture for `name`, without loading; nullptr when not cached.
    Texture* getTextureForKey(const std::string& name) const;

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

    // Full path for a resource name: through FileUtils' search paths when
    // available, else the name itself when it exists, else the name under the
    // fallback root. "" when nothing exists.
    static std::string resolvePath(const std::string& name);
    // Fallback root for resolvePath (used where FileUtils has no search path set).
    static void setFallbackRoot(const std::string& root);

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

} // namespace eng
