#pragma once
// A renderer that draws nothing and counts what it was asked to draw.

#include "engine/render/Renderer.h"

namespace eng {

class NullRenderer : public Renderer {
public:
    void beginFrame(Color4B clear, const Affine& designToPixels) override;
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices, BlendMode blend) override;
    void endFrame() override;

    int framesBegun() const { return frames_; }
    // Draw calls and triangles of the last frame.
    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }

private:
    int frames_ = 0;
    int drawCalls_ = 0;
    int triangles_ = 0;
};

} // namespace eng
