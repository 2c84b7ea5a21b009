#pragma once
// A layer filled with one colour (its colour and opacity are the node's own, so
// fades and tints apply). Default size: the visible size.

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace eng {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    bool init() override;
    bool init(Color4B color);
    bool init(Color4B color, float width, float height);

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;
    std::string typeName() const override { return "LayerColor"; }
};

} // namespace eng
