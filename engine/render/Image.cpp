#include "engine/render/Image.h"
#include "engine/render/PngEncoder.h"

#include "engine/services/AtomicFile.h"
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
// The largest image file read, and the largest image decoded: a side of at most
// 8192 pixels and at most 16 million pixels in all (the game's largest is 1.3 million).
constexpr std::size_t kMaxImageFileBytes = 32u * 1024u * 1024u;
constexpr std::uint32_t kMaxImageSide = 8192;
constexpr std::uint64_t kMaxImagePixels = 16u * 1024u * 1024u;

enum class Format { Png, Jpeg };

std::uint32_t be16(const std::string& b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1]));
}

std::uint32_t be32(const std::string& b, std::size_t at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}

// The size a PNG declares: its first chunk must be the header (IHDR).
bool pngSize(const std::string& b, std::uint32_t& w, std::uint32_t& h) {
    if (b.size() < 24 || b.compare(12, 4, "IHDR") != 0) {
        return false;
    }
    w = be32(b, 16);
    h = be32(b, 20);
    return true;
}

// The size a JPEG declares in its frame header (the first SOF marker), found by
// walking the marker segments before the image data.
bool jpegSize(const std::string& b, std::uint32_t& w, std::uint32_t& h) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) {
            return false;
        }
        const unsigned marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2; // no length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return false; // end of image, or image data, before any frame header
        }
        const std::size_t length = be16(b, at + 2);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 9 > b.size()) {
                return false;
            }
            h = be16(b, at + 5);
            w = be16(b, at + 7);
            return true;
        }
        if (length < 2) {
            return false;
        }
        at += 2 + length;
    }
    return false;
}

// The format of an image file by its first bytes, whatever its name says; only PNG
// and JPEG are read, and only when the size they declare is one a texture can have.
bool checkImage(const std::string& bytes, Format& format, std::string& error) {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        format = Format::Png;
        if (!pngSize(bytes, w, h)) {
            error = "a PNG without its header";
            return false;
        }
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) {
        format = Format::Jpeg;
        if (!jpegSize(bytes, w, h)) {
            error = "a JPEG without a frame header";
            return false;
        }
    } else {
        error = "not a PNG or JPEG image";
        return false;
    }
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide ||
        static_cast<std::uint64_t>(w) * h > kMaxImagePixels) {
        error = std::to_string(w) + " x " + std::to_string(h) + " pixels is not a size it can have";
        return false;
    }
    return true;
}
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
    Format format = Format::Png;
    if (!checkImage(bytes, format, error)) {
        logf("texture", "cannot load image '%s': %s", path.c_str(), error.c_str());
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = nullptr;
    if (rw) {
        loaded = format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
        SDL_RWclose(rw);
    }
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
    // Encoded in memory, then written like every output: a link's target, a FIFO or
    // standard output straight through, a file replaced whole.
    std::vector<std::uint8_t> png;
    if (!encodePng(pixels.data(), width, height, png)) {
        logf("texture", "cannot encode '%s'", path.c_str());
        return false;
    }
    std::string error;
    if (!atomicfile::writeOutput(path, png.data(), png.size(), error)) {
        logf("texture", "cannot write '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace eng
