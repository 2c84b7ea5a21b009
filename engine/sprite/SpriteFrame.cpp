#include "engine/sprite/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rectInPixels, bool rotated,
                                 Vec2 offsetInPixels, Size originalSizeInPixels) {
    return createAutoreleased<SpriteFrame>(texture, rectInPixels, rotated, offsetInPixels,
                                           originalSizeInPixels);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) {
        return nullptr;
    }
    return create(texture, Rect({0.f, 0.f}, texture->getContentSizeInPixels()));
}

bool SpriteFrame::init(Texture* texture, const Rect& rectInPixels, bool rotated,
                       Vec2 offsetInPixels, Size originalSizeInPixels) {
    if (!texture) {
        return false;
    }
    texture_ = texture;
    rect_ = rectInPixels;
    rotated_ = rotated;
    offset_ = offsetInPixels;
    originalSize_ = (originalSizeInPixels.width <= 0.f || originalSizeInPixels.height <= 0.f)
                        ? rectInPixels.size
                        : originalSizeInPixels;
    return true;
}

void SpriteFrame::cornerUVs(Vec2 out[4]) const {
    const float tw = static_cast<float>(texture_->getPixelsWide());
    const float th = static_cast<float>(texture_->getPixelsHigh());
    const float x = rect_.origin.x, y = rect_.origin.y;
    const float w = rect_.size.width, h = rect_.size.height;
    auto uv = [&](float px, float py) { return Vec2{px / tw, py / th}; };
    if (!rotated_) {
        out[0] = uv(x, y + h);     // bottom-left
        out[1] = uv(x + w, y + h); // bottom-right
        out[2] = uv(x, y);         // top-left
        out[3] = uv(x + w, y);     // top-right
    } else {
        // Turned 90° clockwise into an h-wide, w-high area: the image's top edge
        // runs down the area's right side, its left edge along the area's top.
        out[0] = uv(x, y);         // bottom-left  -> area top-left
        out[1] = uv(x, y + w);     // bottom-right -> area bottom-left
        out[2] = uv(x + h, y);     // top-left     -> area top-right
        out[3] = uv(x + h, y + w); // top-right    -> area bottom-right
    }
}

} // namespace eng
