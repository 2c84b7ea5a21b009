#pragma once
// The rigid-body world of a physics scene.
//
// Units: design units (scene space, y up) and seconds. The world advances in fixed
// steps of 1/60 s: step(dt) adds dt to an accumulator and runs as many whole steps as
// it holds (at most kMaxStepsPerCall, the rest is dropped so a long frame cannot
// snowball). After every step each body's forces are cleared and every moving body's
// node is set to the body's position and rotation.
//
// The solver is tuned for piles of round pieces: a settled pile goes to rest (bodies
// below kRestSpeed for kRestTime seconds sleep) and wakes as soon as something touches
// it, is moved by code or is taken away.
//
// Edge guard: collisions are tested between steps, so a circle that moves farther in one
// step than its radius can pass a thin edge (a segment of a static body) without ever
// touching it. With the guard on, a circle whose centre would cross an edge's border
// within a step stops where it first touches the edge instead, and the part of its
// velocity that went into the edge is taken away. A step that crosses no edge is left
// exactly as it is.

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/PhysicsStepper.h"

#include <cstdint>
#include <vector>

struct cpSpace;

namespace eng {

class PhysicsWorld : public PhysicsStepper {
public:
    static constexpr float kStep = 1.f / 60.f;
    static constexpr int kMaxStepsPerCall = 4;
    static constexpr int kIterations = 20;
    // Allowed overlap between touching shapes, in design units.
    static constexpr float kCollisionSlop = 0.5f;
    // Bodies slower than this (units per second) for kRestTime seconds go to rest.
    static constexpr float kRestSpeed = 4.f;
    static constexpr float kRestTime = 0.5f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(Vec2 gravity);
    Vec2 getGravity() const;

    // The edge guard (see above); off by default.
    void setEdgeGuard(bool on) { edgeGuard_ = on; }
    bool hasEdgeGuard() const { return edgeGuard_; }
    // Times the guard stopped a circle at an edge, so far; a body's position step
    // counts them.
    uint64_t getEdgeStops() const { return edgeStops_; }
    void countEdgeStop() { ++edgeStops_; }

    // Runs whole fixed steps for dt seconds of frame time (see above).
    void step(float dt) override;
    // Runs exactly one fixed step.
    void stepOnce();
    // Fixed steps run so far.
    uint64_t getStepCount() const { return steps_; }

    // Adds a body (retaining it); a body in another world moves here. Adding a body
    // twice does nothing.
    void addBody(PhysicsBody* body);
    // Takes the body out (releasing it); a body of another world is left alone.
    void removeBody(PhysicsBody* body);
    void removeAllBodies();
    // Every body in the world, in creation order of the bodies.
    const std::vector<PhysicsBody*>& getAllBodies() const { return bodies_; }

    // The shapes that contain the scene-space point, ordered by the creation order of
    // their bodies, then by the order the shapes were added to their body. A segment
    // contains the points closer to it than its border width.
    std::vector<PhysicsShape*> queryPoint(Vec2 point) const;
    // The first shape of queryPoint(point), or nullptr.
    PhysicsShape* getShapeAt(Vec2 point) const;

    // Memory made ready ahead for `bodies` bodies that will join at once, piled on one
    // another as a level's drop piles them. Their first steps take the library's buffers
    // (arbiters, contacts, hash bins) and its larger tables, which then come from blocks
    // made beforehand instead of fresh memory in that step. One block per call, so that
    // the caller spreads the work over frames; true while some is left to make. What the
    // world does is unchanged.
    bool prepareForPile(int bodies);

    cpSpace* cpHandle() const { return space_; }

private:
    cpSpace* space_ = nullptr;
    std::vector<PhysicsBody*> bodies_; // retained, sorted by serial
    float accumulator_ = 0.f;
    bool edgeGuard_ = false;
    uint64_t edgeStops_ = 0;
    std::vector<RefPtr<PhysicsBody>> snapshot_; // storage of stepOnce's snapshot
    uint64_t steps_ = 0;
};

} // namespace eng
