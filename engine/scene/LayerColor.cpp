/*
 * Fills a node's rectangle with one colour, drawn as two triangles without a texture. The shorter
 * init() forms lead to the three-argument one, which stores colour and opacity in the node, and
 * draw() reads the displayed values so that cascading parents take effect.
 */
#include "engine/scene/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(Color4B color) {
    return createAutoreleased<LayerColor>(color);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init() {
    // Alpha 0 becomes opacity 0, so a default layer is invisible until its opacity is raised.
    return init(Color4B{0, 0, 0, 0});
}

bool LayerColor::init(Color4B color) {
    Size s = Director::getInstance()->getVisibleSize();
    return init(color, s.width, s.height);
}

bool LayerColor::init(Color4B color, float width, float height) {
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const Affine& nodeToWorld) {
    const Size s = getContentSize();
    const Color3B c = getDisplayedColor();
    const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    const Vertex v[4] = {
        {nodeToWorld.apply({0.f, 0.f}), color, {0.f, 0.f}},
        {nodeToWorld.apply({s.width, 0.f}), color, {1.f, 0.f}},
        {nodeToWorld.apply({0.f, s.height}), color, {0.f, 1.f}},
        {nodeToWorld.apply({s.width, s.height}), color, {1.f, 1.f}},
    };
    // The triangles share the diagonal from corner 1 to corner 2 and wind the same way.
    static constexpr int kIndices[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(nullptr, v, kIndices, BlendMode::Alpha);
}

} // namespace eng
