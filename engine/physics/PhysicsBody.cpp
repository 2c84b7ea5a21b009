/*
 * Wraps a Chipmunk body and its shapes and keeps it in step with a scene node. Adding a shape
 * recomputes mass, centroid and moment in updateMass(), which ends in applyType() to pick static,
 * kinematic or dynamic and hand the values to the simulation. Movement flows both ways: a node's
 * transform change sets the body, and afterStep() writes the simulated place back to the node,
 * with syncingNode_ stopping the echo. Angles are clockwise degrees outside and anticlockwise
 * radians inside, so they change sign at this border.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <numbers>

namespace eng {

namespace {

// Shared by all bodies: init() takes the next number, and renumber() gives an unattached body a
// fresh, higher one.
uint64_t nextSerial = 1;

constexpr double kRadPerDeg = std::numbers::pi / 180.0;

// Velocity integration without gravity, for bodies that float.
void velocityWithoutGravity(cpBody* body, cpVect /*gravity*/, cpFloat damping, cpFloat dt) {
    // Only gravity is replaced by zero; damping and applied forces still act on the body.
    cpBodyUpdateVelocity(body, cpvzero, damping, dt);
}

// The first edge (a segment of a static body) the path from `from` to `to` enters.
struct EdgeHit {
    cpShape* shape = nullptr;
    // 1 is the end of the path, so any hit before it replaces this value.
    cpFloat alpha = 1.0;
};

// Called by the query for each shape on the path, in no promised order, so the smallest alpha so
// far is kept in data.
void nearestEdge(cpShape* shape, cpVect /*point*/, cpVect /*normal*/, cpFloat alpha, void* data) {
    auto* hit = static_cast<EdgeHit*>(data);
    const auto* s = static_cast<const PhysicsShape*>(cpShapeGetUserData(shape));
    if (s == nullptr || s->getType() != PhysicsShape::Type::Segment ||
        cpBodyGetType(cpShapeGetBody(shape)) != CP_BODY_TYPE_STATIC) {
        return;
    }
    if (alpha < hit->alpha) {
        hit->alpha = alpha;
        hit->shape = shape;
    }
}

// Position integration; under the world's edge guard a circle whose centre would cross an
// edge's border in this step is stopped where it first touches that edge.
void positionWithEdgeGuard(cpBody* body, cpFloat dt) {
    cpSpace* space = cpBodyGetSpace(body);
    // A body outside any space, or in a world without the guard, moves by the plain integration.
    auto* world = space ? static_cast<PhysicsWorld*>(cpSpaceGetUserData(space)) : nullptr;
    const auto* owner = static_cast<const PhysicsBody*>(cpBodyGetUserData(body));
    if (world == nullptr || !world->hasEdgeGuard() || owner == nullptr) {
        cpBodyUpdatePosition(body, dt);
        return;
    }
    // The step is taken in full first and shortened afterwards, so the body's rotation keeps its
    // normal result.
    const cpVect originBefore = cpBodyGetPosition(body);
    cpBodyUpdatePosition(body, dt);
    const cpVect moved = cpvsub(cpBodyGetPosition(body), originBefore);
    for (const auto& s : owner->getShapes()) {
        if (s->getType() != PhysicsShape::Type::Circle) {
            continue;
        }
        // A circle cannot pass an edge in a step shorter than half its radius without
        // touching it first (the contacts stop it).
        const cpFloat r = s->getRadius();
        // Compares squares to avoid a root: a circle of radius 10 is checked only once the step is
        // at least 5 long.
        if (cpvlengthsq(moved) < 0.25 * r * r) {
            continue;
        }
        const cpVect to = cpBodyLocalToWorld(body, cpv(s->getOffset().x, s->getOffset().y));
        // The path is the body's displacement put behind the circle's end position, so the turn of
        // an off-centre circle within the step is not traced.
        const cpVect from = cpvsub(to, moved);
        EdgeHit crossed;
        // Radius 0 traces the centre alone: merely touching or rolling along an edge is left to
        // the contacts, and only a centre that gets into the border counts.
        cpSpaceSegmentQuery(space, from, to, 0.0, CP_SHAPE_FILTER_ALL, nearestEdge, &crossed);
        if (crossed.shape == nullptr) {
            continue;
        }
        // Back to where the circle first touches the edge, and no more speed into it.
        cpSegmentQueryInfo touch;
        // The second query is as thick as the circle and finds the earlier point where its rim
        // meets the edge. If it reports nothing, the centre's own crossing point is used.
        const cpFloat alpha =
            cpShapeSegmentQuery(crossed.shape, from, to, r, &touch) ? touch.alpha : crossed.alpha;
        // Keeps only the part of the step before the touch: a move of 40 with an alpha of 0.25
        // keeps 10.
        cpBodySetPosition(body, cpvadd(originBefore, cpvmult(moved, alpha)));
        // Without a touch the normal is zero, so the speed below stays unchanged.
        const cpVect n = touch.shape ? touch.normal : cpvzero;
        const cpVect v = cpBodyGetVelocity(body);
        const cpFloat into = cpvdot(v, n);
        // Negative means moving against the normal, into the edge. Only that part is removed:
        // velocity (3, -5) on a floor with normal (0, 1) becomes (3, 0), so the circle slides on.
        if (into < 0.0) {
            cpBodySetVelocity(body, cpvsub(v, cpvmult(n, into)));
        }
        world->countEdgeStop();
        // The body has been moved back, so the paths of its other circles no longer hold; one stop
        // per step is made.
        break;
    }
}

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The simulation aborts on a non-finite value: refuse it with one log line instead.
bool acceptable(Vec2 v, const char* what) {
    if (finite(v)) {
        return true;
    }
    logf("physics", "ignored a non-finite %s", what);
    return false;
}

