#include "gameplay/Pet.h"

#include "data/GameData.h"
#include "data/LevelManager.h"
#include "data/PetLooks.h"

#include "engine/actions/IntervalActions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMaterial.h"

#include <cstdlib>

namespace {

// The armature every pet is built with before its real look is chosen; its height
// sets the pet's scale at rest.
constexpr const char* kSizingArmature = "PandaAnim";
constexpr const char* kBombArmature = "BombAnim";
constexpr const char* kColorChangerArmature = "ColorAnim";

constexpr eng::PhysicsMaterial kPetMaterial{50.f, 0.f, 0.75f};
// Pre-level booster slot that deals one pet colour fewer.
constexpr int kFewerColorsBooster = 2;

// The highest colour below `colors` that no goal slot in use asks for; the last colour
// when every colour dealt is a goal.
int lastColorNotAGoal(const strMapData& map, int colors) {
    const int slots = map.mapType != 0 ? goalSlotsInUse(map) : 0;
    for (int c = colors - 1; c >= 0; --c) {
        bool goal = false;
        for (int i = 0; i < slots; ++i) {
            goal = goal || map.petColor[i] == c;
        }
        if (!goal) {
            return c;
        }
    }
    return colors - 1;
}

// The last pet id given out; back to 0 when the engine is reset.
int gLastPetId = 0;
bool gPetIdResetRegistered = false;

int nextPetId() {
    if (!gPetIdResetRegistered) {
        gPetIdResetRegistered = true;
        eng::lifecycle::onReset([] {
            gLastPetId = 0;
            gPetIdResetRegistered = false;
        });
    }
    return ++gLastPetId;
}

} // namespace

Pet* Pet::create(eng::Vec2 position, ePetType type) {
    Pet* pet = new Pet();
    pet->init(position, type);
    pet->autorelease();
    return pet;
}

Pet* Pet::createAhead(ePetType type, ePetColor color) {
    Pet* pet = new Pet();
    pet->build(type, LevelManager::getInstance()->getMapData().totalPet, color);
    pet->autorelease();
    return pet;
}

const char* Pet::armatureNameFor(int color) {
    return petlooks::armatureFor(color);
}

int Pet::bodyRadiusFor(int type, int totalPet) {
    int r = (type >= 0 && type < kPetTypeCount) ? PET_BODY_RADIUS[type] : 0;
    if (totalPet >= 60) {
        r = r * 5 / 6;
    } else if (totalPet >= 50) {
        r = r * 9 / 10;
    }
    return r;
}

ePetColor Pet::drawColor() {
    LevelManager* levels = LevelManager::getInstance();
    const strMapData& map = levels->getMapData();
    // A level without a colour count still deals one colour (a draw modulo 0 would
    // be undefined); the fewer-colours booster never takes the last one away, and it
    // takes away the last animal dealt that is not a goal of the level, so a goal
    // animal is always dealt (with no goal among them that is the last animal dealt).
    int colors = petColorsDealt(map);
    int removed = -1;
    if (levels->getItemSelecteds()[kFewerColorsBooster] && colors >= 2) {
        removed = lastColorNotAGoal(map, colors);
        colors -= 1;
    }
    int color = static_cast<int>(lrand48() % colors);
    if (removed >= 0 && color >= removed) {
        color += 1; // the draws skip the animal taken away
    }
    return static_cast<ePetColor>(color);
}

bool Pet::init(eng::Vec2 position, ePetType type) {
    id = nextPetId();
    const ePetColor color = drawColor();
    build(type, LevelManager::getInstance()->getMapData().totalPet, color);
    place(position, color);
    return true;
}

