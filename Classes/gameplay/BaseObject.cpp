/*
 * Starts a piece with no body, display or delete mark, and looks its physics body up afresh on
 * each request.
 */
#include "gameplay/BaseObject.h"

#include "engine/armature/Armature.h"
#include "engine/physics/PhysicsBody.h"

bool BaseObject::init() {
    if (!eng::Node::init()) {
        return false;
    }
    body = nullptr;
    display = nullptr;
    IsDelete = false;
    return true;
}

BaseObject::~BaseObject() = default;

eng::PhysicsBody* BaseObject::getBody() {
    body = dynamic_cast<eng::PhysicsBody*>(eng::Node::getBody());
    return body;
}
