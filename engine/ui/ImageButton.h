#pragma once
// A stand-alone button widget made of images: normal, pressed (optional: the
// normal image is used) and disabled (optional). It listens to touches itself (no
// menu needed) and reports every phase to its touch-event callback:
//   Began     – a touch landed on the enabled button (the touch is claimed);
//   Moved     – that finger moved (on or off the button);
//   Ended     – it lifted on the button: this is the tap;
//   Cancelled – it lifted off the button, or the system cancelled the touch.
// While the finger is on it the button shows its pressed image and, with the
// pressed action enabled, grows by the zoom scale (0.1 = 10 % bigger). The zoom is
// applied to the images inside, so actions on the button itself (rotation, scale)
// are not disturbed.

#include "engine/base/RefPtr.h"
#include "engine/input/NodeTouchBinding.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <functional>
#include <string>

namespace eng {

class Touch;
class TouchListener;

enum class TouchEventType { Began, Moved, Ended, Cancelled };

class ImageButton : public Node, private TouchHandler {
public:
    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;

    // From picture names; empty `pressed` / `disabled` names mean none. A missing
    // picture is logged by the sprite; without a normal picture the button is empty.
    static ImageButton* create(const std::string& normal, const std::string& pressed = "",
                               const std::string& disabled = "",
                               ImageSource source = ImageSource::File);
    // From nodes (usually sprites); `pressed` and `disabled` may be null.
    static ImageButton* createWithNodes(Node* normal, Node* pressed = nullptr,
                                        Node* disabled = nullptr);
    bool init(Node* normal, Node* pressed, Node* disabled);

    void addTouchEventListener(TouchEventCallback callback) { callback_ = std::move(callback); }

    // A disabled button shows its disabled image (if any) and takes no touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // With touch disabled the button looks normal but takes no touches.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Whether a claimed touch is kept from nodes behind the button (default true).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }

    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    // Extra scale while pressed: 0.1 shows the button 10 % bigger.
    void setZoomScale(float zoom);
    float getZoomScale() const { return zoomScale_; }

    // A finger is on the button.
    bool isHighlighted() const { return highlighted_; }

    Node* getNormalImage() const { return normal_; }
    Node* getPressedImage() const { return pressed_; }
    Node* getDisabledImage() const { return disabled_; }

    // True when `world` lies on the button.
    bool hitTest(Vec2 world) const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    std::string typeName() const override { return "ImageButton"; }

    ImageButton() = default; // for createAutoreleased; use create()

protected:
    void addImage(Node*& slot, Node* image);
    void updateLook();
    void emit(TouchEventType type);
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void releaseTouch();

    Node* normal_ = nullptr; // children
    Node* pressed_ = nullptr;
    Node* disabled_ = nullptr;
    float normalScaleX_ = 1.f, normalScaleY_ = 1.f;
    float pressedScaleX_ = 1.f, pressedScaleY_ = 1.f;

    TouchEventCallback callback_;
    NodeTouchBinding touchBinding_;
    int trackedTouch_ = -1;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool swallow_ = true;
    bool pressedActionEnabled_ = false;
    float zoomScale_ = 0.1f;
    bool highlighted_ = false;
};

} // namespace eng
