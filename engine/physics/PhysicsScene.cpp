/*
 * Gives the scene one shared world, registered as its stepper; repeating the physics
 * initialisation keeps that world and its bodies.
 */
#include "engine/physics/PhysicsScene.h"

namespace eng {

PhysicsScene* PhysicsScene::create() {
    return createAutoreleased<PhysicsScene>();
}

bool PhysicsScene::init() {
    return Scene::init() && initWithPhysics();
}

bool PhysicsScene::initWithPhysics() {
    if (!world_) {
        world_ = std::make_shared<PhysicsWorld>();
        setPhysicsStepper(world_);
    }
    return true;
}

} // namespace eng