void Pet::build(ePetType type, int totalPet, ePetColor color) {
    BaseObject::init();
    Score = 10;
    chainPrev = nullptr;
    chainNext = nullptr;
    IsExItem = false;
    IsExPet = false;
    IsItem = false;
    petType = type;
    petState = STATE_NORMAL;
    setTag(0); // the pet's place in a chain; 0 while it is in none

    bodyRadius = bodyRadiusFor(type, totalPet);
    radius = (8 * bodyRadius) / 6;

    display = eng::Armature::create(kSizingArmature);
    const float height = display->getContentSize().height;
    if (height > 0.f) {
        baseScale = 2.f * static_cast<float>(bodyRadius) / height;
    } else {
        // Without a sized armature there is nothing to fit to the body.
        eng::logf("Pet", "armature %s has no height; pet drawn unscaled", kSizingArmature);
        baseScale = 1.f;
    }
    display->setScale(baseScale);
    display->setPosition(0.f, 0.f);
    display->setAnchorPoint({0.f, 0.f});
    addChild(display);

    eng::PhysicsBody* circle = eng::PhysicsBody::createCircle(static_cast<float>(bodyRadius),
                                                              kPetMaterial, eng::Vec2{0.f, 0.f});
    setBody(nullptr);
    setBody(circle);
    circle->setDynamic(true);
    body = circle;

    // The idle animation starts now: a pet off the stage is not updated, so it is
    // still at its first frame when placed.
    petColor = color;
    if (knownType()) {
        if (const char* look = lookFor(color)) {
            display->init(look);
        }
        display->getAnimation()->play("normal", -1, -1);
    }
    // A pet waiting to be placed holds no place among the frame's updates; it takes
    // the armature's when placed, in the order a new pet would have.
    display->unscheduleUpdate();
}

void Pet::place(eng::Vec2 position, ePetColor color) {
    if (id == 0) {
        id = nextPetId();
    }
    // The look was chosen, and its idle animation started, when the pet was built; an
    // unknown colour keeps the armature it was built with.
    petColor = color;
    if (knownType() && lookFor(color) == nullptr) {
        eng::logf("Pet", "no armature for pet colour %d; look unchanged", static_cast<int>(color));
    }
    IsEffCircle = true;
    IsBombEffect = false;
    IsEffPar = true;
    if (body != nullptr) {
        body->renumber(); // among the bodies, where a pet made now would be
    }
    setPosition(position);
    display->scheduleUpdate();
    scheduleUpdate();
}

const char* Pet::lookFor(ePetColor color) const {
    switch (petType) {
    case TYPE_NORMAL:
    case TYPE_BIG:
        return armatureNameFor(color);
    case TYPE_BOMB:
        return kBombArmature;
    case TYPE_COLOR:
        return kColorChangerArmature;
    }
    return nullptr;
}

void Pet::setPetColor(ePetColor color) {
    petColor = color;
    if (!knownType()) {
        return;
    }
    const char* look = lookFor(color);
    if (!look) {
        // The armature stays as it is and goes back to its idle animation.
        eng::logf("Pet", "no armature for pet colour %d; look unchanged", static_cast<int>(color));
    }
    if (!display) {
        return;
    }
    if (look) {
        display->init(look);
    }
    display->getAnimation()->play("normal", -1, -1);
}

void Pet::setPetState(ePetState state) {
    if (state == petState) {
        return;
    }
    petState = state;
    if (state == STATE_NORMAL) {
        // Back to idle is also what takes a pet out of the chain.
        chainPrev = nullptr;
        chainNext = nullptr;
    }
    if (!display) {
        return;
    }
    display->stopAllActions();
    switch (state) {
    case STATE_PRESELECTED:
        display->getAnimation()->play("preselected", -1, -1);
        break;
    case STATE_SELECTED:
        display->getAnimation()->play("selected", -1, -1);
        break;
    case STATE_NORMAL:
        display->setScale(baseScale);
        display->getAnimation()->play("normal", -1, -1);
        break;
    }
}

void Pet::FadeIn(float seconds) {
    if (display) {
        display->runAction(eng::FadeIn::create(seconds));
    }
}
