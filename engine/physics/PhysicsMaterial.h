#pragma once
// Surface and mass properties of a physics shape.
//
// Units: lengths in design units, time in seconds. Density is mass per square design
// unit, so a circle of radius r and density d weighs d * pi * r^2.

#include <limits>

namespace eng {

// A density (or mass) too large to move: a dynamic body with it does not react to
// gravity, forces or collisions (it only moves by the velocity code gives it).
inline constexpr float PHYSICS_INFINITY = std::numeric_limits<float>::infinity();

struct PhysicsMaterial {
    float density = 0.1f;
    // Bounciness 0..1; a contact uses the product of both shapes' values.
    float restitution = 0.5f;
    // Coulomb friction; a contact uses the product of both shapes' values.
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
    constexpr bool operator==(const PhysicsMaterial&) const = default;
};

// The default material: density 0.1, restitution 0.5, friction 0.5.
inline constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT{};

} // namespace eng
