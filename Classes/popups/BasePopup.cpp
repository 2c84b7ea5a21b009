/*
 * Runs a popup's life: a dark curtain and a centred frame that grows on Show() and shrinks on
 * Hide(), with popListener told when an animation ends. Two flags hold the state: both false is
 * hidden, showFlag alone is open or opening, and both true is closing. While the popup shows, a
 * touch listener claims touches and, where the close type allows it, closes the popup on a touch
 * outside the frame. Leaving the scene skips the animation and hides the popup at once.
 */
#include "popups/BasePopup.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr float kAnimationSeconds = 0.5f;
constexpr uint8_t kCurtainOpacity = 180;

eng::TouchDispatcher* dispatcher() {
    return eng::Director::getInstance()->getTouchDispatcher();
}

// The first button named `name` below `node`, in drawing order.
eng::MenuItem* findButton(eng::Node* node, const std::string& name) {
    // The search goes depth first, and a match is returned before its own children are looked at.
    // A node with the right name that is not a button is passed over, but its children are still
    // searched.
    for (eng::Node* child : node->getChildren()) {
        auto* item = dynamic_cast<eng::MenuItem*>(child);
        if (item != nullptr && child->getName() == name) {
            return item;
        }
        if (eng::MenuItem* found = findButton(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void BasePopup::onBackKey() {
    // A missing, disabled or hidden "close" makes the loop go on to "itemclose"; if neither can be
    // pressed, the popup stays as it is.
    for (const char* name : {"close", "itemclose"}) {
        if (pressButton(name)) {
            return;
        }
    }
}

bool BasePopup::pressButton(const std::string& name) {
    return pressItem(findButton(this, name));
}

bool BasePopup::pressItem(eng::MenuItem* item) {
    if (item == nullptr || !item->isEnabled() || !item->isVisible()) {
        return false;
    }
    auto* menu = dynamic_cast<eng::Menu*>(item->getParent());
    if (menu != nullptr && !menu->isEnabled()) {
        return false;
    }
    item->activate();
    return true;
}

BasePopup* BasePopup::create() {
    return eng::createAutoreleased<BasePopup>();
}

BasePopup* BasePopup::create(const std::string& frameName) {
    return eng::createAutoreleased<BasePopup>(frameName);
}

BasePopup::~BasePopup() {
    removeTouchListener();
}

bool BasePopup::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    eng::Size win = eng::Director::getInstance()->getWinSize();

    curtain =
        eng::LayerColor::create(eng::Color4B{0, 0, 0, kCurtainOpacity}, win.width, win.height);
    if (!curtain) {
        return false;
    }
    addChild(curtain);

    showFlag = false;
    frameSize = eng::Size{0.f, 0.f};

    if (frameName && !frameName->empty()) {
        frame = eng::Sprite::createWithSpriteFrameName(*frameName);
    } else {
        frame = eng::Sprite::create();
    }
    if (!frame) {
        return false;
    }
    frame->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(frame);
    frameSize = frame->getContentSize();

    frame->setVisible(false);
    popListener = nullptr;
    popCloseType = CLOSE_BY_OUTSIDE_TOUCH;
    setVisible(false);
    return true;
}

bool BasePopup::init(const std::string& name) {
    // Must be set before init() runs, which picks the sprite from it. The qualified call runs this
    // class's init() and not an override.
    frameName = name;
    return BasePopup::init();
}

void BasePopup::Show() {
    if (showFlag && !closing) {
        // Already open or opening: the one listener stays, the animation runs on.
        return;
    }
    // A closing may still be running. Stopping it keeps finishClosing() from hiding the popup just
    // reopened, and popListener is then not told of a close.
    stopPopupAnimation();
    closing = false;
    showFlag = true;
    registerTouchListener();

    frame->setScale(0.f);
    frame->setVisible(true);
    setVisible(true);
    curtain->setVisible(true);

    auto* grow = eng::EaseExponentialOut::create(eng::ScaleTo::create(kAnimationSeconds, 1.f));
    auto* open = eng::Sequence::create(grow, eng::CallFunc::create([this] { finishOpening(); }));
    // stopPopupAnimation() finds the sequence by this tag, so the tag belongs on the outer action
    // that the frame runs.
    open->setTag(kPopupOpenTag);
    frame->runAction(open);
}

void BasePopup::Hide() {
    if (!showFlag || closing) {
        // Hidden already, or on its way: nothing to close, nobody to tell again.
        return;
    }
    // An opening still running finishes too: it is announced when it ends.
    closing = true;

    auto* shrink = eng::EaseExponentialIn::create(eng::ScaleTo::create(kAnimationSeconds, 0.f));
    auto* close = eng::Sequence::create(shrink, eng::CallFunc::create([this] { finishClosing(); }));
    close->setTag(kPopupCloseTag);
    frame->runAction(close);
}

void BasePopup::finishOpening() {
    eng::RefPtr<BasePopup> keep(this); // a listener may drop the popup
    if (popListener) {
        popListener->onPopupOpen(this);
    }
    todoAfterShow();
}

void BasePopup::finishClosing() {
    eng::RefPtr<BasePopup> keep(this);
    // The state is settled before the listener is called: with showFlag still set and closing
    // cleared, a Show() from inside onPopupClose would return early.
    showFlag = false;
    closing = false;
    curtain->setVisible(false);
    setVisible(false);
    frame->setVisible(false);
    if (popListener) {
        popListener->onPopupClose(this);
    }
    // The listener may have opened the popup again; then its touch listener stays.
    if (!isOpenAgain()) {
        removeTouchListener();
    }
}

void BasePopup::stopPopupAnimation() {
    if (frame) {
        frame->stopActionByTag(kPopupOpenTag);
        frame->stopActionByTag(kPopupCloseTag);
    }
}

void BasePopup::registerTouchListener() {
    if (touchListener) {
        return;
    }
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    // The handlers hold a bare this, so the listener must be gone before the popup is; the
    // destructor removes it if nothing else has.
    listener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    dispatcher()->addListener(listener, this);
    touchListener = listener;
}

void BasePopup::removeTouchListener() {
    if (!touchListener) {
        return;
    }
    if (eng::Director* d = eng::Director::peekInstance()) {
        d->getTouchDispatcher()->removeListener(touchListener.get());
    }
    touchListener.reset();
}

bool BasePopup::onTouchBegan(eng::Touch* touch) {
    if (popCloseType == CLOSE_BY_BUTTON || popCloseType == CLOSE_BY_RESULT) {
        return true;
    }
    // A panel without area (a frameless popup, or one still at scale 0) contains
    // no point: every touch is outside it.
    eng::Vec2 point = convertToNodeSpace(touch->getLocation());
    // The box is in the popup's own space, as the point is. With a box of 400 by 300 whose corner
    // is at (200, 150), a touch at (100, 300) lies left of it and hides the popup.
    eng::Rect box = frame->getBoundingBox();
    if (box.size.width > 0.f && box.size.height > 0.f && box.containsPoint(point)) {
        return true;
    }
    Hide();
    return true;
}

void BasePopup::hideAtOnce() {
    // Stopped first, so that neither finishOpening() nor finishClosing() runs afterwards;
    // popListener hears nothing of this way of hiding.
    stopPopupAnimation();
    showFlag = false;
    closing = false;
    if (curtain) {
        curtain->setVisible(false);
    }
    if (frame) {
        frame->setVisible(false);
    }
    setVisible(false);
    removeTouchListener();
}

void BasePopup::onExit() {
    eng::Layer::onExit();
    if (showFlag) {
        hideAtOnce();
    }
}

void BasePopup::cleanup() {
    // Cleanup stops the frame's animation and drops the node's listeners.
    eng::Layer::cleanup();
    touchListener.reset();
    // The stopped animation no longer reaches finishClosing(), and a flag left true would make
    // Hide() return early until the next Show().
    closing = false;
}
