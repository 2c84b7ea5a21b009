#pragma once
// Turns particles into textured quads for the renderer.

#include "engine/render/Renderer.h"

#include <vector>

namespace eng::particlemesh {

struct Quad {
    Vec2 centre;          // in the emitter's local space
    float size = 0.f;     // side length
    float rotation = 0.f; // degrees, clockwise
    Color4B color;
};

// Appends one quad (four vertices, two triangles) transformed by `toWorld`, with
// texture coordinates covering the whole texture (top row at v = 0).
void appendQuad(std::vector<Vertex>& vertices, std::vector<int>& indices, const Affine& toWorld,
                const Quad& quad);

// A particle colour (0..1 floats) times a node's displayed colour and opacity.
Color4B tint(const Color4F& color, Color3B nodeColor, uint8_t nodeOpacity);

} // namespace eng::particlemesh
