#pragma once
// One round piece on the playfield: an animal of one of six colours, a big animal,
// a bomb or a colour changer. It carries a dynamic circle body, so it falls, rolls
// and piles up in the funnel, and an armature that draws it and plays its state
// animations. A pet is passive: the playfield sets its state, flags and score and
// polls its delete mark once per tick.

#include "data/PetLooks.h"
#include "gameplay/BaseObject.h"

#include "engine/base/Geometry.h"

#include <cstdint>
#include <vector>

// The animal a normal or big pet shows; also the goal colours of a level.
enum ePetColor : std::int32_t {
    COLOR_PIG = 0,
    COLOR_PANDA = 1,
    COLOR_DOG = 2,
    COLOR_SQUIRREL = 3,
    COLOR_PENGUIN = 4,
    COLOR_FROG = 5,
};
inline constexpr int kPetColorCount = petlooks::kAnimalCount;

enum ePetType : std::int32_t {
    TYPE_NORMAL = 0,
    TYPE_BIG = 1,
    TYPE_BOMB = 2,
    TYPE_COLOR = 3,
};
inline constexpr int kPetTypeCount = 4;

enum ePetState : std::int32_t {
    STATE_NORMAL = 0,      // idle: "normal"
    STATE_SELECTED = 1,    // in the chain being drawn: "selected"
    STATE_PRESELECTED = 2, // may be linked next, or caught by a pending effect: "preselected"
};

// Body radius by type, before a crowded level shrinks it.
inline constexpr int PET_BODY_RADIUS[kPetTypeCount] = {90, 140, 120, 120};

class Pet : public BaseObject {
public:
    // Always a pet (its initialiser cannot fail), autoreleased. Draws its colour.
    static Pet* create(eng::Vec2 position, ePetType type);
    using BaseObject::init;
    // Reads the level in play for its size and colour count; always true.
    bool init(eng::Vec2 position, ePetType type);

    // Building ahead: what a pet costs to make (its node, armature and body) done in an
    // earlier frame, so that a frame dropping many pets only puts them in play.
    // createAhead builds a pet of `type` that will show `color`, not yet in play (no
    // id, no place, no colour drawn); place() then makes it exactly the pet create()
    // would have made with that colour drawn. The level in play is read by both.
    static Pet* createAhead(ePetType type, ePetColor color);
    void place(eng::Vec2 position, ePetColor color);
    // The colour of the next pet dealt on the level in play (one lrand48 draw).
    static ePetColor drawColor();

    // The armature of an animal colour ("PigAnim" ...), or nullptr for any other value.
    static const char* armatureNameFor(int color);
    // Body radius for a type on a level that drops `totalPet` pets.
    static int bodyRadiusFor(int type, int totalPet);

    void setPetState(ePetState state);
    ePetState getPetState() const { return petState; }
    void setPetColor(ePetColor color);
    ePetColor getPetColor() const { return petColor; }
    ePetType getPetType() const { return petType; }
    // Fades the armature in over `seconds`.
    void FadeIn(float seconds);

    bool getIsBombEffect() const { return IsBombEffect; }
    void setIsBombEffect(bool value) { IsBombEffect = value; }
    bool getIsEffPar() const { return IsEffPar; }
    void setIsEffPar(bool value) { IsEffPar = value; }
    bool getIsEffCircle() const { return IsEffCircle; }
    void setIsEffCircle(bool value) { IsEffCircle = value; }
    bool getIsItem() const { return IsItem; }
    void setIsItem(bool value) { IsItem = value; }
    int getScore() const { return Score; }
    void setScore(int value) { Score = value; }
    bool getIsExPet() const { return IsExPet; }
    void setIsExPet(bool value) { IsExPet = value; }
    bool getIsExItem() const { return IsExItem; }
    void setIsExItem(bool value) { IsExItem = value; }

    // A number no other pet of this run has had (1, 2, ... in creation order, back
    // to 1 after eng::lifecycle::resetAll()), so a state dump can follow a pet.
    int getId() const { return id; }

    // Body radius of the circle body (after the crowding rule).
    int getBodyRadius() const { return bodyRadius; }
    int getRadius() const { return radius; }
    float getBaseScale() const { return baseScale; }

    void update(float dt) override { (void)dt; }
    std::string typeName() const override { return "Pet"; }

    // The chain is a doubly linked list threaded through the pets.
    Pet* chainPrev = nullptr; // next-newer pet (toward the tip); not owned
    Pet* chainNext = nullptr; // next-older pet (toward the first); not owned
    // Link-test radius: 8 x body radius / 6, truncated.
    int radius = 0;
    // Pets the hint search found linkable with this one; not owned.
    std::vector<Pet*> neighbours;

protected:
    ePetState petState = STATE_NORMAL;
    ePetColor petColor = COLOR_PIG;
    ePetType petType = TYPE_NORMAL;
    bool IsBombEffect = false;
    bool IsEffPar = false;
    bool IsEffCircle = false;
    bool IsItem = false;
    int Score = 0;
    bool IsExPet = false;
    bool IsExItem = false;
    float baseScale = 0.f;
    int bodyRadius = 0;
    int id = 0;

private:
    // The part of init that draws nothing and takes no id: node, armature (showing
    // `color`'s look, its idle animation started) and body.
    void build(ePetType type, int totalPet, ePetColor color);
    // The armature's look for this pet's type and `color`; nullptr when there is none.
    const char* lookFor(ePetColor color) const;
    bool knownType() const { return petType >= TYPE_NORMAL && petType < kPetTypeCount; }
};
