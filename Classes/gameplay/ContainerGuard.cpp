/*
 * Checks on every update that the playfield's moving pets are inside the container and lifts
 * strays back above the screen. The container is the area between the side edges, over a floor of
 * four straight slopes and under a fixed ceiling. holds() decides from a pet's centre alone, and
 * the place a pet is put back to is chosen so that the next check normally accepts it.
 */
#include "gameplay/ContainerGuard.h"

#include "gameplay/GameplayLayer.h"
#include "gameplay/Pet.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kTag = "ContainerGuard";
} // namespace

std::array<eng::Vec2, 5> ContainerGuard::floorPoints(float width) {
    return {
        {{0.f, 450.f}, {330.f, 310.f}, {width / 2.f, kFloorY}, {1200.f, 310.f}, {width, 450.f}}};
}

// Finds the slope that spans x and interpolates along it: x = 165 lies halfway between (0, 450)
// and (330, 310), so the height is 380. The points must run from left to right for the first match
// to be the right one.
float ContainerGuard::floorHeightAt(float x, float width) {
    const std::array<eng::Vec2, 5> points = floorPoints(width);
    if (x <= points.front().x) {
        return points.front().y;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const eng::Vec2 a = points[i - 1], b = points[i];
        if (x <= b.x) {
            const float t = b.x > a.x ? (x - a.x) / (b.x - a.x) : 1.f;
            return a.y + t * (b.y - a.y);
        }
    }
    return points.back().y;
}

// The ceiling is measured from y = 0: a field 2048 high holds centres up to 3072.
bool ContainerGuard::holds(eng::Vec2 at, eng::Size size) {
    // NaN fails every comparison, so a lost position never counts as held.
    return at.x >= 0.f && at.x <= size.width && at.y <= kBoxTopShare * size.height &&
           at.y >= floorHeightAt(at.x, size.width);
}

ContainerGuard* ContainerGuard::create(GameplayLayer* field) {
    return eng::createAutoreleased<ContainerGuard>(field);
}

bool ContainerGuard::init(GameplayLayer* owner) {
    if (!eng::Node::init()) {
        return false;
    }
    field = owner;
    scheduleUpdate();
    return true;
}

int ContainerGuard::keepPetsIn() {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    int putBack = 0;
    for (const eng::RefPtr<Pet>& ref : field->getPets()) {
        Pet* pet = ref.get();
        // The null checks come first because the later tests call through the pet and its body.
        if (pet == nullptr || pet->getIsDelete() || pet->getBody() == nullptr ||
            !pet->getBody()->isDynamic()) {
            continue;
        }
        const eng::Vec2 at = pet->getPosition();
        if (holds(at, size)) {
            continue;
        }
        const float r = static_cast<float>(pet->getBodyRadius());
        // Keeps the whole pet between the walls: with radius 60 in a field 1536 wide, x = -40
        // becomes 60 and x = 1600 becomes 1476. A NaN or infinite x has no place to return to, so
        // the middle is used.
        const float x =
            std::isfinite(at.x) ? std::clamp(at.x, r, size.width - r) : size.width / 2.f;
        // The height never depends on the old y, so a lost y is repaired too. One radius above the
        // top edge is out of sight, yet under the ceiling while the radius is below half the
        // field's height.
        const eng::Vec2 back{x, size.height + r};
        eng::logf(kTag, "pet %d was out of the container at (%.0f, %.0f); put back at (%.0f, %.0f)",
                  pet->getId(), static_cast<double>(at.x), static_cast<double>(at.y),
                  static_cast<double>(back.x), static_cast<double>(back.y));
        pet->setPosition(back);
        // Without this the pet would keep the speed that took it out and could leave again from
        // its new place.
        pet->getBody()->setVelocity({0.f, 0.f});
        pet->getBody()->setAngularVelocity(0.f);
        ++putBack;
    }
    return putBack;
}

void ContainerGuard::update(float /*dt*/) {
    keepPetsIn();
}
