/*
 * Shows a rectangle of a texture as a scene node. Each way of giving the sprite a picture ends in
 * setSpriteFrame(SpriteFrame*), which holds the frame and derives the content size from it; files
 * and bare textures are wrapped in a frame first. When drawing, localQuad() places the trimmed
 * pixels in that content box and applies flips and colour, then draw() moves the corners to world
 * space and passes two triangles to the renderer. A failed init leaves the sprite empty, while the
 * setters that take a name or file keep the current picture.
 */
#include "engine/sprite/Sprite.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <utility>

namespace eng {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::createPicture(const std::string& name, ImageSource source) {
    if (name.empty()) {
        return nullptr;
    }
    Sprite* s = source == ImageSource::Frame ? createWithSpriteFrameName(name) : create(name);
    // The factories return a sprite even when its picture is missing, so the frame is what tells
    // success. A rejected sprite is autoreleased and needs no cleanup here.
    return (s && s->getSpriteFrame()) ? s : nullptr;
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = create();
    if (s) {
        // The result is ignored on purpose: a failed load still yields a usable, empty sprite.
        s->initWithFile(file);
    }
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rectInPixels) {
    Sprite* s = create();
    if (s) {
        s->initWithFile(file, rectInPixels);
    }
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* s = create();
    if (s) {
        s->initWithTexture(texture);
    }
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rectInPixels, bool rotated) {
    Sprite* s = create();
    if (s) {
        s->initWithTexture(texture, rectInPixels, rotated);
    }
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = create();
    if (s) {
        s->initWithSpriteFrame(frame);
    }
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* s = create();
    if (s) {
        s->initWithSpriteFrameName(name);
    }
    return s;
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) {
        logf("sprite", "no image '%s': the sprite is empty", file.c_str());
        // Matters when a sprite that already shows something is initialised again: without it the
        // old picture would stay after a failure.
        setSpriteFrame(nullptr);
        return false;
    }
    return initWithTexture(tex);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rectInPixels) {
    Texture* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) {
        logf("sprite", "no image '%s': the sprite is empty", file.c_str());
        setSpriteFrame(nullptr);
        return false;
    }
    return initWithTexture(tex, rectInPixels, false);
}

bool Sprite::initWithTexture(Texture* texture) {
    // A null texture gives a null frame, which empties the sprite and makes this return false.
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
    return frame_ != nullptr;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rectInPixels, bool rotated) {
    setSpriteFrame(texture ? SpriteFrame::create(texture, rectInPixels, rotated) : nullptr);
    return frame_ != nullptr;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    setSpriteFrame(frame);
    return frame_ != nullptr;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        logf("sprite", "no sprite frame '%s': the sprite is empty", name.c_str());
        setSpriteFrame(nullptr);
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Frames made by the callers are autoreleased; this reference keeps the frame, and through it
    // the texture, alive.
    frame_ = frame;
    if (!frame) {
        setContentSize({0.f, 0.f});
        return;
    }
    // The size comes from the untrimmed image, so frames of one animation trimmed differently keep
    // the same box. An original of 100 × 60 pixels at scale factor 2 gives 50 × 30.
    const float f = Director::getInstance()->getContentScaleFactor();
    const Size o = frame->getOriginalSizeInPixels();
    setContentSize({o.width / f, o.height / f});
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        logf("sprite", "no sprite frame '%s': the sprite keeps its frame", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setTexture(Texture* texture) {
    setSpriteFrame(texture ? SpriteFrame::createWithTexture(texture) : nullptr);
}

void Sprite::setTexture(const std::string& file) {
    Texture* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) {
        logf("sprite", "no image '%s': the sprite keeps its texture", file.c_str());
        return;
    }
    setTexture(tex);
}

void Sprite::setTextureRect(const Rect& rectInPixels, bool rotated) {
    Texture* tex = getTexture();
    if (!tex) {
        logLine("sprite", "setTextureRect on a sprite without a texture");
        return;
    }
    // A new frame is made because the current one may be shared with the cache and other sprites.
    // It carries no trim data, so the content size becomes the rectangle's size and any earlier
    // offset is gone.
    setSpriteFrame(SpriteFrame::create(tex, rectInPixels, rotated));
}

bool Sprite::localQuad(Vertex out[4]) const {
    if (!frame_) {
        return false;
    }
    const float f = Director::getInstance()->getContentScaleFactor();
    const Size content = getContentSize();
    // This size is upright even for a rotated frame, so the positions below need no rotated case;
    // cornerUVs() deals with the turn.
    const Rect& r = frame_->getRectInPixels();
    const Size orig = frame_->getOriginalSizeInPixels();
    const Vec2 off = frame_->getOffsetInPixels();
    // The trimmed pixels, centred in the untrimmed box and moved by the offset.
    float x0 = ((orig.width - r.size.width) * 0.5f + off.x) / f;
    // With an original of 100 × 80, a rect of 60 × 40, an offset of (10, -5) and f = 2, x0 = (20 +
    // 10) / 2 = 15 and y0 = (20 - 5) / 2 = 7.5, so the quad ends at (45, 27.5) in a 50 × 40 box.
    float y0 = ((orig.height - r.size.height) * 0.5f + off.y) / f;
    float x1 = x0 + r.size.width / f;
    float y1 = y0 + r.size.height / f;
    Vec2 uv[4];
    frame_->cornerUVs(uv);
    // Swapping coordinates mirrors the picture, but an off-centre trimmed quad must also move to
    // the other side of the box: 15..45 in a width of 50 becomes 5..35. x0 stays the smaller
    // value, so the corner order holds.
    if (flippedX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
        float nx0 = content.width - x1, nx1 = content.width - x0;
        x0 = nx0;
        x1 = nx1;
    }
    // Corners 0 and 2 are the left pair, 1 and 3 the right pair. In a height of 40, 7.5..27.5
    // becomes 12.5..32.5.
    if (flippedY_) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
        float ny0 = content.height - y1, ny1 = content.height - y0;
        y0 = ny0;
        y1 = ny1;
    }
    const Color3B c = getDisplayedColor();
    const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    out[0] = {{x0, y0}, color, uv[0]};
    out[1] = {{x1, y0}, color, uv[1]};
    out[2] = {{x0, y1}, color, uv[2]};
    out[3] = {{x1, y1}, color, uv[3]};
    return true;
}

void Sprite::draw(Renderer& renderer, const Affine& nodeToWorld) {
    Vertex v[4];
    // All four corners share one colour, so testing the first is enough. Past this point frame_ is
    // known to be set.
    if (!localQuad(v) || v[0].color.a == 0) {
        return;
    }
    for (Vertex& q : v) {
        q.position = nodeToWorld.apply(q.position);
    }
    // The triangles share the diagonal from bottom-right to top-left and wind the same way.
    static constexpr int kIndices[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(frame_->getTexture(), v, kIndices, blend_);
}

} // namespace eng
