/*
 * Counts frames, draw calls and triangles without drawing; the last two restart with each frame.
 */
#include "engine/render/NullRenderer.h"

namespace eng {

void NullRenderer::beginFrame(Color4B, const Affine&) {
    ++frames_;
    drawCalls_ = 0;
    triangles_ = 0;
}

void NullRenderer::drawTriangles(const Texture*, std::span<const Vertex>,
                                 std::span<const int> indices, BlendMode) {
    ++drawCalls_;
    // Six indices add two triangles.
    triangles_ += static_cast<int>(indices.size() / 3);
}

void NullRenderer::endFrame() {
    beforeShow();
}

} // namespace eng
