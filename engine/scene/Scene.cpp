/*
 * Creates autoreleased scenes, whose init() takes the director's visible size as content size.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Director.h"

namespace eng {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace eng
