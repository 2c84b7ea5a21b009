#pragma once
// A texture: a CPU image plus whatever each drawing backend uploads from it. The
// image is always kept, so a texture loads (and has a size) without any backend,
// as headless runs need; a backend creates its own handle the first time it draws
// the texture and drops it when the texture goes away.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <string>

namespace eng {

class Texture : public Ref {
public:
    // Loads a PNG or JPEG file (a full path). Autoreleased, or nullptr with one log
    // line when the file is missing or unreadable.
    static Texture* createWithFile(const std::string& fullPath);
    // Wraps pixels already in memory. nullptr for an empty image.
    static Texture* createWithImage(Image image);

    ~Texture() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    Size getContentSizeInPixels() const {
        return {static_cast<float>(image_.width), static_cast<float>(image_.height)};
    }
    const Image& image() const { return image_; }
    // Where the texture was loaded from ("" when made from memory).
    const std::string& getPath() const { return path_; }

    // Unique for the life of the process; backends key their handles by it.
    uint64_t id() const { return id_; }
    // Bumped by replaceImage(), so backends know to upload again.
    uint32_t version() const { return version_; }
    // Swaps the pixels (for textures drawn into at run time). Empty images are refused.
    bool replaceImage(Image image);

    bool init(Image image, std::string path);

private:
    Image image_;
    std::string path_;
    uint64_t id_ = 0;
    uint32_t version_ = 0;
};

// Backends that keep per-texture resources register here to hear when a texture
// is destroyed.
class TextureObserver {
public:
    virtual ~TextureObserver() = default;
    virtual void textureDestroyed(uint64_t textureId) = 0;
};
void addTextureObserver(TextureObserver* observer);
void removeTextureObserver(TextureObserver* observer);

} // namespace eng
