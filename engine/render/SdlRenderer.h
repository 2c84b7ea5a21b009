#pragma once
// The SDL2 drawing backend. It draws the same way into a window or into an
// offscreen surface (software rasteriser), so a screenshot of an offscreen run
// shows exactly what a player sees. Triangles go through SDL_RenderGeometry with
// per-vertex colour; consecutive draws with the same texture and blend mode are
// batched into one call. On a software renderer, quads that are upright
// rectangles on screen (backgrounds, bars, glyphs, unturned sprites and
// particles) are filled straight into the target pixels instead, the same
// picture SDL's triangle rasteriser draws at a fraction of the cost (QuadFill.h).

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/QuadFill.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class SdlRenderer : public Renderer, public TextureObserver {
public:
    // Draws into a width × height RGBA surface. nullptr (and a log line) on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    // Draws into `window` (not owned; must outlive the renderer). nullptr on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color4B clear, const Affine& designToPixels) override;
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices, BlendMode blend) override;
    void endFrame() override;

    bool isOffscreen() const { return window_ == nullptr; }
    // Pixel size of what is drawn into (the window's drawable size).
    Size outputSize() const;
    // Offscreen only: a new surface size (textures upload again when next drawn).
    bool resizeOffscreen(int width, int height);

    // A window renderer normally keeps nothing of a frame after presenting it;
    // with capture on it copies each finished frame first (for --screenshot).
    void setCaptureFrames(bool capture) { capture_ = capture; }
    // The last finished frame: the surface offscreen, the captured copy in a
    // window (empty when capture is off or no frame was finished).
    Image lastFrame() const;
    bool saveLastFrame(const std::string& path) const;

    // Batches (runs of draws with one texture and blend mode) and triangles of the
    // last finished frame, however their pixels were drawn.
    int drawCalls() const { return lastDrawCalls_; }
    int triangles() const { return lastTriangles_; }
    int framesFinished() const { return frames_; }

    // Upright quads filled directly on a software renderer (on by default). Off
    // sends every triangle through SDL_RenderGeometry, to compare the two.
    void setQuadFill(bool on) { quadFill_ = on; }
    // Quads of the last finished frame that were filled directly.
    int filledQuads() const { return lastFilledQuads_; }

    void textureDestroyed(uint64_t textureId) override;

private:
    SdlRenderer() = default;
    bool setUp();
    SDL_Texture* handleFor(const Texture& texture);
    // Sends the batch's pending triangles to SDL; the batch stays open.
    void submitGeometry();
    // Submits and closes the batch.
    void endBatch();
    bool triangleInRange(std::span<const int> indices, std::size_t at) const;
    void addTriangle(const int* abc);
    // Appends batch vertices a, b, c as one triangle, or as smaller ones when SDL
    // could not draw it whole.
    void pushTriangle(int a, int b, int c, int depth);
    // False (and nothing drawn) when the target cannot be written to.
    bool fillQuad(const quadfill::Quad& quad);
    // The surface SDL draws into, when quads can be filled into it as SDL would
    // draw them (32-bit pixels, no viewport offset, scale or clip); else nullptr.
    SDL_Surface* fillTarget(quadfill::PixelLayout& layout) const;

    struct Handle {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
    };

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    RefPtr<Texture> white_;
    std::unordered_map<uint64_t, Handle> handles_;

    Affine designToPixels_;
    bool inFrame_ = false;
    bool capture_ = false;
    bool warnedBadIndex_ = false;
    Image captured_;

    const Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;
    std::vector<quadfill::PixelVertex> batchVertices_;
    std::vector<int> batchIndices_;
    int batchTriangles_ = 0;
    bool batchDrawn_ = false;
    bool software_ = false;

    // The vertices of the drawTriangles() call in progress, in pixels, and where
    // they start in batchVertices_ (-1: not copied there yet).
    std::vector<quadfill::PixelVertex> callVertices_;
    int callBase_ = -1;
    std::vector<int> fillScratch_;
    bool quadFill_ = true;
    SDL_Surface* frameTarget_ = nullptr;
    quadfill::PixelLayout frameLayout_;

    int drawCalls_ = 0, triangles_ = 0, filledQuads_ = 0;
    int lastDrawCalls_ = 0, lastTriangles_ = 0, lastFilledQuads_ = 0;
    int frames_ = 0;
};

} // namespace eng
