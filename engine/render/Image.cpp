#include "engine/render/Image.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace eng {

Image::Image(int w, int h, Color4B fill) {
    if (w <= 0 || h <= 0) {
        return;
    }
    width = w;
    height = h;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color4B Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 0};
    }
    const uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::optional<Image> Image::load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        logf("texture", "cannot load image '%s': %s", path.c_str(), IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        logf("texture", "cannot convert image '%s': %s", path.c_str(), SDL_GetError());
        return std::nullopt;
    }
    Image img;
    if (rgba->w > 0 && rgba->h > 0) {
        img.width = rgba->w;
        img.height = rgba->h;
        img.pixels.resize(static_cast<std::size_t>(img.width) * img.height * 4);
        SDL_LockSurface(rgba);
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < img.height; ++y) {
            std::memcpy(&img.pixels[static_cast<std::size_t>(y) * img.width * 4],
                        src + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                        static_cast<std::size_t>(img.width) * 4);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    if (img.empty()) {
        logf("texture", "image '%s' has no pixels", path.c_str());
        return std::nullopt;
    }
    return img;
}

bool Image::savePNG(const std::string& path) const {
    if (empty()) {
        logf("texture", "not saving an empty image to '%s'", path.c_str());
        return false;
    }
    // SDL only reads the pixels; the cast drops const for its non-const signature.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logf("texture", "cannot wrap image for '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    std::string tmp = path + ".tmp";
    int rc = IMG_SavePNG(s, tmp.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        logf("texture", "cannot write '%s': %s", path.c_str(), IMG_GetError());
        std::remove(tmp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        logf("texture", "cannot move '%s' into place: %s", path.c_str(), ec.message().c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace eng
