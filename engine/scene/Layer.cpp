/*
 * Gives a node the Director's visible size, read once in init().
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"

namespace eng {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace eng
