#pragma once
// What the scene graph draws through. Nodes turn themselves into textured,
// coloured triangles in design coordinates; a backend maps design coordinates to
// its pixels and draws them (or, for the null backend, only counts them).

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <span>

namespace eng {

class Texture;

struct Vertex {
    Vec2 position; // design units
    Color4B color; // multiplied with the texture colour
    Vec2 uv;       // 0..1 texture coordinates; ignored without a texture
};

enum class BlendMode {
    Alpha,    // normal "over" blending of straight alpha
    Additive, // source added onto what is below (glows, particles)
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame: clears to `clear`. `designToPixels` maps design units to the
    // backend's pixels (set by the director from the design resolution policy).
    virtual void beginFrame(Color4B clear, const Affine& designToPixels) = 0;
    // Keeps the rest of the frame's drawing inside `pixels` (the view between
    // letterbox bars; pixels, origin top-left). beginFrame clips to the whole target.
    virtual void setClipRect(const Rect& pixels) { (void)pixels; }
    // Draws an indexed triangle list; `texture` may be null for flat colour.
    virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices, BlendMode blend) = 0;
    // Finishes the frame: draws what is queued and shows it (a window presents it).
    // Once the frame is drawn and before it is shown, it runs the work set with
    // setBeforeShow (the director waits there for the writes of the frame's logic).
    virtual void endFrame() = 0;

    using BeforeShow = void (*)(void* context);
    void setBeforeShow(BeforeShow work, void* context) {
        beforeShow_ = work;
        beforeShowContext_ = context;
    }

protected:
    // For endFrame: the work due before the frame is shown.
    void beforeShow() {
        if (beforeShow_ != nullptr) {
            beforeShow_(beforeShowContext_);
        }
    }

private:
    BeforeShow beforeShow_ = nullptr;
    void* beforeShowContext_ = nullptr;
};

} // namespace eng
