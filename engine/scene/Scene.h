#pragma once
// The root of a screen. Its content size is the visible size; the director runs one
// scene at a time and steps its physics stepper, when it has one, every frame.

#include "engine/scene/Node.h"
#include "engine/scene/PhysicsStepper.h"

#include <memory>

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    void setPhysicsStepper(std::shared_ptr<PhysicsStepper> stepper) {
        stepper_ = std::move(stepper);
    }
    PhysicsStepper* getPhysicsStepper() const { return stepper_.get(); }

    std::string typeName() const override { return "Scene"; }

private:
    std::shared_ptr<PhysicsStepper> stepper_;
};

} // namespace eng
