#pragma once
// The base of every modal window: a full-screen layer that darkens the scene behind
// it (the curtain), shows a panel (the frame) in the middle of the window, grows in
// and shrinks out in 0.5 s, swallows every touch while it is up and tells an
// optional listener when it has finished opening and closing.
//
// Hidden (invisible, no touch listener) -> Show -> opening (0.5 s grow, isShow true)
// -> open (onPopupOpen, then todoAfterShow) -> Hide -> closing (0.5 s shrink) ->
// hidden (onPopupClose, then the touch listener goes, isShow false).
//
// Guards: Show on a popup that is open or opening changes nothing (there is never
// more than one touch listener); Show while closing cancels the close and opens it
// again. Hide on a popup that is hidden or already closing does nothing, so the
// listener hears one onPopupClose per close. Hide while opening lets the opening
// finish its course: onPopupOpen and todoAfterShow still come half a second after
// Show, while the frame already shrinks, and onPopupClose half a second after Hide.
//
// Leaving the scene while shown (removed with or without cleanup, or its scene
// replaced) hides the popup for good, without telling the listener: isShow false,
// invisible, no touch listener, so Show opens it afresh when it is added again.
//
// Subclasses put their content (labels, sprites, the button menu) into the frame,
// so it is laid out relative to the frame's lower-left corner and scales with it.
//
// The Back key (app/BackKey.h) goes to the top-most shown popup first: onBackKey
// presses its close button ("close" or "itemclose") when it has one, as a tap
// would; a popup whose way out is another button overrides it.

#include "popups/EventPopup.h"
#include "popups/ePopupCloseType.h"

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/Sprite.h"

#include <optional>
#include <string>

namespace eng {
class MenuItem;
class Touch;
} // namespace eng

class BasePopup : public eng::Layer {
public:
    // A popup without a panel frame (its frame is an empty 0 x 0 sprite).
    static BasePopup* create();
    // A popup whose panel is the atlas frame `frameName`.
    static BasePopup* create(const std::string& frameName);

    BasePopup() = default;
    ~BasePopup() override;

    // The creation initialiser: curtain, frame, everything hidden, closing by an
    // outside touch, no listener.
    bool init() override;

    EventPopup* getPopListener() const { return popListener; }
    void setPopListener(EventPopup* listener) { popListener = listener; }
    ePopupCloseType getPopCloseType() const { return popCloseType; }
    void setPopCloseType(ePopupCloseType type) { popCloseType = type; }
    // Stores `frameName` and runs the base creation initialiser with it.
    virtual bool init(const std::string& frameName);
    virtual void Show();
    virtual void Hide();
    // Runs when the opening animation has finished, after onPopupOpen.
    virtual void todoAfterShow() {}
    // The Back key while this popup is the top-most one shown. Presses the close
    // button when there is one; otherwise nothing happens.
    virtual void onBackKey();
    // Presses the enabled button named `name` in an enabled menu of the popup, as a
    // tap would. False when there is none.
    bool pressButton(const std::string& name);
    // Presses `item` as a tap would, when it and its menu are enabled and it is
    // visible. False otherwise (and for nullptr).
    static bool pressItem(eng::MenuItem* item);

    // True from the start of Show until the end of the closing animation.
    bool isShow() const { return showFlag; }
    // Adds / removes the popup's one swallowing touch listener (each is idempotent).
    void registerTouchListener();
    void removeTouchListener();
    bool hasTouchListener() const { return touchListener.get() != nullptr; }
    // True between Hide and the end of its animation.
    bool isClosing() const { return closing; }

    // Touch handlers of the popup's listener. Began always claims the touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch) { (void)touch; }
    virtual void onTouchEnded(eng::Touch* touch) { (void)touch; }

    eng::LayerColor* getCurtain() const { return curtain; }
    eng::Sprite* getFrame() const { return frame; }
    eng::Size getFrameSize() const { return frameSize; }
    const std::optional<std::string>& getFrameName() const { return frameName; }

    void onExit() override;
    void cleanup() override;
    std::string typeName() const override { return "BasePopup"; }

    // Tags of the frame's opening and closing animations. While a popup hidden
    // during its opening runs both, the closing one (started later) sets the frame.
    static constexpr int kPopupOpenTag = 0x505550;
    static constexpr int kPopupCloseTag = 0x505551;

protected:
    // The end of the opening animation: onPopupOpen, then todoAfterShow.
    void finishOpening();
    // The end of the closing animation: hidden, onPopupClose, and the touch listener
    // removed unless the listener opened the popup again (isOpenAgain).
    void finishClosing();
    // Whether the popup is shown again after its close began; a popup that tracks
    // being on screen with a flag of its own answers by that flag.
    virtual bool isOpenAgain() const { return showFlag; }
    // Stops the frame's opening and closing animations, where they run.
    void stopPopupAnimation();
    // Hidden at once, with no animation and no word to the listener.
    void hideAtOnce();

    bool showFlag = false;
    eng::RefPtr<eng::TouchListener> touchListener;
    eng::LayerColor* curtain = nullptr;
    eng::Sprite* frame = nullptr;
    eng::Size frameSize;
    std::optional<std::string> frameName;
    EventPopup* popListener = nullptr;
    ePopupCloseType popCloseType = CLOSE_BY_OUTSIDE_TOUCH;
    bool closing = false;
};
