#pragma once
// Pets built ahead of the frame that puts them in play. A level's drop puts all its
// pets in play in one frame, and building them there (node, armature, body for each)
// would take that frame several times over its budget. So in the frames before the
// drop the playfield builds a few pets a frame, of every kind the level deals and as
// many of each as its drop is likely to want; a pet taken off the shelf is then
// placed exactly as a new one would have been (the same colour drawn, the same id,
// the same look). When a kind runs out, the pet is built on the spot as before.

#include "gameplay/Pet.h"

#include "engine/base/RefPtr.h"

#include <cstddef>
#include <vector>

struct strMapData;

class PetShelf {
public:
    // What to build for a level dealing `map`'s pets: for each animal dealt, its share
    // of the drop with a wide margin, and a few big pets, bombs and colour changers.
    void plan(const strMapData& map);
    // Builds up to `count` of the pets still wanted; false when none is wanted.
    bool stock(int count);
    // A pet built ahead for a pet of `type` showing `color`, off the shelf; nullptr when
    // there is none.
    eng::RefPtr<Pet> take(ePetType type, ePetColor color);
    // Pets on the shelf, and pets still to build.
    std::size_t size() const;
    std::size_t missing() const;
    void clear();

private:
    struct Kind {
        ePetType type = TYPE_NORMAL;
        ePetColor color = COLOR_PIG; // the colour it is built with
        bool anyColor = false;       // bombs and colour changers look alike in every colour
        std::size_t wanted = 0;
        std::vector<eng::RefPtr<Pet>> pets;
    };
    // The next kind, round the kinds from next_, that still wants pets; nullptr when none
    // does.
    Kind* nextWanting();

    std::vector<Kind> kinds_;
    std::size_t next_ = 0; // the kind the next pet is built for (round the kinds)
};
