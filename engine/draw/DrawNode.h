#pragma once
// A node that draws flat-coloured shapes: filled circles, round-ended segments of
// a given radius, convex polygons with an optional border, rectangles. Shapes
// accumulate until clear(); they are drawn in the order added, in the node's local
// space, multiplied by its displayed colour and opacity. For samples and debug views.

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <vector>

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // A filled circle. `segments` 0 picks a count from the radius.
    void drawDot(Vec2 center, float radius, Color4F color, int segments = 0);
    // A segment from `from` to `to` with half-width `radius` and round ends.
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    // A convex polygon filled with `fill`, with a border of `borderWidth` (0: none).
    void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth = 0.f,
                     Color4F borderColor = {});
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
    // A circle outline of line width `width`.
    void drawCircle(Vec2 center, float radius, float width, Color4F color, int segments = 0);
    void clear();

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;
    std::string typeName() const override { return "DrawNode"; }

private:
    int addVertex(Vec2 p, Color4F c);
    void addTriangle(int a, int b, int c);
    static int segmentsFor(float radius);

    std::vector<Vertex> vertices_; // local space
    std::vector<int> indices_;
    std::vector<Vertex> scratch_;
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace eng
