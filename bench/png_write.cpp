// Writing a screenshot: a frame of the game's art (the 768 × 1024 menu background)
// encoded as PNG by our encoder (libdeflate, fastest level), and, for comparison, by
// SDL_image's PNG writer (zlib's default level) into memory.

#include "engine/render/Image.h"
#include "engine/render/PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#ifndef CARROWDEEN_RESOURCES
#define CARROWDEEN_RESOURCES "Resources"
#endif

namespace {

const eng::Image& frame() {
    static const eng::Image image = [] {
        std::optional<eng::Image> loaded = eng::Image::load(CARROWDEEN_RESOURCES "/hd/bg_menu.jpg");
        return loaded ? *loaded : eng::Image(768, 1024, {40, 80, 120, 255});
    }();
    return image;
}

void EncodePng(benchmark::State& state) {
    const eng::Image& image = frame();
    std::vector<uint8_t> png;
    for (auto _ : state) {
        eng::encodePng(image.pixels.data(), image.width, image.height, png);
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(EncodePng)->Unit(benchmark::kMillisecond);

void SdlImagePng(benchmark::State& state) {
    const eng::Image& image = frame();
    std::vector<uint8_t> buffer(64u << 20);
    Sint64 written = 0;
    for (auto _ : state) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32,
            image.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
        IMG_SavePNG_RW(s, out, 0);
        written = SDL_RWtell(out);
        SDL_RWclose(out);
        SDL_FreeSurface(s);
    }
    state.counters["bytes"] = static_cast<double>(written);
}
BENCHMARK(SdlImagePng)->Unit(benchmark::kMillisecond);

} // namespace
