#pragma once
// What the HUD tells the playfield. The gameplay layer implements it and registers
// itself as the HUD's listener right after creating the HUD.
//
// The HUD calls: onUseItem when a dragged booster is released (true: the booster
// was used there), onItemMove while it is dragged (before the booster follows the
// finger), onItemUp when it was released without being used (also when its touch
// was cancelled or the HUD paused under it), onPause for the pause button, onResume when the HUD
// resumes, isGameOverOrWin before it handles a button or a touch (true blocks them), and onReOrder
// for the shuffle button, onItemPickedUp when a finger picks a booster up (the
// playfield lets a chain in progress go).

#include "engine/base/Geometry.h"

class EventHud {
public:
    virtual ~EventHud() = default;

    // `item`: 0 the bomb booster, 1 the colour booster; `location` in screen space.
    virtual bool onUseItem(int item, eng::Vec2 location) = 0;
    virtual void onItemMove(int item, eng::Vec2 location) = 0;
    virtual void onItemUp() = 0;
    virtual void onPause() = 0;
    virtual void onResume() = 0;
    virtual bool isGameOverOrWin() = 0;
    virtual void onReOrder() = 0;
    // A booster was picked up out of the bar (before any move of its finger).
    virtual void onItemPickedUp(int item) { (void)item; }
};
