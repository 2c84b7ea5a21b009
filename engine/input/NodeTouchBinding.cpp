/*
 * Ties one TouchListener to a node and passes its four events on to a TouchHandler held by raw
 * pointer, so the handler must outlive the binding or unbind first. The held listener doubles as
 * the bound flag: bind fills it and registers with the director's dispatcher, and unbind withdraws
 * and empties it. A listener is made afresh for each bind.
 */
#include "engine/input/NodeTouchBinding.h"

#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace eng {

void NodeTouchBinding::bind(Node* node, TouchHandler* handler, bool swallow) {
    // A second bind keeps the first node, handler and swallow setting; unbind first to change
    // them.
    if (listener_) {
        return;
    }
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(swallow);
    listener_->onTouchBegan = [handler](Touch* t) { return handler->touchBegan(t); };
    listener_->onTouchMoved = [handler](Touch* t) { handler->touchMoved(t); };
    listener_->onTouchEnded = [handler](Touch* t) { handler->touchEnded(t); };
    listener_->onTouchCancelled = [handler](Touch* t) { handler->touchCancelled(t); };
    Director::getInstance()->getTouchDispatcher()->addListener(listener_.get(), node);
}

void NodeTouchBinding::unbind() {
    if (!listener_) {
        return;
    }
    listener_->onTouchBegan = nullptr;
    listener_->onTouchMoved = nullptr;
    listener_->onTouchEnded = nullptr;
    listener_->onTouchCancelled = nullptr;
    Director::getInstance()->getTouchDispatcher()->removeListener(listener_.get());
    listener_.reset();
}

void NodeTouchBinding::setSwallowTouches(bool swallow) {
    // While unbound the value is dropped, not stored; the next bind takes its own.
    if (listener_) {
        listener_->setSwallowTouches(swallow);
    }
}

} // namespace eng
