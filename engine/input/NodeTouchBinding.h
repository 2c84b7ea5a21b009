#pragma once
// The one touch listener of a widget that follows its touches itself (a menu, an
// image button): registered in scene-graph priority for the widget's node when it
// enters the stage and withdrawn when it leaves, forwarding the four touch events
// to the widget. Withdrawing clears the forwarders first, so a listener the
// dispatcher still holds in the middle of a dispatch never reaches a gone widget.

#include "engine/base/RefPtr.h"
#include "engine/input/TouchListener.h"

namespace eng {

class Node;
class Touch;

class TouchHandler {
public:
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) = 0;
    virtual void touchEnded(Touch* touch) = 0;
    virtual void touchCancelled(Touch* touch) = 0;

protected:
    ~TouchHandler() = default;
};

class NodeTouchBinding {
public:
    // Registers a listener for `node` forwarding to `handler`; nothing when bound.
    void bind(Node* node, TouchHandler* handler, bool swallow);
    void unbind();
    bool isBound() const { return static_cast<bool>(listener_); }
    void setSwallowTouches(bool swallow);

private:
    RefPtr<TouchListener> listener_;
};

} // namespace eng
