#pragma once
// A CPU-side RGBA image: what textures are made of and what offscreen frames are
// read back into. Pixels are 8-bit R, G, B, A in memory order, top row first.

#include "engine/base/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes

    Image() = default;
    // A width × height image filled with `fill`. Negative sizes give an empty image.
    Image(int w, int h, Color4B fill = {0, 0, 0, 0});

    bool empty() const { return width <= 0 || height <= 0; }
    // Pixel at (x, y), top-left origin; transparent black outside the image.
    Color4B at(int x, int y) const;
    void set(int x, int y, Color4B c);

    // Loads a PNG or JPEG file, told apart by their first bytes, not by the name; the
    // size the header declares is checked before anything is decoded (a side of at
    // most 8192 pixels, 16 million pixels in all). Logs one line and returns nothing
    // when the file is missing, of another format or too large.
    static std::optional<Image> load(const std::string& path);
    // Writes a PNG as an output (see atomicfile::writeOutput): no folder is created.
    // False on failure.
    bool savePNG(const std::string& path) const;
};

} // namespace eng
