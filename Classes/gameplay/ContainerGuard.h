#pragma once
// The container's last line: a pet found outside it is put back.
//
// The container (the playfield builds it) is a funnel floor through floorPoints()
// inside a box from the floor's lowest height to half a screen above the top edge.
// The physics keeps the pets in it (see the gameplay scene's speed limit); should one
// still be found beyond a wall, under the floor or above the box, it goes back in above
// the screen, over the place it left, standing still, and falls in like a new pet, so
// the level never loses a pet. One log line says so. Pets on their way out of the game
// (destroyed) and pets held still by code (a static body) are left alone.

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <array>

class GameplayLayer;

class ContainerGuard : public eng::Node {
public:
    // The floor's lowest height, the bottom of the box.
    static constexpr float kFloorY = 250.f;
    // The box's height over the floor's lowest height, in screen heights.
    static constexpr float kBoxTopShare = 1.5f;

    // The funnel floor of a field `width` wide, left to right.
    static std::array<eng::Vec2, 5> floorPoints(float width);
    // The floor's height at x (the nearest end beyond the field).
    static float floorHeightAt(float x, float width);
    // True when a centre at `at` lies inside the container of a `field`-sized field.
    static bool holds(eng::Vec2 at, eng::Size field);

    // `field` is the playfield whose pets are watched (not retained: the guard is its
    // child).
    static ContainerGuard* create(GameplayLayer* field);
    using eng::Node::init;
    bool init(GameplayLayer* field);

    // Puts back every pet outside the container; the number put back.
    int keepPetsIn();
    void update(float dt) override;

    std::string typeName() const override { return "ContainerGuard"; }

private:
    GameplayLayer* field = nullptr;
};
