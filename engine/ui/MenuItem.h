#pragma once
// Buttons that live in a Menu. An item knows whether it is enabled and whether a
// finger is on it (selected); the menu decides which item the finger is on and
// activates the item when the finger lifts on it. Activation calls the item's
// callback with the item itself as sender, so one handler can serve many buttons
// and dispatch on the sender's tag or name. Items (and menus) pass their opacity
// and colour on to their pictures.

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback = {});
    bool init() override;
    bool init(MenuCallback callback);

    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }

    // The finger lifted on the item: calls the callback when the item is enabled.
    virtual void activate();
    // The finger is on the item / left it.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The area (in the item's own space) a touch must land in.
    virtual Rect getHitRect() const;
    // True when `world` lies in the hit rectangle.
    bool containsWorldPoint(Vec2 world) const;

    std::string typeName() const override { return "MenuItem"; }

    MenuItem() = default; // for createAutoreleased; use create()

protected:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn with nodes (usually sprites): one for normal, one while pressed
// and one when disabled. Missing pressed / disabled images show the normal one.
// The item's size is the normal image's size; the images are centred in it.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  MenuCallback callback = {});
    bool init(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    std::string typeName() const override { return "MenuItemSprite"; }

    MenuItemSprite() = default; // for createAutoreleased; use create()

protected:
    void replaceImage(Node*& slot, Node* image);
    // Shows exactly the image that fits the current state.
    void updateImages();

    Node* normal_ = nullptr; // children of the item
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// An item showing a node (usually a Label). While pressed the node grows a little;
// disabled, it is tinted with the disabled colour.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, MenuCallback callback = {});
    bool init(Node* label, MenuCallback callback);

    void setLabel(Node* label);
    Node* getLabel() const { return label_; }
    void setDisabledColor(Color3B color) { disabledColor_ = color; }
    Color3B getDisabledColor() const { return disabledColor_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // Follows the label's current size, so changing its text keeps the hit area right.
    Rect getHitRect() const override;

    std::string typeName() const override { return "MenuItemLabel"; }

    // How much the label grows while pressed.
    static constexpr float kPressedScale = 1.2f;

    MenuItemLabel() = default; // for createAutoreleased; use create()

protected:
    Node* label_ = nullptr;
    float labelScaleX_ = 1.f;
    float labelScaleY_ = 1.f;
    Color3B labelColor_ = Color3B::white();
    Color3B disabledColor_{126, 126, 126};
};

// A button of two or more states, each shown by its own item. A tap advances to
// the next state (wrapping round) and then calls the callback, which reads the new
// state with getSelectedIndex(). The toggle's size is its current item's size;
// other children added to the toggle stay whatever the state.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* createWithCallback(MenuCallback callback,
                                              const std::vector<MenuItem*>& items);
    template <typename... I>
    static MenuItemToggle* createWithCallback(MenuCallback callback, I*... items) {
        return createWithCallback(std::move(callback),
                                  std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
    }
    bool init(MenuCallback callback, const std::vector<MenuItem*>& items);

    // Appends a state (null is ignored).
    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }

    // Shows state `index`; an index outside the states is ignored.
    void setSelectedIndex(int index);
    int getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    std::string typeName() const override { return "MenuItemToggle"; }

    MenuItemToggle() = default; // for createAutoreleased; use create()

protected:
    std::vector<RefPtr<MenuItem>> items_;
    int index_ = -1;
};

} // namespace eng
