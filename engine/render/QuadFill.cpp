#include "engine/render/QuadFill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace eng::quadfill {

namespace {

// Beyond this many pixels or texels from the origin the quad is left to SDL.
constexpr float kMaxCoordinate = 4194304.f;

bool snap(float value, int& out) {
    if (!std::isfinite(value) || std::fabs(value) > kMaxCoordinate) {
        return false;
    }
    out = static_cast<int>(value); // truncation, as SDL converts vertices
    return true;
}

// The edge texel coordinates as SDL's rasteriser uses them: the larger one pulled
// in by one so the far edge maps onto the last texel inside.
void pullIn(int& start, int& end) {
    if (start < end) {
        --end;
    } else if (end < start) {
        --start;
    }
}

bool axisFits(Axis a, int size) {
    pullIn(a.start, a.end);
    return a.start >= 0 && a.end >= 0 && a.start < size && a.end < size;
}

// Texel coordinate of pixel `k` (0-based) of `count` along an axis: linear from
// `start` to `end` sampled at pixel centres, rounded down.
int texelAt(int k, int count, int start, int end) {
    const int64_t twice = 2 * static_cast<int64_t>(count);
    const int64_t centre = 2 * static_cast<int64_t>(k) + 1;
    return static_cast<int>((start * (twice - centre) + end * centre) / twice);
}

uint32_t byteAt(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xffu;
}

// Bytes R, G, B, A in memory, as in texels and offscreen surfaces (on a
// little-endian machine).
constexpr PixelLayout kMemoryOrder{0, 8, 16, 24, true};

bool isMemoryOrder(const PixelLayout& L) {
    return std::endian::native == std::endian::little && L.hasAlpha &&
           L.rShift == kMemoryOrder.rShift && L.gShift == kMemoryOrder.gShift &&
           L.bShift == kMemoryOrder.bShift && L.aShift == kMemoryOrder.aShift;
}

// One row of texels (`row` + 4 × offsets[i]) onto `out`, with SDL's arithmetic:
// modulate, premultiply, then "over" or add. `MemoryOrder` fixes the layout to
// kMemoryOrder at compile time.
template <bool Modulate, bool Additive, bool MemoryOrder>
void blendRow_(uint32_t* out, const uint8_t* row, const int* offsets, int count, Color4B c,
               const PixelLayout& layout) {
    const PixelLayout& L = MemoryOrder ? kMemoryOrder : layout;
    const bool hasAlpha = MemoryOrder || L.hasAlpha;
    const uint32_t alphaBits = hasAlpha ? 0xffu << L.aShift : 0u;
    for (int i = 0; i < count; ++i) {
        const uint8_t* s = row + static_cast<std::ptrdiff_t>(offsets[i]) * 4;
        uint32_t sa = s[3];
        if constexpr (!Modulate && !Additive && MemoryOrder) {
            if (sa == 255) {
                std::memcpy(&out[i], s, 4); // an opaque texel is the pixel
                continue;
            }
        }
        uint32_t sr = s[0], sg = s[1], sb = s[2];
        if constexpr (Modulate) {
            sr = sr * c.r / 255;
            sg = sg * c.g / 255;
            sb = sb * c.b / 255;
            sa = sa * c.a / 255;
        }
        if (sa == 0 && hasAlpha) {
            continue; // adds nothing, in either blend mode
        }
        if (sa == 255 && !Additive) {
            out[i] = (sr << L.rShift) | (sg << L.gShift) | (sb << L.bShift) | alphaBits;
            continue;
        }
        if (sa < 255) {
            sr = sr * sa / 255;
            sg = sg * sa / 255;
            sb = sb * sa / 255;
        }
        const uint32_t d = out[i];
        uint32_t dr = byteAt(d, L.rShift), dg = byteAt(d, L.gShift), db = byteAt(d, L.bShift);
        uint32_t da = hasAlpha ? byteAt(d, L.aShift) : 255u;
        if constexpr (Additive) {
            dr = std::min(sr + dr, 255u);
            dg = std::min(sg + dg, 255u);
            db = std::min(sb + db, 255u);
        } else {
            dr = sr + (255 - sa) * dr / 255;
            dg = sg + (255 - sa) * dg / 255;
            db = sb + (255 - sa) * db / 255;
            da = sa + (255 - sa) * da / 255;
        }
        out[i] = (dr << L.rShift) | (dg << L.gShift) | (db << L.bShift) |
                 (hasAlpha ? da << L.aShift : 0u);
    }
}

using RowBlender = void (*)(uint32_t*, const uint8_t*, const int*, int, Color4B,
                            const PixelLayout&);

template <bool Modulate, bool Additive> RowBlender rowBlender(bool memoryOrder) {
    return memoryOrder ? &blendRow_<Modulate, Additive, true>
                       : &blendRow_<Modulate, Additive, false>;
}

} // namespace

