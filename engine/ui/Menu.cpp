/*
 * Follows one finger over a layer of menu items and activates the item it lifts from. touchBegan
 * picks an item and stores the finger's id, touchMoved passes the pressed state from item to item,
 * and touchEnded or touchCancelled clears both. selected_ holds a reference, so a pressed item
 * outlives its removal from the menu until the press ends.
 */
#include "engine/ui/Menu.h"

#include "engine/core/Director.h"
#include "engine/input/Touch.h"

#include <algorithm>

namespace eng {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>(items);
}

bool Menu::init() {
    return init(std::vector<MenuItem*>{});
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    Director* director = Director::getInstance();
    Vec2 origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    setAnchorPoint({0.f, 0.f});
    setContentSize(visible);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // With origin (0, 0) and a visible area of 960 x 640 the menu lands at (480, 320).
    setPosition(origin + Vec2{visible.width * 0.5f, visible.height * 0.5f});
    int z = 0;
    for (MenuItem* item : items) {
        if (item) {
            addChild(item, z);
        }
    }
    return true;
}

Menu::~Menu() = default; // Node's destructor unregisters listeners bound to it

// A press in progress is not released here. touchMoved treats a disabled menu as having no item
// under the finger, and touchEnded goes through it too, so lifting the finger activates nothing.
void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// Children that are not menu items are skipped, and a hidden or disabled item does not block an
// enabled one behind it.
MenuItem* Menu::itemForTouch(Vec2 world) const {
    const std::vector<Node*>& children = getChildren();
    // Front-most first: the reverse of the drawing order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::onEnter() {
    Layer::onEnter();
    touchBinding_.bind(this, this, true);
}

void Menu::onExit() {
    releaseTouch();
    touchBinding_.unbind();
    Layer::onExit();
}

void Menu::cleanup() {
    releaseTouch();
    touchBinding_.unbind();
    Layer::cleanup();
}

void Menu::releaseTouch() {
    if (selected_) {
        selected_->unselected();
    }
    selected_.reset();
    trackedTouch_ = -1;
}

bool Menu::touchBegan(Touch* touch) {
    if (!enabled_ || !isVisible() || trackedTouch_ != -1) {
        return false;
    }
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) {
        return false;
    }
    trackedTouch_ = touch->getId();
    selected_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (touch->getId() != trackedTouch_) {
        return;
    }
    MenuItem* item = enabled_ ? itemForTouch(touch->getLocation()) : nullptr;
    if (item == selected_.get()) {
        return;
    }
    if (selected_) {
        selected_->unselected();
    }
    // May become null while trackedTouch_ stays set: the finger is still followed and can slide
    // onto another item.
    selected_ = item;
    if (item) {
        item->selected();
    }
}

void Menu::touchEnded(Touch* touch) {
    if (touch->getId() != trackedTouch_) {
        return;
    }
    touchMoved(touch); // the item under the finger where it lifted
    // The press state is emptied before activate, so a callback that leads to releaseTouch finds
    // nothing left to unselect.
    RefPtr<MenuItem> item = std::move(selected_);
    trackedTouch_ = -1;
    if (!item) {
        return;
    }
    item->unselected();
    // Lifted on the item: still enabled and under the finger (it may have been
    // disabled, hidden or taken out of the menu since it was pressed).
    if (enabled_ && item->getParent() == this && item->isVisible() && item->isEnabled()) {
        RefPtr<Menu> keep(this);
        item->activate();
    }
}

void Menu::touchCancelled(Touch* touch) {
    if (touch->getId() != trackedTouch_) {
        return;
    }
    releaseTouch();
}

// Starting at -padding cancels the gap added after the last child. Widths 100 and 60 with padding
// 10 give 170, so x starts at -85 and the centres fall at -35 and 55. Hidden children take up room
// too, and the placing relies on centred anchors.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* child : getChildren()) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width * 0.5f;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition({x + w * 0.5f, 0.f});
        x += w + padding;
    }
}

// The first child goes on top, since y starts at the upper edge and decreases. Heights 40 and 20
// with padding 10 give 70, with centres at 15 and -25.
void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* child : getChildren()) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height * 0.5f;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition({0.f, y - h * 0.5f});
        y -= h + padding;
    }
}

} // namespace eng
