/*
 * Implements the items a menu presses and activates: a plain base, one that swaps images, one that
 * scales and recolours a label, and one that cycles through sub-items. The base keeps the enabled
 * and selected flags and runs the callback; the variants extend selected, unselected and
 * setEnabled to update what is drawn. A finished tap arrives as selected, unselected, then
 * activate, so the callback runs with the item already at rest.
 */
#include "engine/ui/MenuItem.h"

namespace eng {

namespace {

// Puts `image` in the middle of an item of size `size`.
void centre(Node* image, Size size) {
    image->setAnchorPoint({0.5f, 0.5f});
    image->setPosition({size.width * 0.5f, size.height * 0.5f});
}

} // namespace

// ---- MenuItem ----

MenuItem* MenuItem::create(MenuCallback callback) {
    return createAutoreleased<MenuItem>(std::move(callback));
}

bool MenuItem::init() {
    return init(MenuCallback{});
}

bool MenuItem::init(MenuCallback callback) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    // Fading or tinting a button fades or tints its pictures.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    callback_ = std::move(callback);
    return true;
}

// Does nothing when the item is disabled or has no callback, so direct calls obey the enabled flag
// as well.
void MenuItem::activate() {
    if (!enabled_ || !callback_) {
        return;
    }
    // The callback may remove this item (or its whole menu); keep it alive, and
    // keep the callback itself alive in case the handler replaces it.
    RefPtr<MenuItem> keep(this);
    MenuCallback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// The rectangle is in the item's own coordinates, which is why containsWorldPoint converts the
// point first.
Rect MenuItem::getHitRect() const {
    return {Vec2{}, getContentSize()};
}

bool MenuItem::containsWorldPoint(Vec2 world) const {
    return getHitRect().containsPoint(convertToNodeSpace(world));
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return createAutoreleased<MenuItemSprite>(normal, selected, static_cast<Node*>(nullptr),
                                              std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       MenuCallback callback) {
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    if (!MenuItem::init(std::move(callback))) {
        return false;
    }
    // The normal image goes first because it sets the content size on which the other two are
    // centred.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the child held in a slot; a null image just empties it. The caller must centre the new
// image and call updateImages afterwards, as the three setters do.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Without this check, setting the current image again would detach it and then remove it as
    // the old one.
    if (image == slot) {
        return;
    }
    if (image && image->getParent()) {
        image->removeFromParentAndCleanup(false);
    }
    if (slot) {
        removeChild(slot, true);
    }
    slot = image;
    if (image) {
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // The item takes its size from the normal image, or zero without one, so the other images have
    // to be centred again as well.
    setContentSize(normal_ ? normal_->getContentSize() : Size{});
    for (Node* n : {normal_, selectedImage_, disabled_}) {
        if (n) {
            centre(n, getContentSize());
        }
    }
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    if (selectedImage_) {
        centre(selectedImage_, getContentSize());
    }
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    if (disabled_) {
        centre(disabled_, getContentSize());
    }
    updateImages();
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImages reads the flag it sets.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// Shows one image at a time, with the normal one as fallback. Disabled wins over selected: an item
// disabled while pressed shows its disabled image, or the normal one if it has none.
void MenuItemSprite::updateImages() {
    Node* shown = normal_;
    if (!enabled_ && disabled_) {
        shown = disabled_;
    } else if (enabled_ && selected_ && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* n : {normal_, selectedImage_, disabled_}) {
        if (n) {
            n->setVisible(n == shown);
        }
    }
}

// ---- MenuItemLabel ----

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    return createAutoreleased<MenuItemLabel>(label, std::move(callback));
}

bool MenuItemLabel::init(Node* label, MenuCallback callback) {
    // A null label fails creation, because the other methods use label_ without checking it.
    // setLabel ignores null for the same reason, keeping the current label.
    if (!MenuItem::init(std::move(callback)) || !label) {
        return false;
    }
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label == label_ || !label) {
        return;
    }
    if (label->getParent()) {
        label->removeFromParentAndCleanup(false);
    }
    if (label_) {
        removeChild(label_, true);
    }
    label_ = label;
    addChild(label_);
    // The new label's scale and colour become the resting values that unselected and setEnabled
    // restore. They must be read before the disabled colour is applied below, or that colour would
    // be saved as the normal one.
    labelScaleX_ = label_->getScaleX();
    labelScaleY_ = label_->getScaleY();
    labelColor_ = label_->getColor();
    setContentSize(label_->getContentSize());
    centre(label_, getContentSize());
    if (!enabled_) {
        label_->setColor(disabledColor_);
    }
}

void MenuItemLabel::selected() {
    if (!enabled_) {
        return;
    }
    MenuItem::selected();
    label_->setScale(labelScaleX_ * kPressedScale, labelScaleY_ * kPressedScale);
}

void MenuItemLabel::unselected() {
    // Reads selected_ before the base clears it. An item that was not pressed keeps whatever scale
    // its label has now.
    if (selected_) {
        label_->setScale(labelScaleX_, labelScaleY_);
    }
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Disabling twice would otherwise save the disabled colour as the label's own, and enabling
    // could not bring the original back.
    if (enabled == enabled_) {
        return;
    }
    if (!enabled) {
        unselected();
        // Read again at this point so that a colour given to the label since setLabel survives a
        // disable and enable.
        labelColor_ = label_->getColor();
        label_->setColor(disabledColor_);
    } else {
        label_->setColor(labelColor_);
    }
    MenuItem::setEnabled(enabled);
}

// Uses the stored scale, so the pressed scale does not change the touch area. A 200 x 50 label
// resting at scale 0.5 has its centre at (100, 25) and gives a rectangle at (50, 12.5) measuring
// 100 x 25.
Rect MenuItemLabel::getHitRect() const {
    // The label at its resting scale, centred on the item.
    Size s = label_->getContentSize();
    float w = s.width * labelScaleX_;
    float h = s.height * labelScaleY_;
    Vec2 c = label_->getPosition();
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

// ---- MenuItemToggle ----

MenuItemToggle* MenuItemToggle::createWithCallback(MenuCallback callback,
                                                   const std::vector<MenuItem*>& items) {
    return createAutoreleased<MenuItemToggle>(std::move(callback), items);
}

bool MenuItemToggle::init(MenuCallback callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::init(std::move(callback))) {
        return false;
    }
    for (MenuItem* item : items) {
        addSubItem(item);
    }
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) {
        return;
    }
    // Brings the sub-item in line with the toggle's current state; later changes reach it through
    // setEnabled.
    item->setEnabled(enabled_);
    items_.emplace_back(item);
    if (index_ < 0) {
        setSelectedIndex(0);
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    if (index_ < 0 || index_ >= static_cast<int>(items_.size())) {
        return nullptr;
    }
    return items_[static_cast<size_t>(index_)].get();
}

// Makes one sub-item the toggle's only shown choice and takes over its size. An index out of range
// is ignored, and the callback is not run, so code can set the state without triggering the
// handler.
void MenuItemToggle::setSelectedIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    MenuItem* old = getSelectedItem();
    MenuItem* next = items_[static_cast<size_t>(index)].get();
    index_ = index;
    // The same item may be listed at two indexes; then only index_ changes and the child stays in
    // place.
    if (old == next && next->getParent() == this) {
        return;
    }
    bool wasSelected = old && old->isSelected();
    if (old && old->getParent() == this) {
        if (wasSelected) {
            old->unselected();
        }
        // items_ still holds a reference, so the detached sub-item stays alive for its next turn.
        removeChild(old, false);
    }
    if (next->getParent()) {
        next->removeFromParentAndCleanup(false);
    }
    addChild(next, 0);
    setContentSize(next->getContentSize());
    centre(next, getContentSize());
    // Hands the pressed look over when the choice changes while a finger is down.
    if (wasSelected) {
        next->selected();
    }
}

void MenuItemToggle::activate() {
    if (!enabled_ || items_.empty()) {
        return;
    }
    RefPtr<MenuItem> keep(this);
    // Advances before the callback so the handler reads the new choice. With three items, index 2
    // wraps to (2 + 1) % 3 = 0. The sub-item's own callback is not called.
    setSelectedIndex((index_ + 1) % static_cast<int>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) {
        item->unselected();
    }
}

// Covers the sub-items not currently shown too, so each has the right state when its turn comes.
void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (const RefPtr<MenuItem>& item : items_) {
        item->setEnabled(enabled);
    }
}

} // namespace eng
