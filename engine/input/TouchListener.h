#pragma once
// A one-by-one touch listener. onTouchBegan decides whether the listener claims the
// touch (returns true); only a claimer receives that touch's moved, ended and
// cancelled events. A swallowing claimer keeps listeners behind it from seeing the
// touch at all.

#include "engine/base/Ref.h"

#include <functional>
#include <set>

namespace eng {

class Touch;

class TouchListener : public Ref {
public:
    static TouchListener* create();
    bool init() { return true; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // A disabled listener is skipped (it stays registered).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    bool hasClaimed(int touchId) const { return claimed_.count(touchId) != 0; }

private:
    friend class TouchDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    std::set<int> claimed_;
};

} // namespace eng
