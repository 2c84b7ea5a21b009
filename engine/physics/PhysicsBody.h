#pragma once
// A rigid body bound to a scene-graph node.
//
// Units: positions in design units (scene space, y up), time in seconds, velocities in
// units per second, forces in mass * units / s^2. Rotation is given in degrees,
// clockwise positive, like node rotation.
//
// Binding: attach with node->setBody(body). While the node is in a running scene that
// owns a physics world, the body is in that world; the node follows the body after
// every step (position and rotation), and moving or rotating the node by code moves
// the body. A node that leaves the scene takes its body out of the world, and back in
// when it enters a physics scene again. The node's scale does not change the shapes.
//
// Mass: every shape weighs density * area; the body's mass, centre of gravity and
// moment are the sum over its shapes. Static bodies never move by simulation.
//
// Bad numbers: the simulation cannot recover from a NaN or infinite position, force or
// velocity, so such a value is refused with one log line and the body keeps its state.
// A non-finite circle offset or radius counts as 0, a material value out of range as 0;
// a segment with a non-finite end is not added, an edge chain leaves such points out.

#include "engine/base/Geometry.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/NodeBody.h"

#include <cstdint>
#include <memory>
#include <vector>

struct cpBody;

namespace eng {

class Node;
class PhysicsWorld;

class PhysicsBody : public NodeBody {
public:
    // An empty dynamic body; add shapes with addCircle / addSegment.
    static PhysicsBody* create();
    // A dynamic body with one circle.
    static PhysicsBody* createCircle(float radius,
                                     const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                     Vec2 offset = Vec2::zero());
    // A static body with one segment from a to b (border width = segment radius).
    static PhysicsBody*
    createEdgeSegment(Vec2 a, Vec2 b,
                      const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                      float borderWidth = 1.f);
    // A static body with a segment between every two consecutive points (an open
    // chain; repeat the first point at the end to close it). Fewer than two points
    // give a body without shapes.
    static PhysicsBody*
    createEdgeChain(const std::vector<Vec2>& points,
                    const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                    float borderWidth = 1.f);
    // A static closed box of four segments around a rectangle of `size` centred on
    // `offset`.
    static PhysicsBody*
    createEdgeBox(Size size, const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                  float borderWidth = 1.f, Vec2 offset = Vec2::zero());

    ~PhysicsBody() override;
    bool init();

    // Shapes, in the order they were added. A negative radius or border width counts
    // as 0; addSegment gives nullptr for a non-finite end.
    PhysicsShape* addCircle(float radius, const PhysicsMaterial& material, Vec2 offset);
    PhysicsShape* addSegment(Vec2 a, Vec2 b, const PhysicsMaterial& material, float borderWidth);
    const std::vector<std::unique_ptr<PhysicsShape>>& getShapes() const { return shapes_; }

    // Dynamic bodies fall, collide and react to forces; static ones hold still.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return gravityEnabled_; }

    // Sum of the shapes' masses (0 without shapes, PHYSICS_INFINITY when a shape has
    // an infinite density) and the moment of inertia about the centre of gravity.
    float getMass() const { return mass_; }
    float getMoment() const { return static_cast<float>(moment_); }

    // Adds a force at the centre of gravity for the next step only: the world clears
    // every body's forces after each step.
    void applyForce(Vec2 force);
    void resetForces();
    Vec2 getForce() const;

    void setVelocity(Vec2 velocity);
    Vec2 getVelocity() const;
    // Degrees per second, clockwise positive.
    void setAngularVelocity(float degreesPerSecond);
    float getAngularVelocity() const;

    // Scene-space position of the body origin and its rotation (degrees, clockwise).
    void setPosition(Vec2 position);
    Vec2 getPosition() const;
    void setRotation(float degrees);
    float getRotation() const;

    // True while the simulation has put the body to rest (it wakes when touched, moved
    // or pushed, or when a body it rests on goes away).
    bool isResting() const;

    // The node the body is bound to while that node is in a running scene, else null.
    Node* getNode() const { return node_; }
    PhysicsWorld* getWorld() const { return world_; }
    void removeFromWorld();

    // Creation order of bodies, used for stable orders in the world.
    uint64_t getSerial() const { return serial_; }
    // Orders the body after every body made so far, as if it were made now (a world
    // keeps its bodies, and the shapes under a point, in that order): for a body made
    // ahead of its use. A body in a world keeps its place (one log line).
    void renumber();

    cpBody* cpHandle() const { return body_; }

    // NodeBody: join / leave the scene's world, follow code that moves the node.
    void enteredScene(Node& node) override;
    void exitedScene(Node& node) override;
    void nodeTransformChanged(Node& node) override;

    PhysicsBody() = default; // use the create functions

private:
    friend class PhysicsWorld;
    friend class PhysicsShape;

    void addShape(std::unique_ptr<PhysicsShape> shape);
    // Recomputes mass, centre of gravity and moment from the shapes and hands them to
    // the simulation (needed after every shape or type change).
    void updateMass();
    void applyType();
    // Where a parent node sits in the world, worked out once per step for all the
    // bodies whose nodes share that parent.
    struct ParentFrame {
        const Node* parent = nullptr;
        bool known = false;
        Affine toWorld, toNode;
        float turn = 0.f; // degrees clockwise
    };
    // Called by the world after every step: moves the node to the body. A resting
    // body whose node was moved to it since it fell asleep, under a parent that has
    // not moved since, is skipped.
    void afterStep(ParentFrame& frame);

    cpBody* body_ = nullptr;
    std::vector<std::unique_ptr<PhysicsShape>> shapes_;
    PhysicsWorld* world_ = nullptr;
    Node* node_ = nullptr;
    uint64_t serial_ = 0;
    bool dynamic_ = true;
    bool gravityEnabled_ = true;
    bool syncingNode_ = false; // the node is being moved to the body
    bool restSynced_ = false;  // resting, and the node moved to the body since
    Affine restParent_;        // the parent's place in the world at that sync
    float mass_ = 0.f;
    double moment_ = 0.0;
    Vec2 centroid_;
};

} // namespace eng
