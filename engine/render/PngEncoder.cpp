#include "engine/render/PngEncoder.h"

#include <libdeflate.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace eng {

namespace {

constexpr int kFastestLevel = 1;
// Rows of up to this many pixels and images of up to this many bytes (a PNG's sides
// are 31-bit; ours are screens).
constexpr int kMaxSide = 1 << 15;

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

// Appends one chunk: length, type, data, and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data,
              std::size_t size) {
    putU32(out, static_cast<uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) {
        out.insert(out.end(), data, data + size);
    }
    putU32(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

} // namespace

bool encodePng(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out) {
    out.clear();
    if (!rgba || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kFastestLevel));
    if (!compressor) {
        return false;
    }
    // The filtered rows: a filter-type byte (1, sub), then each byte minus the one
    // four to its left (the first pixel as it is).
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> filtered((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + rowBytes * static_cast<std::size_t>(y);
        uint8_t* dst = filtered.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
        dst[0] = 1;
        std::memcpy(dst + 1, src, 4);
        for (std::size_t i = 4; i < rowBytes; ++i) {
            dst[1 + i] = static_cast<uint8_t>(src[i] - src[i - 4]);
        }
    }
    std::vector<uint8_t> compressed(
        libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
    const std::size_t compressedSize = libdeflate_zlib_compress(
        compressor.get(), filtered.data(), filtered.size(), compressed.data(), compressed.size());
    if (compressedSize == 0) {
        return false;
    }

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.reserve(compressedSize + 64);
    out.insert(out.end(), kSignature, kSignature + 8);
    uint8_t header[13];
    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    const uint8_t sides[8] = {static_cast<uint8_t>(w >> 24), static_cast<uint8_t>(w >> 16),
                              static_cast<uint8_t>(w >> 8),  static_cast<uint8_t>(w),
                              static_cast<uint8_t>(h >> 24), static_cast<uint8_t>(h >> 16),
                              static_cast<uint8_t>(h >> 8),  static_cast<uint8_t>(h)};
    std::memcpy(header, sides, 8);
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering
    header[12] = 0; // not interlaced
    putChunk(out, "IHDR", header, sizeof header);
    putChunk(out, "IDAT", compressed.data(), compressedSize);
    putChunk(out, "IEND", nullptr, 0);
    return true;
}

} // namespace eng