bool acceptable(float f, const char* what) {
    // The zero is always finite, so the result depends on f alone.
    return acceptable(Vec2{f, 0.f}, what);
}

float sizeOrZero(float v) {
    // Negative, infinite and NaN values all become 0.
    return std::isfinite(v) && v > 0.f ? v : 0.f;
}

// A material the simulation can use: density >= 0 (infinity allowed), restitution
// and friction finite and >= 0. A value out of range becomes 0, with one log line.
PhysicsMaterial sane(const PhysicsMaterial& given) {
    PhysicsMaterial m = given;
    // Infinity passes this test on purpose: updateMass() turns it into a body of infinite mass.
    if (std::isnan(m.density) || m.density < 0.f) {
        m.density = 0.f;
    }
    m.restitution = sizeOrZero(m.restitution);
    m.friction = sizeOrZero(m.friction);
    if (!(m == given)) {
        logf("physics", "material (%g, %g, %g) out of range, used (%g, %g, %g)",
             static_cast<double>(given.density), static_cast<double>(given.restitution),
             static_cast<double>(given.friction), static_cast<double>(m.density),
             static_cast<double>(m.restitution), static_cast<double>(m.friction));
    }
    return m;
}

// False also for a body in no space. Reindexing and waking are not allowed while the space is
// locked during a step.
bool spaceUnlocked(cpBody* body) {
    cpSpace* space = cpBodyGetSpace(body);
    return space != nullptr && !cpSpaceIsLocked(space);
}

} // namespace

PhysicsBody* PhysicsBody::create() {
    return createAutoreleased<PhysicsBody>();
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, Vec2 offset) {
    PhysicsBody* body = create();
    body->addCircle(radius, material, offset);
    return body;
}

PhysicsBody* PhysicsBody::createEdgeSegment(Vec2 a, Vec2 b, const PhysicsMaterial& material,
                                            float borderWidth) {
    // If an end is not finite, addSegment() adds nothing and the caller gets a static body without
    // shapes.
    PhysicsBody* body = create();
    body->setDynamic(false);
    body->addSegment(a, b, material, borderWidth);
    return body;
}

