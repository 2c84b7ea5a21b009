/*
 * Builds one Chipmunk circle or segment on a body and works out its mass figures from the stored,
 * body-local geometry. Area feeds mass, which feeds the moment, recomputed on every call. Only the
 * point test takes world coordinates.
 */
#include "engine/physics/PhysicsShape.h"

#include "engine/physics/PhysicsBody.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

namespace eng {

PhysicsShape::PhysicsShape(PhysicsBody* body, Type type, Vec2 a, Vec2 b, float radius,
                           const PhysicsMaterial& material)
    : body_(body), type_(type), a_(a), b_(b), radius_(radius), material_(material) {
    cpBody* cb = body->cpHandle();
    if (type == Type::Circle) {
        shape_ = cpCircleShapeNew(cb, radius, cpv(a.x, a.y));
    } else {
        shape_ = cpSegmentShapeNew(cb, cpv(a.x, a.y), cpv(b.x, b.y), radius);
    }
    cpShapeSetElasticity(shape_, material.restitution);
    cpShapeSetFriction(shape_, material.friction);
    cpShapeSetUserData(shape_, this);
}

PhysicsShape::~PhysicsShape() {
    cpShapeFree(shape_);
}

float PhysicsShape::getArea() const {
    if (type_ == Type::Circle) {
        return static_cast<float>(cpAreaForCircle(0.0, radius_));
    }
    return static_cast<float>(cpAreaForSegment(cpv(a_.x, a_.y), cpv(b_.x, b_.y), radius_));
}

float PhysicsShape::getMass() const {
    float area = getArea();
    // Infinity times a zero area would be NaN, so a shape without area weighs 0 even at infinite
    // density.
    if (std::isinf(material_.density)) {
        return area > 0.f ? PHYSICS_INFINITY : 0.f;
    }
    return material_.density * area;
}

double PhysicsShape::getMoment() const {
    double m = getMass();
    if (!std::isfinite(m) || m <= 0.0) {
        return 0.0;
    }
    // About the body's origin, not the shape's centre: mass 2, radius 3, offset (4, 0) gives 2 *
    // (4.5 + 16) = 41.
    if (type_ == Type::Circle) {
        return cpMomentForCircle(m, 0.0, radius_, cpv(a_.x, a_.y));
    }
    return cpMomentForSegment(m, cpv(a_.x, a_.y), cpv(b_.x, b_.y), radius_);
}

Vec2 PhysicsShape::getCentroid() const {
    if (type_ == Type::Circle) {
        return a_;
    }
    return (a_ + b_) * 0.5f;
}

bool PhysicsShape::containsPoint(Vec2 worldPoint) const {
    // The query reads the shape's cached world coordinates, which are stale if the body moved
    // since they were computed.
    cpShapeCacheBB(shape_);
    cpPointQueryInfo info;
    cpFloat d = cpShapePointQuery(shape_, cpv(worldPoint.x, worldPoint.y), &info);
    return d <= 0.0;
}

} // namespace eng
