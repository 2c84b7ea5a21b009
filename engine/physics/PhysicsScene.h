#pragma once
// A scene with a physics world: the director steps the world every frame, and every
// node with a PhysicsBody that enters the scene puts its body into the world.

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

#include <memory>

namespace eng {

class PhysicsScene : public Scene {
public:
    static PhysicsScene* create();
    // The scene's initialiser, then initWithPhysics().
    bool init() override;
    // Gives the scene its world (once; later calls keep the same world).
    bool initWithPhysics();

    PhysicsWorld* getPhysicsWorld() const { return world_.get(); }

    std::string typeName() const override { return "PhysicsScene"; }

private:
    std::shared_ptr<PhysicsWorld> world_;
};

} // namespace eng
