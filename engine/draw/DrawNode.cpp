/*
 * Collects shapes as one list of coloured triangles in the node's own coordinates and hands them
 * to the renderer in a single call. The shape methods build on each other: rectangles go through
 * drawPolygon, polygon borders through drawSegment, and segment ends through drawDot. Shapes stay
 * until clear, and since vertices are only appended, the indexes of earlier triangles remain
 * valid. draw transforms and tints a copy, so the node can move or fade without its shapes being
 * added again.
 */
#include "engine/draw/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
// Keeps a runaway radius or point list from allocating without bound.
constexpr int kMaxSegments = 256;
// Tested before a shape is added, not while it grows, so the last shape accepted may go past it.
constexpr std::size_t kMaxVertices = 1u << 20;

// Rounds to the nearest step after clamping: 0.5 gives 127.5, which becomes 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
} // namespace

DrawNode* DrawNode::create() {
    return createAutoreleased<DrawNode>();
}

// Larger circles get more sides, between 12 and 96: radius 12 gives 8 + 12 = 20, and radius 200 is
// held at 96.
int DrawNode::segmentsFor(float radius) {
    return std::clamp(static_cast<int>(std::ceil(std::abs(radius) * 0.6f)) + 12, 12, 96);
}

int DrawNode::addVertex(Vec2 p, Color4F c) {
    vertices_.push_back({p, {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}, {0.f, 0.f}});
    return static_cast<int>(vertices_.size()) - 1;
}

void DrawNode::addTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void DrawNode::drawDot(Vec2 center, float radius, Color4F color, int segments) {
    if (!(radius > 0.f) || vertices_.size() > kMaxVertices) {
        return;
    }
    // A count of 2 or less cannot form a circle, so it means that the radius decides.
    const int n = segments > 2 ? std::min(segments, kMaxSegments) : segmentsFor(radius);
    const int c = addVertex(center, color);
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < n; ++i) {
        float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        addVertex({center.x + radius * std::cos(a), center.y + radius * std::sin(a)}, color);
    }
    // A fan around the centre; the modulo joins the last rim point back to the first.
    for (int i = 0; i < n; ++i) {
        addTriangle(c, first + i, first + (i + 1) % n);
    }
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    if (!(radius > 0.f) || vertices_.size() > kMaxVertices) {
        return;
    }
    Vec2 d = to - from;
    // Equal end points have no direction to take a normal from, so only the dots below are drawn.
    // For a real segment they round off its ends.
    if (d.length() > 0.f) {
        Vec2 n = Vec2{-d.y, d.x}.normalized() * radius;
        int a = addVertex(from + n, color), b = addVertex(from - n, color);
        int c = addVertex(to + n, color), e = addVertex(to - n, color);
        addTriangle(a, b, c);
        addTriangle(c, b, e);
    }
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth,
                           Color4F borderColor) {
    if (points.size() < 3 || vertices_.size() > kMaxVertices) {
        return;
    }
    if (fill.a > 0.f) {
        const int first = static_cast<int>(vertices_.size());
        for (Vec2 p : points) {
            addVertex(p, fill);
        }
        // A fan from the first point, which fills convex outlines: 5 points give the triangles
        // 0-1-2, 0-2-3 and 0-3-4.
        for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
            addTriangle(first, first + i, first + i + 1);
        }
    }
    if (borderWidth > 0.f && borderColor.a > 0.f) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Half the width is the segment's radius, so the border straddles the edge: width 4
            // reaches 2 to each side. The last point connects back to the first.
            drawSegment(points[i], points[(i + 1) % points.size()], borderWidth * 0.5f,
                        borderColor);
        }
    }
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
    drawPolygon({origin, {destination.x, origin.y}, destination, {origin.x, destination.y}}, color);
}

void DrawNode::drawCircle(Vec2 center, float radius, float width, Color4F color, int segments) {
    if (!(radius > 0.f) || !(width > 0.f) || vertices_.size() > kMaxVertices) {
        return;
    }
    const int n = segments > 2 ? std::min(segments, kMaxSegments) : segmentsFor(radius);
    // The ring is centred on the radius: radius 10 and width 4 run from 8 to 12. A width of twice
    // the radius or more brings the inner edge to 0 and fills the disc.
    const float r0 = std::max(0.f, radius - width * 0.5f), r1 = radius + width * 0.5f;
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < n; ++i) {
        float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        Vec2 dir{std::cos(a), std::sin(a)};
        addVertex(center + dir * r0, color);
        addVertex(center + dir * r1, color);
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        // Inner points sit at even offsets from first and outer ones at odd, so two triangles span
        // each step from i to j.
        addTriangle(first + 2 * i, first + 2 * i + 1, first + 2 * j);
        addTriangle(first + 2 * j, first + 2 * i + 1, first + 2 * j + 1);
    }
}

// Both lists must go together, since the indexes point into the vertices.
void DrawNode::clear() {
    vertices_.clear();
    indices_.clear();
}

void DrawNode::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (indices_.empty()) {
        return;
    }
    const Color3B tint = getDisplayedColor();
    const int opacity = getDisplayedOpacity();
    if (opacity == 0) {
        return;
    }
    scratch_.resize(vertices_.size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Vertex& v = vertices_[i];
        Vertex& o = scratch_[i];
        o.position = nodeToWorld.apply(v.position);
        // Integer scaling that rounds down: 128 under a tint of 128 gives 16384 / 255 = 64, while
        // 255 leaves the value unchanged.
        o.color = {static_cast<uint8_t>(v.color.r * tint.r / 255),
                   static_cast<uint8_t>(v.color.g * tint.g / 255),
                   static_cast<uint8_t>(v.color.b * tint.b / 255),
                   static_cast<uint8_t>(v.color.a * opacity / 255)};
        o.uv = v.uv;
    }
    renderer.drawTriangles(nullptr, scratch_, indices_, blend_);
}

} // namespace eng
