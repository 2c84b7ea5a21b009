/*
 * Turns an image file or pixels in memory into a texture and tells registered observers when one
 * is destroyed. init() takes over the pixels and hands out a fresh id. Backends follow a texture
 * by id and version: replaceImage() keeps the id and raises the version, and the destructor sends
 * the id to the observers so they can drop what they hold for it.
 */
#include "engine/render/Texture.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {
// Starts at 1, so the 0 a Texture holds before init() is never handed out.
uint64_t nextTextureId = 1;

// A function-local static exists from its first use, whichever source file registers first.
std::vector<TextureObserver*>& observers() {
    static std::vector<TextureObserver*> list;
    return list;
}
} // namespace

void addTextureObserver(TextureObserver* observer) {
    auto& list = observers();
    if (observer && std::find(list.begin(), list.end(), observer) == list.end()) {
        list.push_back(observer);
    }
}

void removeTextureObserver(TextureObserver* observer) {
    auto& list = observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

Texture* Texture::createWithFile(const std::string& fullPath) {
    std::optional<Image> img = Image::load(fullPath);
    if (!img) {
        return nullptr;
    }
    return createAutoreleased<Texture>(std::move(*img), fullPath);
}

Texture* Texture::createWithImage(Image image) {
    if (image.empty()) {
        logLine("texture", "cannot make a texture from an empty image");
        return nullptr;
    }
    return createAutoreleased<Texture>(std::move(image), std::string());
}

bool Texture::init(Image image, std::string path) {
    if (image.empty()) {
        return false;
    }
    image_ = std::move(image);
    path_ = std::move(path);
    id_ = nextTextureId++;
    return true;
}

bool Texture::replaceImage(Image image) {
    if (image.empty()) {
        logf("texture", "refusing an empty image for texture '%s'", path_.c_str());
        return false;
    }
    image_ = std::move(image);
    ++version_;
    return true;
}

Texture::~Texture() {
    // Copy: an observer may unregister while being told.
    std::vector<TextureObserver*> list = observers();
    for (TextureObserver* o : list) {
        o->textureDestroyed(id_);
    }
}

} // namespace eng
