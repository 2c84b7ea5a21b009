#include "engine/render/Image.h"
#include "engine/render/PngEncoder.h"

#include "engine/services/FileUtils.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {
// The largest image file read, and the largest side of a PNG decoded.
constexpr std::size_t kMaxImageFileBytes = 32u * 1024u * 1024u;
constexpr std::uint32_t kMaxImageSide = 8192;
} // namespace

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
    // Only a regular file of a sensible size, and a PNG no larger than a texture can be.
    std::string bytes;
    std::string error;
    if (!FileUtils::readRegularFile(path, kMaxImageFileBytes, bytes, error)) {
        logf("texture", "cannot load image '%s': %s", path.c_str(), error.c_str());
        return std::nullopt;
    }
    if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        auto be32 = [&](std::size_t at) {
            return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
                   (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
                   (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
        };
        if (be32(16) > kMaxImageSide || be32(20) > kMaxImageSide) {
            logf("texture", "cannot load image '%s': %u x %u pixels is too large", path.c_str(),
                 be32(16), be32(20));
            return std::nullopt;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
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

bool Image::writePngFile(const std::string& path) const {
    std::vector<uint8_t> png;
    if (!encodePng(pixels.data(), width, height, png)) {
        errno = EINVAL;
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && written;
}

bool Image::savePNG(const std::string& path) const {
    if (empty()) {
        logf("texture", "not saving an empty image to '%s'", path.c_str());
        return false;
    }
    std::string tmp = path + ".tmp";
    if (!writePngFile(tmp)) {
        logf("texture", "cannot write '%s': %s", path.c_str(), std::strerror(errno));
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
