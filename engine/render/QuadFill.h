#pragma once
// Axis-aligned quads filled straight into 32-bit pixel memory, pixel for pixel the
// way SDL's software renderer draws the same two triangles, only many times faster.
//
// SDL's software rasteriser snaps every vertex to whole pixels and whole texels
// (truncating), covers the pixels whose centres lie inside, and maps texels
// linearly from one edge to the other with the larger texel coordinate of each
// axis pulled in by one. Modulation and blending work in 8-bit integers. A quad
// that is an upright rectangle after the snapping, with one colour and texture
// coordinates that each follow one screen axis (straight, mirrored, or turned 90°
// as in atlases), is drawn here with the same arithmetic, so the picture is the
// same; everything else stays on SDL's triangle path.
//
// The one difference is deliberate: SDL works out a texel offset in 32 bits and
// for large textured triangles (a full-screen background) overflows and reads
// outside the texture. Here the arithmetic is 64-bit and the quad comes out right.

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace eng::quadfill {

// A vertex in output pixels, laid out like SDL_Vertex.
struct PixelVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// Where 8-bit channels sit in a 32-bit pixel; no alpha channel means alpha reads
// as 255 and is not written.
struct PixelLayout {
    int rShift = 0, gShift = 8, bShift = 16, aShift = 24;
    bool hasAlpha = true;
};

struct Target {
    uint8_t* pixels = nullptr;
    int pitch = 0; // bytes per row
    // Only pixels in [clipX0, clipX1) × [clipY0, clipY1) are written.
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    PixelLayout layout;
};

// One texture axis across the quad: the texel coordinate at the start edge (left or
// top) and at the end edge, and whether it runs along screen y instead of x.
struct Axis {
    int start = 0, end = 0;
    bool alongY = false;
};

struct Quad {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels [x0, x1) × [y0, y1), never empty
    Axis u, v;
    Color4B color;
    BlendMode blend = BlendMode::Alpha;
};

// The quad drawn by the two triangles `first` and `second` (three indices each,
// already checked to be in range) of `vertices`, or nothing when they are not an
// upright rectangle SDL would draw exactly like fill() does. The texture is
// texWidth × texHeight texels.
std::optional<Quad> match(const PixelVertex* vertices, const int first[3], const int second[3],
                          int texWidth, int texHeight, BlendMode blend);

// Draws `quad` textured with `texture` (the size given to match()).
// `scratch` keeps its capacity between calls.
void fill(const Target& target, const Image& texture, const Quad& quad, std::vector<int>& scratch);

} // namespace eng::quadfill
