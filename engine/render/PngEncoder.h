#pragma once
// A fast PNG encoder for screenshots and offscreen frames: 8-bit RGBA, every row
// filtered with "sub" (each byte minus the same byte of the pixel to its left) and
// compressed at libdeflate's fastest level. The same pixels always give the same
// bytes, and any PNG reader reads them back exactly.

#include <cstdint>
#include <vector>

namespace eng {

// Encodes `width` × `height` RGBA pixels (top row first, 4 bytes a pixel, rows packed)
// into `out` (replaced). False, with `out` empty, for an empty or oversized image or
// when the compressor cannot be made.
bool encodePng(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out);

} // namespace eng
