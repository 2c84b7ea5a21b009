/*
 * Draws triangle lists in one of two ways, settled when the object is made: through SDL's
 * accelerated renderer, or into a frame in memory that the software rasteriser fills. A frame runs
 * from beginFrame through setClipRect and drawTriangles to endFrame; drawing calls outside it are
 * ignored. With the GPU, triangles sharing a texture and blend mode gather in a batch that
 * endBatch submits. In software they wait as commands until flush draws them in horizontal bands,
 * perhaps on several threads. Commands point into the converted texels, so the queue is flushed
 * before those change or go away.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace eng {

namespace {
// Also keeps pixel counts within an int: 16384 × 16384 is 268,435,456, so the width × height
// product in flush cannot overflow.
constexpr int kMaxFrameSide = 16384;

bool validFrameSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide;
}
} // namespace

// Sets neither a window nor an SDL renderer; their absence is what sends the other methods to the
// frame in memory. Returns null for a size out of range.
std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (!validFrameSize(width, height)) {
        logf("render", "bad offscreen size %d x %d", width, height);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    if (!r->resizeFrame(width, height)) {
        return nullptr;
    }
    // Stands in for a missing texture: the GPU path samples it for flat colour, while the software
    // path only uses its address to tell batches apart.
    r->white_ = Texture::createWithImage(Image(1, 1, {255, 255, 255, 255}));
    addTextureObserver(r.get());
    return r;
}

// Tries the GPU first and falls back to the window's surface. The window stays the caller's: the
// destructor does not destroy it, and it must outlive this object.
std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool allowGpu) {
    if (!window) {
        logLine("render", "no window to draw into");
        return nullptr;
    }
    // A window surface is the window's own (not a GL texture behind it), so a window
    // drawn in software brings up no GL driver at all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window_ = window;
    // SDL does not allow a window surface and a renderer on the same window, so the surface is
    // asked for only once setUpGpu has failed and left no renderer behind.
    if (!r->setUpGpu(allowGpu)) {
        // Software: our frame, copied onto the window's surface.
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) {
            logf("render", "cannot draw into the window: %s", SDL_GetError());
            return nullptr;
        }
        if (!r->resizeFrame(surface->w, surface->h)) {
            return nullptr;
        }
        logLine("render", "the window is drawn by our software rasteriser");
    }
    r->white_ = Texture::createWithImage(Image(1, 1, {255, 255, 255, 255}));
    addTextureObserver(r.get());
    return r;
}

// Returns true only with renderer_ set to an accelerated renderer; on false renderer_ is untouched
// and the caller draws in software.
bool SdlRenderer::setUpGpu(bool allowGpu) {
    // submitGeometry hands our vertices to SDL through a cast without copying them, so both
    // structures must have the same layout.
    static_assert(sizeof(raster::Vertex) == sizeof(SDL_Vertex));
    static_assert(offsetof(raster::Vertex, color) == offsetof(SDL_Vertex, color));
    static_assert(offsetof(raster::Vertex, u) == offsetof(SDL_Vertex, tex_coord));
    if (!allowGpu) {
        return false;
    }
    SDL_Renderer* r =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        // Some drivers refuse vsync, so a second try asks for acceleration alone.
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!r) {
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) ||
        !(info.flags & SDL_RENDERER_ACCELERATED)) {
        // SDL's own software renderer: ours draws better and faster.
        SDL_DestroyRenderer(r);
        return false;
    }
    renderer_ = r;
    // Read back from the renderer, since the second try above did not ask for vsync.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    logf("render", "the window is drawn by SDL's %s renderer%s", info.name,
         vsync_ ? " with vsync" : "");
    return true;
}

// The order matters. Once the observer is removed, releasing white_ cannot call textureDestroyed
// on a half-dismantled object. SDL textures go before their renderer, because destroying the
// renderer frees them too and would leave the handles dangling.
SdlRenderer::~SdlRenderer() {
    removeTextureObserver(this);
    workers_.reset();
    white_.reset();
    for (auto& [id, h] : handles_) {
        SDL_DestroyTexture(h.texture);
    }
    handles_.clear();
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
}

// Makes the frame opaque black and opens the clip to all of it. A size out of range returns false
// before anything changes, so the old frame stays usable.
bool SdlRenderer::resizeFrame(int width, int height) {
    if (!validFrameSize(width, height)) {
        logf("render", "bad frame size %d x %d", width, height);
        return false;
    }
    frame_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                  raster::packPixel({0, 0, 0, 255}));
    width_ = width;
    height_ = height;
    clipX0_ = clipY0_ = 0;
    clipX1_ = width;
    clipY1_ = height;
    return true;
}

bool SdlRenderer::resizeOffscreen(int width, int height) {
    if (!isOffscreen()) {
        return false;
    }
    if (!validFrameSize(width, height)) {
        logf("render", "bad offscreen size %d x %d", width, height);
        return false;
    }
    // An unchanged size keeps the pixels already drawn; resizeFrame would blacken them.
    if (width == width_ && height == height_) {
        return true;
    }
    flush(); // what is queued lands in the frame it was meant for
    return resizeFrame(width, height);
}

// Asks SDL each time for a window, so after a resize the answer can differ from width_ and height_
// until the next beginFrame. A failed query gives 0 × 0.
Size SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    } else if (window_) {
        if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
            w = s->w;
            h = s->h;
        }
    } else {
        w = width_;
        h = height_;
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::textureDestroyed(uint64_t textureId) {
    flush(); // queued triangles may read its texels
    // The open batch still needs the texture's pixels, so it is submitted before the handle goes.
    // The pointer is then cleared, as batches are told apart by address and a new texture could
    // get the same one.
    if (batchTexture_ && batchTexture_->id() == textureId) {
        endBatch();
        batchTexture_ = nullptr;
    }
    texels_.erase(textureId);
    auto it = handles_.find(textureId);
    if (it != handles_.end()) {
        SDL_DestroyTexture(it->second.texture);
        handles_.erase(it);
    }
}

// Gives the premultiplied copy of a texture, converting it again when the version differs. A new
// entry at version 3 is stored as 4, so the test below fails and converts it. Commands keep the
// returned pointer until flush, so an entry must not move or vanish while they are queued. Null
// means an empty image.
raster::TexelBuffer* SdlRenderer::texelsFor(const Texture& texture) {
    auto it = texels_.find(texture.id());
    if (it == texels_.end()) {
        it = texels_.emplace(texture.id(), Texels{}).first;
        it->second.version = texture.version() + 1; // not converted yet
    }
    if (it->second.version != texture.version()) {
        flush(); // queued triangles may read the old texels
        it->second.buffer.assign(texture.image());
        it->second.version = texture.version();
    }
    return it->second.buffer.empty() ? nullptr : &it->second.buffer;
}

// Gives the SDL texture for a GPU batch. The same version is reused as it is, a new version of the
// same size is uploaded in place, and a new size needs a new SDL texture. Null when SDL cannot
// create one; nothing is stored then, so the next batch tries again.
SDL_Texture* SdlRenderer::handleFor(const Texture& texture) {
    auto it = handles_.find(texture.id());
    if (it != handles_.end() && it->second.version == texture.version()) {
        return it->second.texture;
    }
    const Image& img = texture.image();
    if (it != handles_.end()) {
        int w = 0, h = 0;
        SDL_QueryTexture(it->second.texture, nullptr, nullptr, &w, &h);
        if (w != img.width || h != img.height) {
            SDL_DestroyTexture(it->second.texture);
            handles_.erase(it);
            it = handles_.end();
        }
    }
    if (it == handles_.end()) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, img.width, img.height);
        if (!t) {
            logf("render", "cannot upload texture '%s' (%d x %d): %s", texture.getPath().c_str(),
                 img.width, img.height, SDL_GetError());
            return nullptr;
        }
        // Linear filtering, to stay close to the rasteriser's bilinear sampling.
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        it = handles_.emplace(texture.id(), Handle{t, texture.version()}).first;
    }
    // Serves both a texture just created, which has no pixels yet, and one whose version changed.
    // The pitch is in bytes, four per pixel.
    SDL_UpdateTexture(it->second.texture, nullptr, img.pixels.data(), img.width * 4);
    it->second.version = texture.version();
    return it->second.texture;
}

raster::Target SdlRenderer::frameTarget() {
    return {frame_.data(), width_, clipX0_, clipY0_, clipX1_, clipY1_};
}

// Drops whatever an unfinished frame left in the batch or the queue. The GPU clears at once; in
// software the clear is only noted, and flush carries it out.
void SdlRenderer::beginFrame(Color4B clear, const Affine& designToPixels) {
    designToPixels_ = designToPixels;
    inFrame_ = true;
    drawCalls_ = 0;
    triangles_ = 0;
    batchTexture_ = nullptr;
    batchDrawn_ = false;
    batchVertices_.clear();
    batchIndices_.clear();
    batchTriangles_ = 0;
    if (renderer_) {
        // The whole window, as it is now: after a resize or a switch to fullscreen the
        // renderer may still hold the old window's viewport.
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
        return;
    }
    if (window_) {
        // A software window follows its surface's size.
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        // If the new size is refused, the old frame is kept and presentSoftware shows nothing,
        // because the sizes still differ.
        if (s && (s->w != width_ || s->h != height_)) {
            resizeFrame(s->w, s->h);
        }
    }
    clipX0_ = clipY0_ = 0;
    clipX1_ = width_;
    clipY1_ = height_;
    commands_.clear();
    // Putting the clear off lets drawBand skip it where the first two triangles paint over
    // everything anyway.
    clearQueued_ = true;
    clearColour_ = clear;
}

void SdlRenderer::setClipRect(const Rect& pixels) {
    if (!inFrame_) {
        return;
    }
    // SDL applies its clip when geometry is submitted, so triangles drawn so far must go out under
    // the old one. Software commands each carry their own clip.
    endBatch();
    batchTexture_ = nullptr;
    // Rounds to the nearest pixel edge inside the output: with a limit of 800, 10.6 becomes 11, −5
    // becomes 0 and 900 becomes 800. A value that is not finite becomes 0.
    auto edge = [](float v, int limit) {
        return std::isfinite(v) ? static_cast<int>(std::clamp(std::round(v), 0.f, float(limit)))
                                : 0;
    };
    const Size out = outputSize();
    const int w = static_cast<int>(out.width), h = static_cast<int>(out.height);
    // The far edge never falls before the near one, so a rectangle that is reversed or wholly
    // outside gives an empty clip, not a negative width.
    const int x0 = edge(pixels.minX(), w), x1 = std::max(x0, edge(pixels.maxX(), w));
    const int y0 = edge(pixels.minY(), h), y1 = std::max(y0, edge(pixels.maxY(), h));
    if (renderer_) {
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(renderer_, &r);
        return;
    }
    clipX0_ = x0;
    clipY0_ = y0;
    clipX1_ = x1;
    clipY1_ = y1;
}

// Maps the vertices to pixels once, then takes the indices three at a time. The GPU path appends
// to the open batch; the software path queues one command per triangle, in call order, which
// blending depends on.
void SdlRenderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices, BlendMode blend) {
    if (!inFrame_ || vertices.empty() || indices.size() < 3) {
        return;
    }
    const Texture* tex = texture ? texture : white_.get();
    if (tex != batchTexture_ || blend != batchBlend_) {
        endBatch();
        batchTexture_ = tex;
        batchBlend_ = blend;
    }
    callVertices_.clear();
    for (const Vertex& v : vertices) {
        const Vec2 p = designToPixels_.apply(v.position);
        // Without a texture the coordinates point at the middle of the single white texel,
        // whatever the caller passed.
        callVertices_.push_back(
            {p.x, p.y, v.color, texture ? v.uv.x : 0.5f, texture ? v.uv.y : 0.5f});
    }
    const int count = static_cast<int>(callVertices_.size());
    raster::TexelBuffer* texels = nullptr;
    // Taken before this call's vertices are appended: with 4 vertices already in the batch, index
    // 2 of this call becomes 6.
    const int base = static_cast<int>(batchVertices_.size());
    if (renderer_) {
        batchVertices_.insert(batchVertices_.end(), callVertices_.begin(), callVertices_.end());
    } else if (texture) {
        texels = texelsFor(*texture);
        if (!texels) {
            return; // an empty image draws nothing
        }
    }
    // One or two indices left at the end are ignored: 7 indices draw two triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Only the faulty triangle is dropped. The warning is logged once for the life of the
        // renderer, so a bad mesh does not fill the log each frame.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            if (!warnedBadIndex_) {
                logf("render",
                     "skipping a triangle with a vertex index out of range (%d, %d, %d of %d "
                     "vertices)",
                     a, b, c, count);
                warnedBadIndex_ = true;
            }
            continue;
        }
        ++triangles_;
        batchDrawn_ = true;
        if (renderer_) {
            batchIndices_.insert(batchIndices_.end(), {base + a, base + b, base + c});
            ++batchTriangles_;
        } else {
            const raster::Vertex& va = callVertices_[static_cast<std::size_t>(a)];
            const raster::Vertex& vb = callVertices_[static_cast<std::size_t>(b)];
            const raster::Vertex& vc = callVertices_[static_cast<std::size_t>(c)];
            if (texels && !texels->columns() && raster::walksColumns(*texels, va, vb, vc)) {
                texels->keepColumns(); // nothing is drawing: the frame is drawn at flush
            }
            // The clip keeps only the rows the triangle reaches, so that bands without
            // them pass it by (all of them when a vertex is not a finite number, which
            // drawTriangle drops).
            int rows[2] = {clipY0_, clipY1_};
            const float top = std::min({va.y, vb.y, vc.y});
            const float bottom = std::max({va.y, vb.y, vc.y});
            // For a triangle wholly between the clip's top and bottom, y from 10.3 to 20.6 gives
            // rows 9 to 22, a spare row on each side. One that sticks out keeps the full clip,
            // which also keeps huge coordinates away from the conversion to int.
            if (top >= static_cast<float>(clipY0_) && bottom <= static_cast<float>(clipY1_)) {
                rows[0] = std::max(clipY0_, static_cast<int>(std::floor(top)) - 1);
                rows[1] = std::min(clipY1_, static_cast<int>(std::ceil(bottom)) + 1);
            }
            Command& queued = commands_.emplace_back(Command{
                {va, vb, vc}, texels, blend, {clipX0_, rows[0], clipX1_, rows[1]}, false, {}});
            // Art that may cover turned pets: turned, or kept turned in its atlas (the
            // pets themselves), opaque where it is solid, drawn over in plain white.
            const Color4B white{255, 255, 255, 255};
            const bool turned = texels && raster::walksTurned(*texels, va, vb, vc);
            // Lets flush skip the cover work when no turned art is waiting.
            turnedQueued_ = turnedQueued_ || turned;
            if (texels && blend == BlendMode::Alpha && va.color == white && vb.color == white &&
                vc.color == white && (turned || raster::walksColumns(*texels, va, vb, vc))) {
                const auto [u0, u1] = std::minmax({va.u, vb.u, vc.u});
                const auto [v0, v1] = std::minmax({va.v, vb.v, vc.v});
                // Looked up while queueing because solidFor may change the buffer's table, which
                // must not happen while bands are drawing from it.
                if (const raster::SolidRect* rect = texels->solidFor(u0, v0, u1, v1)) {
                    queued.solid = true;
                    queued.rect = *rect;
                }
            }
        }
    }
}

// Sends the batch to the GPU and empties it. If the texture has no handle, the batch is dropped.
// In software these lists are already empty, so nothing happens.
void SdlRenderer::submitGeometry() {
    if (renderer_ && !batchIndices_.empty() && batchTexture_) {
        if (SDL_Texture* handle = handleFor(*batchTexture_)) {
            // Set on every submission, since one SDL texture may serve batches with different
            // blend modes.
            SDL_SetTextureBlendMode(handle, batchBlend_ == BlendMode::Additive
                                                ? SDL_BLENDMODE_ADD
                                                : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, handle,
                               reinterpret_cast<const SDL_Vertex*>(batchVertices_.data()),
                               static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                               static_cast<int>(batchIndices_.size()));
        }
    }
    batchVertices_.clear();
    batchIndices_.clear();
    batchTriangles_ = 0;
}

// Counts a draw call only when the batch accepted a triangle. batchDrawn_ records that, because
// the index list stays empty in software.
void SdlRenderer::endBatch() {
    submitGeometry();
    if (batchDrawn_) {
        ++drawCalls_;
    }
    batchDrawn_ = false;
}

// 0 lets flush choose from the number of cores. The workers are dropped here and made again at the
// next flush that needs them.
void SdlRenderer::setRasterThreads(int threads) {
    flush();
    rasterThreads_ = std::clamp(threads, 0, kMaxRasterThreads);
    workers_.reset();
}

// True when the first two commands together repaint every pixel of rows y0 to y1, so the clear
// cannot show. False is the cautious answer: it costs only a clear.
bool SdlRenderer::firstDrawCovers(int y0, int y1) const {
    // Two triangles that split a rectangle along a diagonal cover each pixel centre
    // inside it once. Opaque art (or colour) blended over replaces what is there.
    if (commands_.size() < 2) {
        return false;
    }
    const Command& one = commands_[0];
    const Command& two = commands_[1];
    if (one.blend != BlendMode::Alpha || two.blend != BlendMode::Alpha ||
        one.texels != two.texels || (one.texels && !one.texels->opaque())) {
        return false;
    }
    for (const Command* c : {&one, &two}) {
        // A command's clip may have been narrowed to its triangle's rows, so it must still span
        // the full width and this whole band.
        if (c->clip[0] > 0 || c->clip[2] < width_ || c->clip[1] > y0 || c->clip[3] < y1) {
            return false;
        }
    }
    float x0 = one.v[0].x, x1 = x0, top = one.v[0].y, bottom = top;
    for (const Command* c : {&one, &two}) {
        for (const raster::Vertex& v : c->v) {
            // Only alpha matters here: any colour at full opacity replaces what is below.
            if (v.color.a != 255) {
                return false;
            }
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
    }
    constexpr float kFar = 1e6f; // well inside what the rasteriser draws
    // The rectangle around all six vertices must contain the band. Written as a negated "and" so
    // that a NaN bound counts as a failure.
    if (!(x0 <= 0.f && x1 >= static_cast<float>(width_) && top <= static_cast<float>(y0) &&
          bottom >= static_cast<float>(y1) && x0 > -kFar && x1 < kFar && top > -kFar &&
          bottom < kFar)) {
        return false;
    }
    // Each triangle has three corners of the rectangle; the corners they leave out
    // are opposite ones.
    int left[2] = {0, 0}; // the corner each triangle leaves out, bit 0: right, bit 1: bottom
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (const raster::Vertex& v : commands_[static_cast<std::size_t>(t)].v) {
            // Exact comparison is meant: every vertex must sit on a corner of that rectangle. A
            // NaN coordinate equals nothing and fails here.
            const bool xEnd = v.x == x0 || v.x == x1, yEnd = v.y == top || v.y == bottom;
            if (!xEnd || !yEnd) {
                return false;
            }
            // Corners are numbered 0 top left, 1 top right, 2 bottom left, 3 bottom right, one bit
            // each. A triangle on 0, 1 and 2 gives 7, so the bit left is 8 and the missing corner
            // is 3.
            seen |= 1 << ((v.x == x1 ? 1 : 0) | (v.y == bottom ? 2 : 0));
        }
        // Fewer than three bits means a repeated corner, a triangle without area.
        if (__builtin_popcount(seen) != 3) {
            return false;
        }
        left[t] = __builtin_ctz(~seen & 0xf);
    }
    // Opposite corners differ in both bits: 0 and 3, or 1 and 2, give 3. Missing 0 and 1 gives 1:
    // the triangles then overlap and leave a gap.
    return (left[0] ^ left[1]) == 3;
}

// Draws rows y0 to y1 of the whole queue; it has this plain signature so that the workers can call
// it. Bands run at the same time without locks because each writes only its own rows and merely
// reads the commands and the cover.
void SdlRenderer::drawBand(void* self, int y0, int y1) {
    auto* r = static_cast<SdlRenderer*>(self);
    raster::Target band = r->frameTarget();
    band.clipY0 = y0;
    band.clipY1 = y1;
    if (r->clearQueued_ && !r->firstDrawCovers(y0, y1)) {
        // The clear spans the full width whatever the current clip, so letterbox bars are cleared
        // too.
        band.clipX0 = 0;
        band.clipX1 = r->width_;
        raster::clear(band, r->clearColour_);
    }
    const raster::Cover* cover = r->cover_.any() ? &r->cover_ : nullptr;
    for (std::size_t i = 0; i < r->commands_.size(); ++i) {
        const Command& c = r->commands_[i];
        raster::Target t = band;
        t.clipX0 = c.clip[0];
        t.clipX1 = c.clip[2];
        // The rows common to band and command: a band of 100 to 200 and a command of 150 to 260
        // draw 150 to 200.
        t.clipY0 = std::max(y0, c.clip[1]);
        t.clipY1 = std::min(y1, c.clip[3]);
        if (t.clipY0 < t.clipY1) {
            // The index must be the one flush gave to mark, or the cover would leave out the wrong
            // triangles.
            raster::drawTriangle(t, c.texels, c.v[0], c.v[1], c.v[2], c.blend, cover,
                                 static_cast<int>(i));
        }
    }
}

// Draws the noted clear and the queued commands into the frame. It may run in mid-frame; triangles
// queued afterwards then land on top, as the clear is done only once. With a GPU it does nothing.
void SdlRenderer::flush() {
    if (renderer_ || (!clearQueued_ && commands_.empty())) {
        return;
    }
    // Small frames (tests, thumbnails) are not worth waking threads for.
    constexpr int kThreadedArea = 256 * 256;
    // The limit is 65,536 pixels: a 320 × 200 frame (64,000) is drawn on the calling thread alone.
    // Workers once made are used for smaller frames as well.
    if (!workers_ && width_ * height_ >= kThreadedArea) {
        int threads = rasterThreads_;
        if (threads == 0) {
            const int cores = static_cast<int>(std::thread::hardware_concurrency());
            // 8 cores give 7 threads, before the cap. The core count may be reported as 0; the
            // clamp then gives 1.
            threads = std::clamp(cores - 1, 1, kMaxRasterThreads);
        }
        // The calling thread counts as one of the threads, so 7 threads need 6 helpers and 1 needs
        // none.
        workers_ = std::make_unique<BandWorkers>(threads - 1);
    }
    // Where later opaque art covers earlier triangles (only the vector code leaves
    // those pixels out). Worked out here, before the bands draw, it pays on one thread;
    // on several, the bands would wait for it longer than it spares them.
    cover_.reset(width_, height_);
    const bool alone = !workers_ || workers_->helpers() == 0;
    if (alone && turnedQueued_ && raster::vectorCode() && commands_.size() > 1) {
        // Starts at 1, since the first triangle has nothing under it to spare. Going upwards lets
        // later triangles replace earlier marks, as mark expects.
        for (std::size_t i = 1; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            if (c.solid) {
                const raster::Target clip{frame_.data(), width_,    c.clip[0],
                                          c.clip[1],     c.clip[2], c.clip[3]};
                cover_.mark(clip, *c.texels, c.rect, c.v[0], c.v[1], c.v[2], static_cast<int>(i));
            }
        }
    }
    if (workers_) {
        workers_->run(height_, &SdlRenderer::drawBand, this);
    } else {
        drawBand(this, 0, height_);
    }
    // Every band must have finished by now, because they read this list and the clear flag.
    commands_.clear();
    clearQueued_ = false;
    turnedQueued_ = false;
}

// Copies the frame to the window's surface, converting to its pixel format and row pitch. If the
// surface cannot be locked, this frame is not shown.
void SdlRenderer::presentSoftware() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->w != width_ || s->h != height_) {
        return; // resized since the frame began: the next frame follows the new size
    }
    const bool lock = SDL_MUSTLOCK(s);
    if (lock && SDL_LockSurface(s) != 0) {
        return;
    }
    SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_RGBA32, frame_.data(), width_ * 4,
                      s->format->format, s->pixels, s->pitch);
    if (lock) {
        SDL_UnlockSurface(s);
    }
    SDL_UpdateWindowSurface(window_);
}

// All drawing must be handed over before beforeShow runs, and the frame is shown after it.
// inFrame_ is already false by then, so drawing calls made from that work are ignored.
void SdlRenderer::endFrame() {
    if (!inFrame_) {
        return;
    }
    endBatch();
    batchTexture_ = nullptr;
    inFrame_ = false;
    flush();
    beforeShow();
    if (renderer_) {
        // Read before presenting, because the back buffer's content is undefined afterwards. If
        // reading fails, the earlier capture stays.
        if (capture_) {
            const Size s = outputSize();
            Image img(static_cast<int>(s.width), static_cast<int>(s.height));
            if (!img.empty() && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                     img.pixels.data(), img.width * 4) == 0) {
                captured_ = std::move(img);
            }
        }
        SDL_RenderPresent(renderer_);
    } else if (window_) {
        presentSoftware();
    }
    // Copied so that the finished frame's counts stay readable while the next frame counts from
    // zero.
    lastDrawCalls_ = drawCalls_;
    lastTriangles_ = triangles_;
    ++frames_;
}

// Returns a copy. With a GPU it is empty unless capturing was on for some finished frame; in
// software it is empty until the first endFrame.
Image SdlRenderer::lastFrame() const {
    if (renderer_) {
        return captured_;
    }
    if (frames_ == 0) {
        return Image();
    }
    Image img(width_, height_);
    if (!img.empty()) {
        std::memcpy(img.pixels.data(), frame_.data(), frame_.size() * 4);
    }
    return img;
}

// False both when there is no frame yet and when writing the PNG fails; only the first is logged
// here.
bool SdlRenderer::saveLastFrame(const std::string& path) const {
    Image img = lastFrame();
    if (img.empty()) {
        logf("render", "no finished frame to save to '%s'", path.c_str());
        return false;
    }
    return img.savePNG(path);
}

} // namespace eng