std::optional<Quad> match(const PixelVertex* vertices, const int first[3], const int second[3],
                          int texWidth, int texHeight, BlendMode blend) {
    // Four distinct vertices, two of them shared: the two halves of a quad.
    int corners[4];
    int count = 0;
    for (const int* tri : {first, second}) {
        for (int i = 0; i < 3; ++i) {
            if (std::find(corners, corners + count, tri[i]) == corners + count) {
                if (count == 4) {
                    return std::nullopt;
                }
                corners[count++] = tri[i];
            }
        }
    }
    if (count != 4 || first[0] == first[1] || first[1] == first[2] || first[0] == first[2] ||
        second[0] == second[1] || second[1] == second[2] || second[0] == second[2]) {
        return std::nullopt;
    }

    int px[4], py[4], tu[4], tv[4];
    const PixelVertex& v0 = vertices[corners[0]];
    for (int i = 0; i < 4; ++i) {
        const PixelVertex& v = vertices[corners[i]];
        if (v.r != v0.r || v.g != v0.g || v.b != v0.b || v.a != v0.a) {
            return std::nullopt;
        }
        if (!snap(v.x, px[i]) || !snap(v.y, py[i]) ||
            !snap(v.u * static_cast<float>(texWidth), tu[i]) ||
            !snap(v.v * static_cast<float>(texHeight), tv[i])) {
            return std::nullopt;
        }
    }
    const int x0 = *std::min_element(px, px + 4), x1 = *std::max_element(px, px + 4);
    const int y0 = *std::min_element(py, py + 4), y1 = *std::max_element(py, py + 4);
    if (x0 == x1 || y0 == y1) {
        return std::nullopt;
    }
    // Each vertex on its own corner: index bit 0 = right, bit 1 = bottom.
    int at[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        if ((px[i] != x0 && px[i] != x1) || (py[i] != y0 && py[i] != y1)) {
            return std::nullopt;
        }
        const int corner = (px[i] == x1 ? 1 : 0) + (py[i] == y1 ? 2 : 0);
        if (at[corner] != -1) {
            return std::nullopt;
        }
        at[corner] = i;
    }
    // The shared edge must be a diagonal, or the halves overlap.
    int shared[2];
    int nShared = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::find(second, second + 3, first[i]) != second + 3) {
            shared[nShared++] = first[i];
        }
    }
    auto cornerOf = [&](int vertex) {
        const int i = static_cast<int>(std::find(corners, corners + 4, vertex) - corners);
        return (px[i] == x1 ? 1 : 0) + (py[i] == y1 ? 2 : 0);
    };
    if (nShared != 2 || (cornerOf(shared[0]) ^ cornerOf(shared[1])) != 3) {
        return std::nullopt;
    }

    // Each texture coordinate must follow one screen axis.
    auto axisOf = [&](const int* t, Axis& out) {
        const int tl = t[at[0]], tr = t[at[1]], bl = t[at[2]], br = t[at[3]];
        if (tl == bl && tr == br) {
            out = {tl, tr, false};
            return true;
        }
        if (tl == tr && bl == br) {
            out = {tl, bl, true};
            return true;
        }
        return false;
    };
    Quad q;
    if (!axisOf(tu, q.u) || !axisOf(tv, q.v) || !axisFits(q.u, texWidth) ||
        !axisFits(q.v, texHeight)) {
        return std::nullopt;
    }
    q.x0 = x0;
    q.y0 = y0;
    q.x1 = x1;
    q.y1 = y1;
    q.color = {v0.r, v0.g, v0.b, v0.a};
    q.blend = blend;
    return q;
}

void fill(const Target& target, const Image& texture, const Quad& quad, std::vector<int>& scratch) {
    const int cx0 = std::max(quad.x0, target.clipX0), cx1 = std::min(quad.x1, target.clipX1);
    const int cy0 = std::max(quad.y0, target.clipY0), cy1 = std::min(quad.y1, target.clipY1);
    if (cx0 >= cx1 || cy0 >= cy1 || texture.empty()) {
        return;
    }
    const int width = quad.x1 - quad.x0, height = quad.y1 - quad.y0;
    Axis u = quad.u, v = quad.v;
    pullIn(u.start, u.end);
    pullIn(v.start, v.end);
    const int stride = texture.width;
    auto along = [&](const Axis& a, int k, int n) { return texelAt(k, n, a.start, a.end); };

    // Texel index = what the column gives + what the row gives.
    scratch.resize(static_cast<std::size_t>(cx1 - cx0));
    for (int x = cx0; x < cx1; ++x) {
        const int k = x - quad.x0;
        const int cu = u.alongY ? 0 : along(u, k, width);
        const int cv = v.alongY ? 0 : along(v, k, width);
        scratch[static_cast<std::size_t>(x - cx0)] = cu + cv * stride;
    }

    const Color4B c = quad.color;
    // Modulating by 255 leaves a channel as it is, so one switch covers colour and alpha.
    const bool modulate = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    const bool additive = quad.blend == BlendMode::Additive;
    const bool memoryOrder = isMemoryOrder(target.layout);
    const RowBlender blendRow = modulate ? (additive ? rowBlender<true, true>(memoryOrder)
                                                     : rowBlender<true, false>(memoryOrder))
                                         : (additive ? rowBlender<false, true>(memoryOrder)
                                                     : rowBlender<false, false>(memoryOrder));
    const uint8_t* texels = texture.pixels.data();
    for (int y = cy0; y < cy1; ++y) {
        const int j = y - quad.y0;
        const int ru = u.alongY ? along(u, j, height) : 0;
        const int rv = v.alongY ? along(v, j, height) : 0;
        const uint8_t* row = texels + static_cast<std::ptrdiff_t>(ru + rv * stride) * 4;
        auto* out = reinterpret_cast<uint32_t*>(target.pixels +
                                                static_cast<std::ptrdiff_t>(y) * target.pitch) +
                    cx0;
        blendRow(out, row, scratch.data(), cx1 - cx0, c, target.layout);
    }
}

} // namespace eng::quadfill