PhysicsBody* PhysicsBody::createEdgeChain(const std::vector<Vec2>& given,
                                          const PhysicsMaterial& material, float borderWidth) {
    PhysicsBody* body = create();
    body->setDynamic(false);
    // Filtered first because addSegment() returns null for a non-finite end, and the loop below
    // uses its result unchecked. The points on either side of one left out are joined directly.
    std::vector<Vec2> points;
    for (Vec2 p : given) {
        if (finite(p)) {
            points.push_back(p);
        }
    }
    if (points.size() != given.size()) {
        logf("physics", "edge chain: left out %zu non-finite points", given.size() - points.size());
    }
    // One point or none makes no segment; the caller still gets a static body, without shapes.
    if (points.size() < 2) {
        return body;
    }
    // Closed means that the last point repeats the first exactly; the neighbours then wrap round
    // the joint.
    const bool closed = points.size() > 2 && points.front() == points.back();
    const size_t n = points.size() - 1; // segments
    for (size_t i = 0; i < n; ++i) {
        PhysicsShape* s = body->addSegment(points[i], points[i + 1], material, borderWidth);
        // Neighbouring end points let a rolling circle pass a joint without catching on it.
        Vec2 prev = i > 0 ? points[i - 1] : (closed ? points[n - 1] : points[i]);
        // For a closed box of five points n is 4, so the last segment (i = 3) takes points[1] as
        // its next neighbour and the first takes points[3] as its previous one. At the end of an
        // open chain the segment's own end point stands in.
        Vec2 next = i + 2 <= n ? points[i + 2] : (closed ? points[1] : points[i + 1]);
        cpSegmentShapeSetNeighbors(s->cpHandle(), cpv(prev.x, prev.y), cpv(next.x, next.y));
    }
    return body;
}

PhysicsBody* PhysicsBody::createEdgeBox(Size size, const PhysicsMaterial& material,
                                        float borderWidth, Vec2 offset) {
    float hw = size.width * 0.5f, hh = size.height * 0.5f;
    // The first corner is given again at the end so that createEdgeChain() sees a closed outline.
    return createEdgeChain({offset + Vec2{-hw, -hh}, offset + Vec2{hw, -hh}, offset + Vec2{hw, hh},
                            offset + Vec2{-hw, hh}, offset + Vec2{-hw, -hh}},
                           material, borderWidth);
}

bool PhysicsBody::init() {
    serial_ = nextSerial++;
    // Starting values only: updateMass() below sets the type, mass and moment through applyType().
    body_ = cpBodyNew(1.0, 1.0);
    // positionWithEdgeGuard() gets from the cpBody back to this object through this pointer.
    cpBodySetUserData(body_, this);
    cpBodySetPositionUpdateFunc(body_, positionWithEdgeGuard);
    updateMass();
    return true;
}

void PhysicsBody::renumber() {
    // The number may only change while the body is in no world; inside one, the call is logged and
    // ignored.
    if (world_) {
        logf("physics", "renumber: the body is in a world; its place stays");
        return;
    }
    serial_ = nextSerial++;
}

PhysicsBody::~PhysicsBody() {
    // A world retains the bodies in it, so only a world that is going away leaves a
    // body here still attached; it detaches them first.
    shapes_.clear();
    // The shapes were made on this cpBody, so it is freed only after they are gone.
    if (body_) {
        cpBodyFree(body_);
    }
}

// Always adds a shape: a bad offset becomes the origin and a bad radius becomes 0. addSegment()
// differs and returns null for a bad end point. The body owns the shape; the returned pointer is
// for access only.
PhysicsShape* PhysicsBody::addCircle(float radius, const PhysicsMaterial& material, Vec2 offset) {
    if (!acceptable(offset, "circle offset")) {
        offset = Vec2::zero();
    }
    if (!acceptable(radius, "circle radius")) {
        radius = 0.f;
    }
    // A circle has one centre, so the offset fills both point arguments.
    auto shape = std::unique_ptr<PhysicsShape>(new PhysicsShape(
        this, PhysicsShape::Type::Circle, offset, offset, sizeOrZero(radius), sane(material)));
    PhysicsShape* raw = shape.get();
    addShape(std::move(shape));
    return raw;
}

PhysicsShape* PhysicsBody::addSegment(Vec2 a, Vec2 b, const PhysicsMaterial& material,
                                      float borderWidth) {
    if (!acceptable(a, "segment end") || !acceptable(b, "segment end")) {
        return nullptr;
    }
    if (!acceptable(borderWidth, "border width")) {
        borderWidth = 0.f;
    }
    auto shape = std::unique_ptr<PhysicsShape>(new PhysicsShape(
        this, PhysicsShape::Type::Segment, a, b, sizeOrZero(borderWidth), sane(material)));
    PhysicsShape* raw = shape.get();
    addShape(std::move(shape));
    return raw;
}

