/*
 * Works out two anchor points from the director's visible origin and size; the origin is added
 * because the visible area need not start at zero, and y grows upward.
 */
#include "base/VisibleRect.h"

#include "engine/core/Director.h"

eng::Vec2 VisibleRect::top() {
    eng::Director* d = eng::Director::getInstance();
    eng::Vec2 origin = d->getVisibleOrigin();
    eng::Size size = d->getVisibleSize();
    return {origin.x + size.width * 0.5f, origin.y + size.height};
}

eng::Vec2 VisibleRect::center() {
    eng::Director* d = eng::Director::getInstance();
    eng::Vec2 origin = d->getVisibleOrigin();
    eng::Size size = d->getVisibleSize();
    return {origin.x + size.width * 0.5f, origin.y + size.height * 0.5f};
}
