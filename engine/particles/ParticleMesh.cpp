/*
 * Builds the vertices, indices and colours that draw particles as textured squares. Each quad is
 * turned about its centre in local space and then put through the caller's transform.
 */
#include "engine/particles/ParticleMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::particlemesh {

void appendQuad(std::vector<Vertex>& vertices, std::vector<int>& indices, const Affine& toWorld,
                const Quad& quad) {
    float h = quad.size * 0.5f;
    float rad = quad.rotation * std::numbers::pi_v<float> / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Clockwise turn with y up: (x, y) -> (x cos + y sin, -x sin + y cos).
    auto corner = [&](float x, float y) {
        return toWorld.apply(quad.centre + Vec2{x * cs + y * sn, -x * sn + y * cs});
    };
    // Taken before the vertices are added, so quads can share one buffer: with 4 vertices present,
    // the indices are 4, 5, 6, 4, 6, 7.
    int base = static_cast<int>(vertices.size());
    vertices.push_back({corner(-h, -h), quad.color, {0.f, 1.f}}); // bottom left
    vertices.push_back({corner(h, -h), quad.color, {1.f, 1.f}});  // bottom right
    vertices.push_back({corner(h, h), quad.color, {1.f, 0.f}});   // top right
    vertices.push_back({corner(-h, h), quad.color, {0.f, 0.f}});  // top left
    for (int i : {0, 1, 2, 0, 2, 3}) {
        indices.push_back(base + i);
    }
}

Color4B tint(const Color4F& color, Color3B nodeColor, uint8_t nodeOpacity) {
    auto channel = [](float c, uint8_t node) {
        // The clamp keeps the product within 0 to 255, so the cast cannot wrap; 0.5 times 255
        // rounds to 128.
        float v = std::clamp(c, 0.f, 1.f) * static_cast<float>(node);
        return static_cast<uint8_t>(std::lround(v));
    };
    return {channel(color.r, nodeColor.r), channel(color.g, nodeColor.g),
            channel(color.b, nodeColor.b), channel(color.a, nodeOpacity)};
}

} // namespace eng::particlemesh