void PhysicsBody::addShape(std::unique_ptr<PhysicsShape> shape) {
    // Read before the move below, which leaves shape empty.
    cpShape* cs = shape->cpHandle();
    shapes_.push_back(std::move(shape));
    updateMass();
    // A body already in a world must register the new shape with the space itself. Chipmunk
    // refuses this during a step, so shapes must not be added from inside one.
    if (world_) {
        cpSpaceAddShape(world_->cpHandle(), cs);
    }
}

// Sums the shapes' masses and mass-weighted centroids, then moves the total moment from the body's
// origin to the common centroid. Two shapes of mass 2 at x = 0 and x = 6 give mass 4 and centroid
// 3; of the 72 that their distance adds at the origin, 4 * 9 = 36 is taken off.
void PhysicsBody::updateMass() {
    mass_ = 0.f;
    moment_ = 0.0;
    bool infinite = false;
    double m = 0.0, mx = 0.0, my = 0.0, momentAtOrigin = 0.0;
    for (const auto& s : shapes_) {
        float sm = s->getMass();
        // Kept out of the sums, where infinity divided by infinity would make the centroid NaN. A
        // single such shape makes the whole body infinitely heavy.
        if (std::isinf(sm)) {
            infinite = true;
            continue;
        }
        Vec2 c = s->getCentroid();
        m += sm;
        mx += sm * c.x;
        my += sm * c.y;
        momentAtOrigin += s->getMoment();
    }
    // Without mass the centroid stays at the body's origin, which also avoids dividing by zero.
    centroid_ = m > 0.0 ? Vec2{static_cast<float>(mx / m), static_cast<float>(my / m)} : Vec2{};
    if (infinite) {
        mass_ = PHYSICS_INFINITY;
        moment_ = PHYSICS_INFINITY;
    } else {
        mass_ = static_cast<float>(m);
        double cogSq = double(centroid_.x) * centroid_.x + double(centroid_.y) * centroid_.y;
        // Rounding can push the difference slightly below zero, which is no valid moment.
        moment_ = std::max(momentAtOrigin - m * cogSq, 0.0);
    }
    applyType();
}

void PhysicsBody::applyType() {
    cpBodyType type = CP_BODY_TYPE_DYNAMIC;
    // Being set non-dynamic wins over infinite mass: such a body is static, and only a dynamic one
    // of infinite weight becomes kinematic.
    if (!dynamic_) {
        type = CP_BODY_TYPE_STATIC;
    } else if (std::isinf(mass_)) {
        type = CP_BODY_TYPE_KINEMATIC;
    }
    cpSpace* space = cpBodyGetSpace(body_);
    if (space && cpSpaceIsLocked(space)) {
        return; // never called from inside a step
    }
    // The type goes first, because Chipmunk accepts a mass only for a dynamic body and resets it
    // when a body becomes dynamic.
    cpBodySetType(body_, type);
    if (type == CP_BODY_TYPE_DYNAMIC) {
        // The simulation needs a positive mass and moment; a body without weight
        // (no shapes, or zero density) moves as if it weighed one unit.
        double m = mass_ > 0.f ? mass_ : 1.0;
        double i = moment_ > 0.0 ? moment_ : 1.0;
        cpBodySetMass(body_, m);
        cpBodySetMoment(body_, i);
        cpBodySetCenterOfGravity(body_, cpv(centroid_.x, centroid_.y));
    }
    cpBodySetVelocityUpdateFunc(body_,
                                gravityEnabled_ ? cpBodyUpdateVelocity : velocityWithoutGravity);
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic_ == dynamic) {
        return;
    }
    dynamic_ = dynamic;
    applyType();
}

void PhysicsBody::setGravityEnable(bool enable) {
    // Remembered as well as applied, since applyType() installs the velocity function again
    // whenever mass or type changes.
    gravityEnabled_ = enable;
    cpBodySetVelocityUpdateFunc(body_, enable ? cpBodyUpdateVelocity : velocityWithoutGravity);
}

