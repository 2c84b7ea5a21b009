#include "engine/render/SdlRenderer.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace eng {

namespace {
Image surfaceToImage(SDL_Surface* s) {
    Image img(s->w, s->h);
    if (img.empty()) {
        return img;
    }
    SDL_LockSurface(s);
    const auto* src = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(&img.pixels[static_cast<std::size_t>(y) * s->w * 4],
                    src + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    }
    SDL_UnlockSurface(s);
    return img;
}
// SDL's software rasteriser multiplies a vertex's texel coordinate by the
// triangle's doubled area in half pixels in 32 bits; past that it samples the
// wrong texels, some outside the texture. True when the triangle may get there.
bool tooLargeForSdl(const quadfill::PixelVertex* v[3], int texWidth, int texHeight) {
    constexpr float kLimit = 4194304.f;
    int64_t x[3], y[3];
    int64_t texel = 0;
    for (int i = 0; i < 3; ++i) {
        const float u = v[i]->u * static_cast<float>(texWidth);
        const float t = v[i]->v * static_cast<float>(texHeight);
        for (float f : {v[i]->x, v[i]->y, u, t}) {
            if (!std::isfinite(f) || std::fabs(f) > kLimit) {
                return false; // beyond anything we could split sensibly
            }
        }
        x[i] = 2 * static_cast<int64_t>(static_cast<int>(v[i]->x));
        y[i] = 2 * static_cast<int64_t>(static_cast<int>(v[i]->y));
        texel = std::max({texel, std::abs(static_cast<int64_t>(static_cast<int>(u))),
                          std::abs(static_cast<int64_t>(static_cast<int>(t)))});
    }
    const int64_t area = std::abs((x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]));
    return texel * area > std::numeric_limits<int32_t>::max();
}

