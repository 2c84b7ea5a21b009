#pragma once
// A button menu: a layer whose MenuItem children are buttons.
//
// The menu sits at the centre of the visible area when created, with anchor (0, 0),
// so an item at (0, 0) is at the centre of the screen; move the menu to (0, 0) to
// place items in screen coordinates.
//
// Touches: while in the running scene the menu listens at scene-graph priority. A
// touch is claimed (and swallowed) only when it lands on an enabled, visible item
// of an enabled menu; that item shows pressed. Moving the finger presses whatever
// item is under it (or none); lifting it on an item activates that item; a
// cancelled touch just releases the press. One finger at a time.

#include "engine/base/RefPtr.h"
#include "engine/input/NodeTouchBinding.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

#include <vector>

namespace eng {

class Touch;
class TouchListener;

class Menu : public Layer, private TouchHandler {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <typename... I> static Menu* create(I*... items) {
        return createWithArray(std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
    }
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The item a finger is on, or nullptr.
    MenuItem* getSelectedItem() const { return selected_.get(); }

    // Front-most enabled, visible item under `world`, or nullptr.
    MenuItem* itemForTouch(Vec2 world) const;

    // Simple layouts: items side by side / stacked, centred on the menu's origin.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    std::string typeName() const override { return "Menu"; }

    Menu() = default; // for createAutoreleased; use create()

protected:
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void releaseTouch();

    bool enabled_ = true;
    RefPtr<MenuItem> selected_;
    int trackedTouch_ = -1; // id of the finger being followed, -1 when none
    NodeTouchBinding touchBinding_;
};

} // namespace eng
