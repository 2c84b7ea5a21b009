#pragma once
// Our software rasteriser: textured, coloured triangles under any affine transform,
// filtered bilinearly, blended "over" or additively, clipped to a rectangle of a
// 32-bit frame. It draws offscreen frames (screenshots, tests) and software windows,
// so both show the same picture, and it is close to what a GPU window draws.
//
// Pixels: 8-bit R, G, B, A in memory order (as Image), one uint32_t each. Pixel
// (x, y) covers [x, x + 1) × [y, y + 1); a triangle covers the pixels whose centres
// lie inside it. A centre exactly on an edge belongs to the pixel's triangle on the
// right (and below, for a horizontal edge), so two triangles sharing an edge - the
// halves of a sprite - cover every pixel once.
//
// Texturing: texture coordinates vary linearly across the triangle (no per-pixel
// division); (0, 0) is the top-left corner of the texture, (1, 1) the bottom-right;
// texels are sampled bilinearly between texel centres with 8-bit weights and clamp
// to the edge texels outside. Textures are drawn from a premultiplied copy
// (TexelBuffer), so filtering never darkens the edges of cut-out art.
//
// Colour: the vertex colour (interpolated when the three differ) multiplies the
// texel; its alpha is the opacity. Alpha blending: dst = src + dst × (1 − src alpha),
// alpha included. Additive: dst colour += src colour × src alpha (capped at 255),
// dst alpha unchanged.
//
// Bounds: a triangle costs at most the pixels it covers inside the clip rectangle
// plus one setup per row; vertices that are not finite drop the triangle, and any
// texture coordinate, however far out, reads inside the texture. Nothing here
// allocates.

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng::raster {

// A vertex in output pixels (origin top-left, y down).
struct Vertex {
    float x = 0.f, y = 0.f;
    Color4B color;
    float u = 0.f, v = 0.f;
};

// Where drawing goes: `stride` pixels per row; only [clipX0, clipX1) × [clipY0,
// clipY1) changes (the caller keeps it inside the frame). Other pixels of a row
// being drawn may be read and written back as they were, so a row belongs to one
// thread at a time.
struct Target {
    uint32_t* pixels = nullptr;
    int stride = 0;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

// Texels a..b along x and c..d along y (inclusive) that are all opaque, with a < b and
// c < d: a sample point whose whole part lies in [a, b) × [c, d) reads four opaque
// texels, and art drawn "over" in plain white there covers what is under it.
struct SolidRect {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// A texture as the rasteriser reads it: premultiplied texels with a one-texel border
// copied from the edge, so filtering at the edge needs no test.
class TexelBuffer {
public:
    // Premultiplies `image` (an empty image gives an empty buffer).
    void assign(const Image& image);
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Texel (x, y), x in [-1, width], y in [-1, height].
    const uint32_t* texel(int x, int y) const {
        return data_.data() + static_cast<std::ptrdiff_t>(y + 1) * stride() + (x + 1);
    }
    int stride() const { return width_ + 2; }
    // Every texel is opaque (a photo, a JPEG background).
    bool opaque() const { return opaque_; }
    // Texels after the last row that may be read (never used): sixteen at a time
    // are loaded along a row from any texel of it and the next.
    static constexpr std::size_t kSlack = 24;

    // The same texels with rows and columns swapped, for art an atlas keeps turned a
    // quarter: a row of pixels that walks down a column of texels reads along a row
    // of the copy, which costs less. Made by keepColumns(), dropped by assign().
    const TexelBuffer* columns() const { return columns_.get(); }
    void keepColumns();

    // The largest rectangle of opaque texels among those a triangle with texture
    // coordinates in [u0, u1] × [v0, v1] reads, worked out the first time and kept
    // until assign() (in a table of kSolids, a rectangle asked for since in the same
    // place replacing it); null when it has none worth using. Allocates only on the
    // first call. Not while triangles are being drawn from here.
    const SolidRect* solidFor(float u0, float v0, float u1, float v1);
    static constexpr std::size_t kSolids = 512;

private:
    std::vector<uint32_t> data_;
    int width_ = 0, height_ = 0;
    bool opaque_ = false;
    std::unique_ptr<TexelBuffer> columns_;
    struct Solid {
        uint64_t key = 0; // 0: nothing kept here
        bool found = false;
        SolidRect rect;
    };
    std::vector<Solid> solids_;
    std::vector<int> solidHeights_, solidStack_; // reused while looking
};

// Which triangle of a frame's list last paints each tile of 8 × 8 pixels with
// opaque art in plain white, "over" (so whatever is under it goes): the triangles
// before it need not draw there, and the frame is the same.
class Cover {
public:
    static constexpr int kTile = 8;
    // Every tile of a width × height frame uncovered.
    void reset(int width, int height);
    // Marks the tiles whose every pixel centre lies inside triangle `index` and
    // samples `solid` of `texture` (only for art drawn over in plain white, inside
    // `clip`). Later triangles are marked after earlier ones.
    void mark(const Target& clip, const TexelBuffer& texture, const SolidRect& solid,
              const Vertex& a, const Vertex& b, const Vertex& c, int index);
    // The last triangle covering the tile of pixel row y, from pixel x: -1 for none.
    int at(int x, int y) const {
        return tiles_[static_cast<std::size_t>(y / kTile) * static_cast<std::size_t>(wide_) +
                      static_cast<std::size_t>(x / kTile)];
    }
    // The tiles of pixel row y, one for every kTile pixels from x = 0.
    const int* row(int y) const {
        return tiles_.data() +
               static_cast<std::size_t>(y / kTile) * static_cast<std::size_t>(wide_);
    }
    bool any() const { return marked_; }

private:
    std::vector<int> tiles_;
    int wide_ = 0, high_ = 0;
    bool marked_ = false;
};

// Fills the clip rectangle with `color` (straight alpha, stored as it is).
void clear(const Target& target, Color4B color);

// Draws one triangle; `texture` null draws flat vertex colour.
// With `cover` (and the triangle's `index` in it), pixels a later triangle covers
// are left out: the frame is the same once that triangle is drawn.
void drawTriangle(const Target& target, const TexelBuffer* texture, const Vertex& a,
                  const Vertex& b, const Vertex& c, BlendMode blend, const Cover* cover = nullptr,
                  int index = 0);

// Whether rows of this triangle walk down columns of `texture` (its art is kept
// turned a quarter), so that its columns() are worth keeping.
bool walksColumns(const TexelBuffer& texture, const Vertex& a, const Vertex& b, const Vertex& c);

// Whether rows of this triangle cross rows and columns of `texture` (turned art, the
// rows that a Cover spares most).
bool walksTurned(const TexelBuffer& texture, const Vertex& a, const Vertex& b, const Vertex& c);

// Vector code (AVX2, where the processor has it) draws the spans of one-colour
// textured triangles, with the same arithmetic as the plain code: the picture is
// identical either way. Off forces the plain code (tests compare the two).
void setVectorCode(bool on);
bool vectorCode();

// A straight-alpha colour as a frame pixel, and back.
uint32_t packPixel(Color4B c);
Color4B unpackPixel(uint32_t p);

} // namespace eng::raster