void PhysicsBody::applyForce(Vec2 force) {
    // Static and kinematic bodies do not respond to forces, so the call has no effect on them.
    if (!acceptable(force, "force") || cpBodyGetType(body_) != CP_BODY_TYPE_DYNAMIC) {
        return;
    }
    // The force acts at the centre of gravity, so it adds no torque.
    cpBodySetForce(body_, cpvadd(cpBodyGetForce(body_), cpv(force.x, force.y)));
}

void PhysicsBody::resetForces() {
    if (cpBodyGetType(body_) != CP_BODY_TYPE_DYNAMIC) {
        return;
    }
    cpVect f = cpBodyGetForce(body_);
    // Writing a force wakes a sleeping body, so nothing is written when there is nothing to clear.
    if (f.x != 0.0 || f.y != 0.0 || cpBodyGetTorque(body_) != 0.0) {
        cpBodySetForce(body_, cpvzero);
        cpBodySetTorque(body_, 0.0);
    }
}

Vec2 PhysicsBody::getForce() const {
    cpVect f = cpBodyGetForce(body_);
    return {static_cast<float>(f.x), static_cast<float>(f.y)};
}

void PhysicsBody::setVelocity(Vec2 velocity) {
    // A static body takes no velocity; a kinematic one does, and moves by it.
    if (!acceptable(velocity, "velocity") || cpBodyGetType(body_) == CP_BODY_TYPE_STATIC) {
        return;
    }
    cpBodySetVelocity(body_, cpv(velocity.x, velocity.y));
}

