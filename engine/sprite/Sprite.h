#pragma once
// A sprite: one textured quad, from an image file, a texture, or a sprite frame
// of an atlas. Its content size is the frame's untrimmed size in design units
// (pixels ÷ the content scale factor); trimmed frames sit at their offset inside
// it. Anchor (0.5, 0.5). Draws with the node's full transform, its displayed
// opacity and colour, and its blend mode.
//
// A missing file or frame logs its name and leaves an empty sprite (size 0 × 0,
// draws nothing), never nullptr.

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/sprite/SpriteFrame.h"

#include <string>

namespace eng {

// Where picture names are looked up: image files or sprite frames of loaded atlases.
enum class ImageSource { File, Frame };

class Sprite : public Node {
public:
    // An empty sprite of size 0 × 0.
    static Sprite* create();
    // From an image file (a resource name or a path).
    static Sprite* create(const std::string& file);
    // A rectangle (texture pixels, top-left origin) of an image file.
    static Sprite* create(const std::string& file, const Rect& rectInPixels);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rectInPixels,
                                     bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    // The named picture, or nullptr for an empty name or one that names nothing
    // (logged), so a widget can fall back to another of its pictures.
    static Sprite* createPicture(const std::string& name, ImageSource source);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rectInPixels);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rectInPixels, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    // Shows `frame` (nullptr: nothing); the content size becomes the frame's size.
    void setSpriteFrame(SpriteFrame* frame);
    // Shows the named cached frame; an unknown name logs and keeps the current frame.
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }

    // Shows all of `texture`.
    void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // Shows another rectangle of the current texture (pixels, top-left origin).
    void setTextureRect(const Rect& rectInPixels, bool rotated = false);
    // The shown rectangle of the texture, in pixels.
    Rect getTextureRect() const { return frame_ ? frame_->getRectInPixels() : Rect(); }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // The quad as drawn, in local space: corners bottom-left, bottom-right,
    // top-left, top-right with their texture coordinates and the displayed
    // colour. False for an empty sprite. Progress bars and effects build on it.
    bool localQuad(Vertex out[4]) const;

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;
    std::string typeName() const override { return "Sprite"; }

private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace eng
