#pragma once
// A sprite frame: a rectangle of a texture, possibly trimmed and rotated by the
// atlas packer. All values are in texture pixels; sprites turn them into design
// units with the content scale factor.
//
// - rect: where the frame's pixels are in the texture (top-left origin). Its size
//   is the frame's upright size; a rotated frame is stored turned 90° clockwise,
//   so it covers rect.size.height × rect.size.width pixels of the sheet.
// - offset: how far the centre of the trimmed pixels lies from the centre of the
//   untrimmed image (x right, y up).
// - originalSize: the untrimmed image size.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // Autoreleased; nullptr without a texture. An originalSize of zero means the
    // rect's size (an untrimmed frame).
    static SpriteFrame* create(Texture* texture, const Rect& rectInPixels, bool rotated = false,
                               Vec2 offsetInPixels = {}, Size originalSizeInPixels = {});
    // The whole texture as one frame.
    static SpriteFrame* createWithTexture(Texture* texture);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffsetInPixels() const { return offset_; }
    const Size& getOriginalSizeInPixels() const { return originalSize_; }

    // Texture coordinates (0..1) of the frame's upright corners, in the order
    // bottom-left, bottom-right, top-left, top-right.
    void cornerUVs(Vec2 out[4]) const;

    bool init(Texture* texture, const Rect& rectInPixels, bool rotated, Vec2 offsetInPixels,
              Size originalSizeInPixels);

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace eng
