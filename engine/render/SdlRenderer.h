#pragma once
// The SDL2 drawing backend, in one of two modes.
//
// Software (offscreen frames, and windows without a GPU renderer): our own
// rasteriser (Rasteriser.h) draws every triangle into a frame buffer of ours, which a
// window then copies onto its surface. An offscreen screenshot and a software window
// therefore show the same picture, pixel for pixel. Triangles are queued as they
// come and drawn when the frame ends, by a few threads in bands of rows
// (BandWorkers.h); the picture is the same whatever the number of threads.
//
// GPU (windows whose driver offers an accelerated renderer): triangles go through
// SDL_RenderGeometry with linear texture filtering and per-vertex colour, presented
// with vsync where the driver offers it. Consecutive draws with one texture and
// blend mode are batched into one call.
//
// Either way a texture's pixels are turned into what the mode draws from (a
// premultiplied copy, or an SDL texture) the first time it is drawn and again after
// Texture::replaceImage; steady frames allocate nothing.

#include "engine/base/RefPtr.h"
#include "engine/render/BandWorkers.h"
#include "engine/render/Image.h"
#include "engine/render/Rasteriser.h"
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
struct SDL_Texture;

namespace eng {

class SdlRenderer : public Renderer, public TextureObserver {
public:
    // Draws into a width × height frame of our own. nullptr (and a log line) on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    // Draws into `window` (not owned; must outlive the renderer): on the GPU when the
    // driver has an accelerated renderer (vsync where offered), else in software.
    // `allowGpu` false always draws in software. nullptr on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool allowGpu = true);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color4B clear, const Affine& designToPixels) override;
    void setClipRect(const Rect& pixels) override;
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices, BlendMode blend) override;
    void endFrame() override;

    bool isOffscreen() const { return window_ == nullptr; }
    // True when our rasteriser draws (offscreen, or a software window).
    bool isSoftware() const { return renderer_ == nullptr; }
    // True when presenting waits for the display's refresh.
    bool hasVsync() const { return vsync_; }
    // Pixel size of what is drawn into (the window's drawable size).
    Size outputSize() const;
    // Offscreen only: a new frame size.
    bool resizeOffscreen(int width, int height);

    // A GPU window keeps nothing of a frame after presenting it; with capture on it
    // copies each finished frame first (for --screenshot). Software frames are
    // always kept.
    void setCaptureFrames(bool capture) { capture_ = capture; }
    // The last finished frame (empty when none was finished, or on a GPU window
    // without capture).
    Image lastFrame() const;
    bool saveLastFrame(const std::string& path) const;

    // Software mode: threads that draw a frame, the caller's included. 0 (the
    // default): as many as the machine has to spare, up to kMaxRasterThreads.
    static constexpr int kMaxRasterThreads = 4;
    void setRasterThreads(int threads);

    // Batches (runs of draws with one texture and blend mode) and triangles of the
    // last finished frame.
    int drawCalls() const { return lastDrawCalls_; }
    int triangles() const { return lastTriangles_; }
    int framesFinished() const { return frames_; }

    void textureDestroyed(uint64_t textureId) override;

private:
    SdlRenderer() = default;
    bool setUpGpu(bool allowGpu);
    bool resizeFrame(int width, int height);
    raster::Target frameTarget();
    raster::TexelBuffer* texelsFor(const Texture& texture);
    SDL_Texture* handleFor(const Texture& texture);
    void submitGeometry();
    void endBatch();
    void presentSoftware();
    // Software mode: draws the queued clear and triangles into the frame.
    void flush();
    static void drawBand(void* self, int y0, int y1);
    // Whether the first two queued triangles draw over every pixel of rows y0..y1
    // whatever is there (a full-screen opaque background), so the clear can go.
    bool firstDrawCovers(int y0, int y1) const;

    struct Handle {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
    };
    struct Texels {
        raster::TexelBuffer buffer;
        uint32_t version = 0;
    };

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr; // GPU mode only
    bool vsync_ = false;
    RefPtr<Texture> white_;
    std::unordered_map<uint64_t, Handle> handles_;
    std::unordered_map<uint64_t, Texels> texels_;

    // Software mode: the frame, width × height pixels, and the clip rectangle.
    std::vector<uint32_t> frame_;
    int width_ = 0, height_ = 0;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    // What is queued for the frame: a clear, then triangles with their clip.
    struct Command {
        raster::Vertex v[3];
        const raster::TexelBuffer* texels = nullptr;
        BlendMode blend = BlendMode::Alpha;
        int clip[4] = {0, 0, 0, 0};
        bool solid = false; // opaque art in plain white over `rect`: it covers what is under
        raster::SolidRect rect;
    };
    std::vector<Command> commands_;
    // The tiles each frame's later triangles cover (see raster::Cover), worked out
    // when turned art is queued.
    raster::Cover cover_;
    bool turnedQueued_ = false;
    bool clearQueued_ = false;
    Color4B clearColour_;
    int rasterThreads_ = 0;
    std::unique_ptr<BandWorkers> workers_;

    Affine designToPixels_;
    bool inFrame_ = false;
    bool capture_ = false;
    bool warnedBadIndex_ = false;
    Image captured_;

    const Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;
    bool batchDrawn_ = false;
    // GPU mode: the batch's vertices (in pixels) and indices.
    std::vector<raster::Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    int batchTriangles_ = 0;
    // The vertices of the drawTriangles() call in progress, in pixels.
    std::vector<raster::Vertex> callVertices_;

    int drawCalls_ = 0, triangles_ = 0;
    int lastDrawCalls_ = 0, lastTriangles_ = 0;
    int frames_ = 0;
};

} // namespace eng