quadfill::PixelVertex midpoint(const quadfill::PixelVertex& a, const quadfill::PixelVertex& b) {
    auto mid8 = [](uint8_t p, uint8_t q) { return static_cast<uint8_t>((p + q + 1) / 2); };
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, mid8(a.r, b.r),     mid8(a.g, b.g),
            mid8(a.b, b.b),     mid8(a.a, b.a),     (a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f};
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        logf("render", "bad offscreen size %d x %d", width, height);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->surface_) {
        logf("render", "cannot create a %d x %d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    if (!r->setUp()) {
        return nullptr;
    }
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    if (!window) {
        logLine("render", "no window to draw into");
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window_ = window;
    if (!r->setUp()) {
        return nullptr;
    }
    return r;
}

bool SdlRenderer::setUp() {
    using quadfill::PixelVertex;
    static_assert(sizeof(PixelVertex) == sizeof(SDL_Vertex));
    static_assert(offsetof(PixelVertex, r) == offsetof(SDL_Vertex, color));
    static_assert(offsetof(PixelVertex, u) == offsetof(SDL_Vertex, tex_coord));
    if (surface_) {
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    if (!renderer_) {
        logf("render", "cannot create an SDL renderer: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (!white_) {
        white_ = Texture::createWithImage(Image(1, 1, {255, 255, 255, 255}));
    }
    addTextureObserver(this);
    return true;
}

SdlRenderer::~SdlRenderer() {
    removeTextureObserver(this);
    white_.reset();
    for (auto& [id, h] : handles_) {
        SDL_DestroyTexture(h.texture);
    }
    handles_.clear();
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

bool SdlRenderer::resizeOffscreen(int width, int height) {
    if (!surface_) {
        return false;
    }
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        logf("render", "bad offscreen size %d x %d", width, height);
        return false;
    }
    if (width == surface_->w && height == surface_->h) {
        return true;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logf("render", "cannot create a %d x %d surface: %s", width, height, SDL_GetError());
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        logf("render", "cannot create an SDL renderer: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return false;
    }
    // Textures belong to the old renderer.
    for (auto& [id, h] : handles_) {
        SDL_DestroyTexture(h.texture);
    }
    handles_.clear();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = s;
    renderer_ = r;
    if (inFrame_) {
        frameTarget_ = fillTarget(frameLayout_);
    }
    return true;
}

Size SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::textureDestroyed(uint64_t textureId) {
    auto it = handles_.find(textureId);
    if (it == handles_.end()) {
        return;
    }
    if (batchTexture_ && batchTexture_->id() == textureId) {
        endBatch();
        batchTexture_ = nullptr;
    }
    SDL_DestroyTexture(it->second.texture);
    handles_.erase(it);
}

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
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        it = handles_.emplace(texture.id(), Handle{t, texture.version()}).first;
    }
    SDL_UpdateTexture(it->second.texture, nullptr, img.pixels.data(), img.width * 4);
    it->second.version = texture.version();
    return it->second.texture;
}

SDL_Surface* SdlRenderer::fillTarget(quadfill::PixelLayout& layout) const {
    if (!software_ || !quadFill_) {
        return nullptr;
    }
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    float sx = 1.f, sy = 1.f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (viewport.x != 0 || viewport.y != 0 || sx != 1.f || sy != 1.f ||
        SDL_RenderIsClipEnabled(renderer_)) {
        return nullptr;
    }
    // A software renderer for a window draws into the window's surface.
    SDL_Surface* s = surface_ ? surface_ : SDL_GetWindowSurface(window_);
    if (!s || !s->pixels || !s->format) {
        return nullptr;
    }
    const SDL_PixelFormat* f = s->format;
    if (f->BytesPerPixel != 4 || f->palette || f->Rloss || f->Gloss || f->Bloss ||
        (f->Amask && f->Aloss)) {
        return nullptr;
    }
    layout = {f->Rshift, f->Gshift, f->Bshift, f->Ashift, f->Amask != 0};
    return s;
}

void SdlRenderer::beginFrame(Color4B clear, const Affine& designToPixels) {
    designToPixels_ = designToPixels;
    inFrame_ = true;
    drawCalls_ = 0;
    triangles_ = 0;
    filledQuads_ = 0;
    batchTexture_ = nullptr;
    batchVertices_.clear();
    batchIndices_.clear();
    batchTriangles_ = 0;
    batchDrawn_ = false;
    frameTarget_ = fillTarget(frameLayout_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

bool SdlRenderer::triangleInRange(std::span<const int> indices, std::size_t at) const {
    const int count = static_cast<int>(callVertices_.size());
    for (std::size_t k = at; k < at + 3; ++k) {
        if (indices[k] < 0 || indices[k] >= count) {
            return false;
        }
    }
    return true;
}

void SdlRenderer::addTriangle(const int* abc) {
    if (callBase_ < 0) {
        callBase_ = static_cast<int>(batchVertices_.size());
        batchVertices_.insert(batchVertices_.end(), callVertices_.begin(), callVertices_.end());
    }
    pushTriangle(callBase_ + abc[0], callBase_ + abc[1], callBase_ + abc[2], 0);
    ++batchTriangles_;
}

void SdlRenderer::pushTriangle(int a, int b, int c, int depth) {
    if (software_) {
        const quadfill::PixelVertex* v[3] = {&batchVertices_[static_cast<std::size_t>(a)],
                                             &batchVertices_[static_cast<std::size_t>(b)],
                                             &batchVertices_[static_cast<std::size_t>(c)]};
        const Image& img = batchTexture_->image();
        if (depth < 8 && tooLargeForSdl(v, img.width, img.height)) {
            // Four triangles between the edge midpoints, each a quarter the size.
            const int ab = static_cast<int>(batchVertices_.size());
            const quadfill::PixelVertex mab = midpoint(*v[0], *v[1]);
            const quadfill::PixelVertex mbc = midpoint(*v[1], *v[2]);
            const quadfill::PixelVertex mca = midpoint(*v[2], *v[0]);
            batchVertices_.insert(batchVertices_.end(), {mab, mbc, mca});
            const int bc = ab + 1, ca = ab + 2;
            pushTriangle(a, ab, ca, depth + 1);
            pushTriangle(ab, b, bc, depth + 1);
            pushTriangle(ca, bc, c, depth + 1);
            pushTriangle(ab, bc, ca, depth + 1);
            return;
        }
    }
    if (software_ && !batchIndices_.empty()) {
        // SDL's software renderer turns two consecutive triangles that make an
        // upright one-colour rectangle into a rectangle copy, which loses
        // mirrored texture coordinates and additive blending. A zero-area
        // triangle between them keeps every triangle on the triangle path.
        int k = batchIndices_.back();
        batchIndices_.insert(batchIndices_.end(), {k, k, k});
    }
    batchIndices_.insert(batchIndices_.end(), {a, b, c});
}

bool SdlRenderer::fillQuad(const quadfill::Quad& quad) {
    // Whatever is queued before the quad lands first.
    submitGeometry();
    SDL_RenderFlush(renderer_);
    const bool lock = SDL_MUSTLOCK(frameTarget_);
    if (lock && SDL_LockSurface(frameTarget_) != 0) {
        return false;
    }
    const SDL_Rect& clip = frameTarget_->clip_rect;
    quadfill::Target target{static_cast<uint8_t*>(frameTarget_->pixels),
                            frameTarget_->pitch,
                            std::max(clip.x, 0),
                            std::max(clip.y, 0),
                            std::min(clip.x + clip.w, frameTarget_->w),
                            std::min(clip.y + clip.h, frameTarget_->h),
                            frameLayout_};
    quadfill::fill(target, batchTexture_->image(), quad, fillScratch_);
    if (lock) {
        SDL_UnlockSurface(frameTarget_);
    }
    batchDrawn_ = true;
    triangles_ += 2;
    ++filledQuads_;
    return true;
}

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
    callBase_ = -1;
    for (const Vertex& v : vertices) {
        Vec2 p = designToPixels_.apply(v.position);
        callVertices_.push_back({p.x, p.y, v.color.r, v.color.g, v.color.b, v.color.a,
                                 texture ? v.uv.x : 0.5f, texture ? v.uv.y : 0.5f});
    }
    const Image& image = tex->image();
    const bool canFill = frameTarget_ && !image.empty();
    for (std::size_t i = 0; i + 2 < indices.size();) {
        if (!triangleInRange(indices, i)) {
            if (!warnedBadIndex_) {
                logf("render",
                     "skipping a triangle with a vertex index out of range (%d, %d, %d "
                     "of %d vertices)",
                     indices[i], indices[i + 1], indices[i + 2],
                     static_cast<int>(callVertices_.size()));
                warnedBadIndex_ = true;
            }
            i += 3;
            continue;
        }
        if (canFill && i + 5 < indices.size() && triangleInRange(indices, i + 3)) {
            auto quad = quadfill::match(callVertices_.data(), &indices[i], &indices[i + 3],
                                        image.width, image.height, blend);
            if (quad && fillQuad(*quad)) {
                i += 6;
                continue;
            }
        }
        addTriangle(&indices[i]);
        i += 3;
    }
}

void SdlRenderer::submitGeometry() {
    if (!batchIndices_.empty() && batchTexture_) {
        if (SDL_Texture* handle = handleFor(*batchTexture_)) {
            SDL_SetTextureBlendMode(handle, batchBlend_ == BlendMode::Additive
                                                ? SDL_BLENDMODE_ADD
                                                : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, handle,
                               reinterpret_cast<const SDL_Vertex*>(batchVertices_.data()),
                               static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                               static_cast<int>(batchIndices_.size()));
            triangles_ += batchTriangles_;
            batchDrawn_ = true;
        }
    }
    batchVertices_.clear();
    batchIndices_.clear();
    batchTriangles_ = 0;
    callBase_ = -1;
}

void SdlRenderer::endBatch() {
    submitGeometry();
    if (batchDrawn_) {
        ++drawCalls_;
    }
    batchDrawn_ = false;
}

void SdlRenderer::endFrame() {
    if (!inFrame_) {
        return;
    }
    endBatch();
    batchTexture_ = nullptr;
    frameTarget_ = nullptr;
    inFrame_ = false;
    if (surface_) {
        SDL_RenderFlush(renderer_);
    } else {
        if (capture_) {
            Size s = outputSize();
            Image img(static_cast<int>(s.width), static_cast<int>(s.height));
            if (!img.empty() && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                     img.pixels.data(), img.width * 4) == 0) {
                captured_ = std::move(img);
            }
        }
        SDL_RenderPresent(renderer_);
    }
    lastDrawCalls_ = drawCalls_;
    lastTriangles_ = triangles_;
    lastFilledQuads_ = filledQuads_;
    ++frames_;
}

Image SdlRenderer::lastFrame() const {
    if (surface_) {
        return frames_ > 0 ? surfaceToImage(surface_) : Image();
    }
    return captured_;
}

bool SdlRenderer::saveLastFrame(const std::string& path) const {
    Image img = lastFrame();
    if (img.empty()) {
        logf("render", "no finished frame to save to '%s'", path.c_str());
        return false;
    }
    return img.savePNG(path);
}

} // namespace eng
