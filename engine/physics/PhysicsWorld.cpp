#include "engine/physics/PhysicsWorld.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsMemory.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool bySerial(const PhysicsBody* a, const PhysicsBody* b) {
    return a->getSerial() < b->getSerial();
}

void collectShape(cpShape* shape, cpVect /*point*/, cpFloat /*distance*/, cpVect /*gradient*/,
                  void* data) {
    auto* out = static_cast<std::vector<PhysicsShape*>*>(data);
    if (auto* s = static_cast<PhysicsShape*>(cpShapeGetUserData(shape))) {
        out->push_back(s);
    }
}

// Where a shape stands in queryPoint's order: its body's serial, then its place among
// the body's shapes.
std::pair<uint64_t, size_t> queryOrder(const PhysicsShape* s) {
    const auto& shapes = s->getBody()->getShapes();
    size_t index = 0;
    while (index < shapes.size() && shapes[index].get() != s) {
        ++index;
    }
    return {s->getBody()->getSerial(), index};
}

void keepFirstShape(cpShape* shape, cpVect /*point*/, cpFloat /*distance*/, cpVect /*gradient*/,
                    void* data) {
    auto* first = static_cast<PhysicsShape**>(data);
    if (auto* s = static_cast<PhysicsShape*>(cpShapeGetUserData(shape))) {
        if (*first == nullptr || queryOrder(s) < queryOrder(*first)) {
            *first = s;
        }
    }
}

// A pile's first steps, as measured on drops of 48 to 68 pets: about one library buffer
// per eight bodies, and a few tables and lists of each size from 2 to 16 KiB, grown on the
// way.
constexpr int kBodiesPerBuffer = 8;
struct PileBlocks {
    std::size_t size, count;
};
constexpr PileBlocks kPileTables[] = {{2048, 4}, {4096, 4}, {8192, 4}, {16384, 2}};

} // namespace

PhysicsWorld::PhysicsWorld() {
    space_ = cpSpaceNew();
    cpSpaceSetUserData(space_, this);
    cpSpaceSetIterations(space_, kIterations);
    cpSpaceSetCollisionSlop(space_, kCollisionSlop);
    cpSpaceSetSleepTimeThreshold(space_, kRestTime);
    cpSpaceSetIdleSpeedThreshold(space_, kRestSpeed);
}

PhysicsWorld::~PhysicsWorld() {
    removeAllBodies();
    cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        logf("physics", "ignored a non-finite gravity");
        return;
    }
    cpSpaceSetGravity(space_, cpv(gravity.x, gravity.y));
    // Resting bodies must feel a new pull.
    for (PhysicsBody* b : bodies_) {
        cpBodyActivate(b->cpHandle());
    }
}

Vec2 PhysicsWorld::getGravity() const {
    cpVect g = cpSpaceGetGravity(space_);
    return {static_cast<float>(g.x), static_cast<float>(g.y)};
}

void PhysicsWorld::step(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) {
        return;
    }
    accumulator_ += dt;
    // A frame of exactly 1/60 s must run one step despite float rounding.
    constexpr float kTolerance = kStep * 1e-3f;
    int ran = 0;
    while (accumulator_ + kTolerance >= kStep) {
        accumulator_ = std::max(accumulator_ - kStep, 0.f);
        stepOnce();
        if (++ran == kMaxStepsPerCall) {
            accumulator_ = 0.f;
            break;
        }
    }
}

void PhysicsWorld::stepOnce() {
    cpSpaceStep(space_, kStep);
    ++steps_;
    // Syncing a node may run game code; work on a retained snapshot (its storage
    // kept for the next step; a step from inside a sync makes its own).
    std::vector<RefPtr<PhysicsBody>> snapshot;
    snapshot.swap(snapshot_);
    if (snapshot.capacity() < bodies_.size()) {
        snapshot.reserve(bodies_.capacity()); // grows as the body list does, not body by body
    }
    snapshot.assign(bodies_.begin(), bodies_.end());
    for (const auto& b : snapshot) {
        b->resetForces();
    }
    PhysicsBody::ParentFrame frame;
    for (const auto& b : snapshot) {
        if (b->getWorld() == this) {
            b->afterStep(frame);
        }
    }
    snapshot.clear();
    if (snapshot.capacity() > snapshot_.capacity()) {
        snapshot_.swap(snapshot);
    }
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body || body->world_ == this) {
        return;
    }
    body->retain();
    if (body->world_) {
        body->world_->removeBody(body);
    }
    body->world_ = this;
    body->restSynced_ = false; // a node that joins is moved to its body at the next step
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), body, bySerial);
    bodies_.insert(it, body);
    cpBody* cb = body->cpHandle();
    cpSpaceAddBody(space_, cb);
    for (const auto& s : body->getShapes()) {
        cpSpaceAddShape(space_, s->cpHandle());
    }
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->world_ != this) {
        return;
    }
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), body, bySerial);
    if (it != bodies_.end() && *it == body) {
        bodies_.erase(it);
    }
    cpBody* cb = body->cpHandle();
    // Wake what touches the body, so a pile settles anew when a piece goes away.
    if (cpBodyGetType(cb) == CP_BODY_TYPE_STATIC) {
        cpBodyActivateStatic(cb, nullptr);
    } else {
        cpBodyActivate(cb);
    }
    for (const auto& s : body->getShapes()) {
        cpSpaceRemoveShape(space_, s->cpHandle());
    }
    cpSpaceRemoveBody(space_, cb);
    body->world_ = nullptr;
    body->release();
}

void PhysicsWorld::removeAllBodies() {
    while (!bodies_.empty()) {
        removeBody(bodies_.back());
    }
}

bool PhysicsWorld::prepareForPile(int bodies) {
    const std::size_t buffers =
        static_cast<std::size_t>(std::max(bodies, 0) / kBodiesPerBuffer) + 1;
    if (physicsMemoryReserve(CP_BUFFER_BYTES, buffers, 1) > 0) {
        return true;
    }
    for (const PileBlocks& tables : kPileTables) {
        if (physicsMemoryReserve(tables.size, tables.count, 1) > 0) {
            return true;
        }
    }
    return false;
}

std::vector<PhysicsShape*> PhysicsWorld::queryPoint(Vec2 point) const {
    std::vector<PhysicsShape*> hits;
    cpSpacePointQuery(space_, cpv(point.x, point.y), 0.0, CP_SHAPE_FILTER_ALL, collectShape, &hits);
    std::sort(hits.begin(), hits.end(),
              [](PhysicsShape* a, PhysicsShape* b) { return queryOrder(a) < queryOrder(b); });
    return hits;
}

PhysicsShape* PhysicsWorld::getShapeAt(Vec2 point) const {
    // The first of queryPoint's order, found without a list (a finger asks every move).
    PhysicsShape* first = nullptr;
    cpSpacePointQuery(space_, cpv(point.x, point.y), 0.0, CP_SHAPE_FILTER_ALL, keepFirstShape,
                      &first);
    return first;
}

} // namespace eng