Vec2 PhysicsBody::getVelocity() const {
    cpVect v = cpBodyGetVelocity(body_);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

void PhysicsBody::setAngularVelocity(float degreesPerSecond) {
    if (!acceptable(degreesPerSecond, "angular velocity") ||
        cpBodyGetType(body_) == CP_BODY_TYPE_STATIC) {
        return;
    }
    // 90 degrees a second clockwise becomes about -1.571 radians a second.
    cpBodySetAngularVelocity(body_, -degreesPerSecond * kRadPerDeg);
}

float PhysicsBody::getAngularVelocity() const {
    return static_cast<float>(-cpBodyGetAngularVelocity(body_) / kRadPerDeg);
}

void PhysicsBody::setPosition(Vec2 position) {
    if (!acceptable(position, "position")) {
        return;
    }
    cpVect p = cpBodyGetPosition(body_);
    if (p.x == position.x && p.y == position.y) {
        return; // unchanged: do not wake a resting body
    }
    cpBodySetPosition(body_, cpv(position.x, position.y));
    // Inside a step the space is locked, so only the position is set and the reindexing is left
    // out.
    if (spaceUnlocked(body_)) {
        // Keep point queries exact before the next step, and wake what rests on a
        // static body that was moved.
        cpSpaceReindexShapesForBody(cpBodyGetSpace(body_), body_);
        if (cpBodyGetType(body_) == CP_BODY_TYPE_STATIC) {
            cpBodyActivateStatic(body_, nullptr);
        }
    }
}

Vec2 PhysicsBody::getPosition() const {
    cpVect p = cpBodyGetPosition(body_);
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

void PhysicsBody::setRotation(float degrees) {
    if (!acceptable(degrees, "rotation")) {
        return;
    }
    double angle = -degrees * kRadPerDeg;
    // The same degrees give the same double here, so setting an unchanged rotation is recognised
    // exactly and does not wake the body.
    if (cpBodyGetAngle(body_) == angle) {
        return;
    }
    cpBodySetAngle(body_, angle);
    if (spaceUnlocked(body_)) {
        cpSpaceReindexShapesForBody(cpBodyGetSpace(body_), body_);
        if (cpBodyGetType(body_) == CP_BODY_TYPE_STATIC) {
            cpBodyActivateStatic(body_, nullptr);
        }
    }
}

float PhysicsBody::getRotation() const {
    return static_cast<float>(-cpBodyGetAngle(body_) / kRadPerDeg);
}

bool PhysicsBody::isResting() const {
    return cpBodyGetType(body_) == CP_BODY_TYPE_DYNAMIC && cpBodyIsSleeping(body_);
}

namespace {

// Scene-space placement of a node: its position through its parents' transforms,
// and its rotation plus the turn of its parents (clockwise degrees).
Vec2 scenePosition(const Node& node) {
    const Node* parent = node.getParent();
    // A node's position is given in its parent's space, so the parent's transform converts it; for
    // a root it already is the scene position.
    return parent ? parent->convertToWorldSpace(node.getPosition()) : node.getPosition();
}

float parentTurn(const Node& node) {
    const Node* parent = node.getParent();
    if (!parent) {
        return 0.f;
    }
    Affine t = parent->nodeToWorldTransform();
    // The sign of b is flipped to get a clockwise angle: a = 0 with b = -1 gives 90 degrees.
    return static_cast<float>(std::atan2(-t.b, t.a) / kRadPerDeg);
}

PhysicsWorld* worldOfScene(Node& node) {
    Node* root = &node;
    // Climbs to the top of the tree. Unless the root is a PhysicsScene the result is null, and
    // enteredScene() leaves the body out of any world.
    while (root->getParent()) {
        root = root->getParent();
    }
    auto* scene = dynamic_cast<PhysicsScene*>(root);
    return scene ? scene->getPhysicsWorld() : nullptr;
}

} // namespace

void PhysicsBody::enteredScene(Node& node) {
    node_ = &node;
    // Placed before it joins the world, so the body does not appear at an old position first.
    nodeTransformChanged(node);
    if (PhysicsWorld* world = worldOfScene(node)) {
        world->addBody(this);
    }
}

void PhysicsBody::exitedScene(Node& node) {
    // Another node may have taken the body over since; its link is then kept, though the body
    // still leaves the world.
    if (node_ == &node) {
        node_ = nullptr;
    }
    removeFromWorld();
}

void PhysicsBody::nodeTransformChanged(Node& node) {
    // Set while afterStep() writes to the node. Without this test the node's change would come
    // back here and overwrite the body's double values with rounded floats.
    if (syncingNode_) {
        return;
    }
    setPosition(scenePosition(node));
    setRotation(node.getRotation() + parentTurn(node));
}

// Writes the simulated place into the node, converted to its parent's space. The frame caches the
// last parent's transforms, so consecutive bodies under one parent compute them once. The cache
// does not notice a parent that moves, so the caller must clear frame.known before such a change
// matters.
void PhysicsBody::afterStep(ParentFrame& frame) {
    // Resting bodies are synced once more: a body can fall asleep in the step that
    // last moved it.
    if (!node_ || cpBodyGetType(body_) == CP_BODY_TYPE_STATIC) {
        return;
    }
    const Node* parent = node_->getParent();
    // known tells an unused frame from one cached for a node without a parent, where the pointer
    // is null as well.
    if (!frame.known || frame.parent != parent) {
        frame.parent = parent;
        frame.known = true;
        frame.toWorld = parent ? parent->nodeToWorldTransform() : Affine::identity();
        frame.toNode = frame.toWorld.inverted();
        frame.turn =
            parent ? static_cast<float>(std::atan2(-frame.toWorld.b, frame.toWorld.a) / kRadPerDeg)
                   : 0.f;
    }
    const Affine& w = frame.toWorld;
    const bool resting = isResting();
    // A sleeping body is skipped only after one sync at rest and while its parent's transform is
    // unchanged. If the parent moves, the node's local place is worked out again so that it stays
    // on the body.
    if (resting && restSynced_ && w.a == restParent_.a && w.b == restParent_.b &&
        w.c == restParent_.c && w.d == restParent_.d && w.tx == restParent_.tx &&
        w.ty == restParent_.ty) {
        return;
    }
    restSynced_ = resting;
    restParent_ = w;
    Vec2 p = getPosition();
    Vec2 local = parent ? frame.toNode.apply(p) : p;
    // The parent's turn is taken off: a body at 50 degrees under a parent turned by 20 gives the
    // node 30.
    float rotation = getRotation() - frame.turn;
    // An unchanged node is left alone, which spares it a needless transform change.
    if (local == node_->getPosition() && rotation == node_->getRotation()) {
        return;
    }
    // Covers both setters, since each may report a transform change back to this body.
    syncingNode_ = true;
    node_->setPosition(local);
    node_->setRotation(rotation);
    syncingNode_ = false;
}

void PhysicsBody::removeFromWorld() {
    if (world_) {
        // The world retains its bodies, so this may drop the last reference; nothing may use the
        // object after it.
        world_->removeBody(this);
    }
}

} // namespace eng
