#pragma once
// What the autoplay bot sees when it looks at the field: which idle pets a finger
// could link one after another (the playfield's own link rule: same animal, centres
// less than the reach apart, no other pet's centre and no trap close to the line
// between them), the longest chain in each group of them (the hint search), and
// what a chain, a bomb or a booster would take toward the level's goals.
//
// Read-only: nothing here touches the field. A plan is a list of pets in the order
// the finger visits them; any two in a row are linkable, so the straight stroke
// between them crosses no other pet (a pet blocks a link long before the stroke
// would touch its body).

#include "engine/base/Geometry.h"

#include <array>
#include <vector>

class GameplayLayer;
class Pet;

namespace hintsearch {
class Budget;
} // namespace hintsearch

namespace driver::botplan {

// A normal or big pet (not a bomb or a color changer).
bool isAnimal(const Pet& pet);
// Distance between centres, truncated as the playfield compares it.
int truncatedDistance(eng::Vec2 a, eng::Vec2 b);

// Whether a finger can touch the pet where it is: below the HUD's top bar (which
// holds the pause button) and on the screen.
bool touchable(const Pet& pet);

// What the goals still ask for, per animal (0 for animals no goal wants).
struct Needs {
    bool petGoals = false; // a pet level (else a score level)
    std::array<int, 6> left{};
    int wanted(const Pet& pet) const;
};

Needs needsNow();

// Idle animals of the field as a graph of links (node i is pets[i]); `extra`, when
// set, joins as a node whatever its state (the tip of a chain being drawn).
struct LinkGraph {
    std::vector<Pet*> pets;
    std::vector<std::vector<int>> links;
    int indexOf(const Pet* pet) const;
};

LinkGraph linkGraph(const GameplayLayer& field, Pet* extra = nullptr);

// The longest chain starting at node `from` (a plan of nodes), on the shared budget.
std::vector<int> longestFrom(const LinkGraph& graph, int from, hintsearch::Budget& budget);

// The longest chain of every group of three or more linkable pets, longest first.
std::vector<std::vector<Pet*>> longestChains(const LinkGraph& graph, hintsearch::Budget& budget);

// Points a chain of `pets` scores when released (big pets 100 more each).
int chainPoints(const std::vector<Pet*>& pets);

// Pets (not bombs) whose centres lie closer than `reach` to `at`, the pet at `at`
// itself left out when `self` is given.
std::vector<Pet*> petsWithin(const GameplayLayer& field, eng::Vec2 at, int reach,
                             const Pet* self = nullptr);

// Goal pets a chain or a blast taking `victims` collects (at most what is asked for).
int goalPetsOf(const std::vector<Pet*>& victims, const Needs& needs);

} // namespace driver::botplan
