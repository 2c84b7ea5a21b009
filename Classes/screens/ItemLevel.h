#pragma once
// One level button on the level map: the round button with the level number
// (index + 1) and its three star slots, filled with the stars earned.
//
// A level past the playable one is locked: its content is hidden, its button
// disabled and a closed button stands in its place; a tap does nothing.
// The level just unlocked by moving on from a result (the map tells its button,
// `unlocking`) opens with an effect: the closed button shows for a second, then
// vanishes, and the content and the number pop in with an elastic scale over one
// second. The map's arrival names one button at most.
//
// A tap on an open button tells the listener (the map) onItemSelected(level).

#include "screens/EventItemLv.h"

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Menu.h"

class ItemLevel : public eng::Node {
public:
    // The button of the level at `index`; `listener` may be null. With `unlocking`
    // an open button plays the unlock effect.
    static ItemLevel* create(EventItemLv* listener, int index, bool unlocking = false);
    using eng::Node::init;
    bool init(EventItemLv* listener, int index, bool unlocking);

    void onSelected(eng::Ref* sender);

    int getLevel() const { return level; }
    // Stores the index, makes it the node's tag and shows index + 1.
    void setLevel(int index);
    void setIsEnable(bool enabled);
    // Star slot `i` (0..2) relative to the button centre; (0, 0) for any other index.
    static eng::Vec2 getPosForStar(int i);
    // The end of the unlock effect: the content and the number pop in.
    void onEffectMaxLvDone();

    eng::Size getSize() const { return itemSize; }
    void setSize(eng::Size size) { itemSize = size; }

    // For the map and for tests.
    eng::Node* getContentNode() const { return contentNode; }
    eng::Menu* getMenu() const { return menu.get(); }
    eng::Label* getNumberLabel() const { return numberLabel.get(); }
    EventItemLv* getListener() const { return listener; }
    // The closed button shown while locked or while the unlock effect runs, or null.
    eng::Sprite* getLockSprite() const { return lockSprite; }
    // True when this button plays the unlock effect of this arrival.
    bool isUnlocking() const { return unlocking; }

    std::string typeName() const override { return "ItemLevel"; }

    static constexpr float kUnlockDelaySeconds = 1.f;
    static constexpr float kPopSeconds = 1.f;

protected:
    eng::Size itemSize;
    eng::RefPtr<eng::Menu> menu;
    eng::RefPtr<eng::Label> numberLabel;
    eng::Node* contentNode = nullptr;  // child
    eng::Sprite* lockSprite = nullptr; // child, or null
    EventItemLv* listener = nullptr;
    int level = 0;
    bool unlocking = false;
};
