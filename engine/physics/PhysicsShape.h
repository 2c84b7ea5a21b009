#pragma once
// One collision shape of a physics body: a circle or a segment with a border width.
// Shapes belong to their body and live as long as it does.

#include "engine/base/Geometry.h"
#include "engine/physics/PhysicsMaterial.h"

#include <cstdint>

struct cpShape;

namespace eng {

class PhysicsBody;

class PhysicsShape {
public:
    enum class Type { Circle, Segment };

    PhysicsShape(const PhysicsShape&) = delete;
    PhysicsShape& operator=(const PhysicsShape&) = delete;
    ~PhysicsShape();

    Type getType() const { return type_; }
    PhysicsBody* getBody() const { return body_; }
    const PhysicsMaterial& getMaterial() const { return material_; }

    // Circle: radius and centre offset in body space.
    float getRadius() const { return radius_; }
    Vec2 getOffset() const { return a_; }
    // Segment: end points in body space; the border width is the segment's radius
    // (the shape is the set of points within that distance of the segment).
    Vec2 getPointA() const { return a_; }
    Vec2 getPointB() const { return b_; }
    float getBorderWidth() const { return radius_; }

    // Area in square design units, mass = density * area (PHYSICS_INFINITY for an
    // infinite density), moment of inertia about the body origin.
    float getArea() const;
    float getMass() const;
    double getMoment() const;
    // Mass-weighted centre in body space.
    Vec2 getCentroid() const;

    // True when the world point lies inside the shape (on a segment: within its
    // border width).
    bool containsPoint(Vec2 worldPoint) const;

    cpShape* cpHandle() const { return shape_; }

private:
    friend class PhysicsBody;
    PhysicsShape(PhysicsBody* body, Type type, Vec2 a, Vec2 b, float radius,
                 const PhysicsMaterial& material);

    PhysicsBody* body_;
    Type type_;
    Vec2 a_;
    Vec2 b_;
    float radius_;
    PhysicsMaterial material_;
    cpShape* shape_ = nullptr;
};

} // namespace eng
