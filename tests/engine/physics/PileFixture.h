#pragma once
// The playfield's funnel container and a deterministic pile of circles, shared by the
// physics tests, the physics benchmark and the pile sample.

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <vector>

namespace pile {

inline constexpr float kWidth = 1536.f;
inline constexpr float kHeight = 2048.f;
inline constexpr float kFloorY = 250.f;
inline constexpr eng::Vec2 kGravity{0.f, -2400.f};
// The pets' material: heavy, no bounce, grippy.
inline constexpr eng::PhysicsMaterial kPetMaterial{50.f, 0.f, 0.75f};

// The shallow funnel floor the pieces roll to the middle on.
inline std::vector<eng::Vec2> floorPoints(float w = kWidth) {
    return {{0.f, 450.f}, {330.f, 310.f}, {w / 2.f, kFloorY}, {1200.f, 310.f}, {w, 450.f}};
}

// Floor chain (border 1, default material) and the box (four segments, border 2,
// infinite density, no bounce), reaching half a screen above the top edge.
inline eng::PhysicsBody* createFloor(float w = kWidth) {
    return eng::PhysicsBody::createEdgeChain(floorPoints(w), eng::PHYSICSBODY_MATERIAL_DEFAULT,
                                             1.f);
}

inline eng::PhysicsBody* createBox(float w = kWidth, float h = kHeight) {
    const eng::PhysicsMaterial wall{eng::PHYSICS_INFINITY, 0.f, 0.5f};
    auto* box = eng::PhysicsBody::create();
    box->setDynamic(false);
    const eng::Vec2 top0{0.f, 1.5f * h}, bottom0{0.f, kFloorY}, bottom1{w, kFloorY},
        top1{w, 1.5f * h};
    box->addSegment(top0, bottom0, wall, 2.f);
    box->addSegment(bottom0, bottom1, wall, 2.f);
    box->addSegment(bottom1, top1, wall, 2.f);
    box->addSegment(top1, top0, wall, 2.f);
    return box;
}

// Radius of piece i: 75..140, spread evenly and deterministically.
inline float radiusOf(int i) {
    return 75.f + static_cast<float>((i * 37) % 66);
}

// Where piece i is dropped: the playfield's drop band, 0..199 units above the top edge,
// x from 100 to w - 301, from a fixed-seed generator.
struct DropPoints {
    uint64_t state = 0x5DEECE66Dull;
    uint32_t next() {
        state = (state * 0x5DEECE66Dull + 0xB) & ((1ull << 48) - 1);
        return static_cast<uint32_t>(state >> 17);
    }
    eng::Vec2 point(float w = kWidth, float h = kHeight) {
        uint32_t a = next(), b = next();
        return {100.f + static_cast<float>(a % static_cast<uint32_t>(w - 400.f)),
                h + static_cast<float>(b % 200u)};
    }
};

// Height of the floor chain at x (the top of the funnel's surface).
inline float floorHeightAt(float x, float w = kWidth) {
    auto pts = floorPoints(w);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        if (x >= pts[i].x && x <= pts[i + 1].x) {
            float t = (x - pts[i].x) / (pts[i + 1].x - pts[i].x);
            return pts[i].y + t * (pts[i + 1].y - pts[i].y);
        }
    }
    return kFloorY;
}

} // namespace pile
