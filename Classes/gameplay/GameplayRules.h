#pragma once
// The playfield's pure rules, free of the scene graph so a table of cases can check
// them directly:
//   - the chain: what a finger does to it, what a released one is worth, its list;
//   - the replacement rule: what drops in for the pets a sweep destroyed;
//   - the score rule: what one destroyed pet is worth;
//   - the destruction delay of a pet by its chain position;
//   - the distance from a point to a segment that the line-of-sight tests use;
//   - the budget left after a win, in bonus units;
//   - a random index from the gameplay draws (lrand48, seeded by GameManager).

#include "data/GameData.h"

#include "engine/base/Geometry.h"

#include <cstddef>

namespace gameplayrules {

// ---- the chain ----
// A chain is counted from its tip (index 0, the pet linked last) to the first pet
// linked (index length − 1).

// What a finger moving onto a pet does to the chain being drawn.
enum class ChainStep {
    Ignore, // nothing: a pet that may not be linked, or one of the chain other than the last
    BackUp, // the pet linked before the tip: the tip leaves the chain
    Extend, // a pet that may be linked next (preselected, or any colour changer): it is the tip
};
struct StepInput {
    bool inChain = false;      // the pet is in the chain already
    bool beforeTip = false;    // ... and it is the one linked just before the tip
    bool joinable = false;     // on the field and not on its way out
    bool preselected = false;  // the last link test let it join
    bool colorChanger = false; // a colour changer may be linked from anywhere
};
ChainStep stepOnto(const StepInput& pet);

// A released chain of three or more is destroyed and counts as a move; a shorter one
// goes back to idle.
bool chainScores(int length);
// A destroyed chain of up to seven pets leaves a ring only where a big pet was; a
// longer one leaves one on every pet.
bool ringsOnlyOnBigPets(int length);
// The tag the focus ring of pet `index` carries on its flight to the power bar: the
// tip's (100), the first pet's (0), any other (−1). The arrival of the tip's or the
// first pet's ring ends a lost move level.
inline constexpr int kRingTagTip = 100;
inline constexpr int kRingTagFirst = 0;
inline constexpr int kRingTagOther = -1;
int ringTag(int index, int length);
// Seconds before the ring of pet `index` flies (0.1 s apart, the tip's first) and
// before the coin marker of pet `index` flies (0.2 s apart, from the third pet linked).
float ringFlightDelay(int index);
float coinFlightDelay(int index);
// Pets that carry a coin marker: from the third pet linked on.
bool hasCoinMarker(int index);

// The chain's list: a doubly linked list threaded through the pets' own chainPrev
// (toward the tip, the newest pet) and chainNext (toward the first pet linked), with its
// newest pet held by the playfield (chainTip). This is the one place that links and
// unlinks pets; a pet set back to idle drops its own links as well. Positions count
// from the tip as above, or in the order linked (the first pet is 0). It works on any
// node type with chainPrev and chainNext members, so it is tested on plain nodes.
template <typename T> class LinkedChain {
public:
    // `tip` is the storage of the newest node, kept by the owner.
    explicit LinkedChain(T*& tip) : tip(tip) {}

    T* getTip() const { return tip; }
    bool empty() const { return tip == nullptr; }

    // A chain of `node` alone: it leaves whatever it was linked to.
    void start(T* node) {
        node->chainPrev = nullptr;
        node->chainNext = nullptr;
        tip = node;
    }
    // `node` is linked after the tip and becomes the tip (starts a chain when empty).
    void join(T* node) {
        if (tip == nullptr) {
            start(node);
            return;
        }
        node->chainPrev = nullptr;
        node->chainNext = tip;
        tip->chainPrev = node;
        tip = node;
    }
    // Back one node: the tip leaves the chain, unlinked, and the node linked before it
    // becomes the tip. Returns the node that left, or null for an empty chain.
    T* stepBack() {
        T* old = tip;
        if (old == nullptr) {
            return nullptr;
        }
        tip = old->chainNext;
        old->chainNext = nullptr;
        old->chainPrev = nullptr;
        if (tip != nullptr) {
            tip->chainPrev = nullptr;
        }
        return old;
    }
    // The tip moves on to the node linked before it; links are left as they are (a
    // released chain is walked and let go this way).
    void advance() {
        if (tip != nullptr) {
            tip = tip->chainNext;
        }
    }
    // Forgets the chain; its nodes keep their links.
    void clear() { tip = nullptr; }

    int length() const {
        int n = 0;
        for (const T* p = tip; p != nullptr; p = p->chainNext) {
            ++n;
        }
        return n;
    }
    bool contains(const T* node) const {
        for (const T* p = tip; p != nullptr; p = p->chainNext) {
            if (p == node) {
                return true;
            }
        }
        return false;
    }
    // True when `node` is the one linked just before the tip (a step back lands on it).
    bool isBeforeTip(const T* node) const { return tip != nullptr && node == tip->chainNext; }
    // The node at position `i` in the order linked (0 is the first node), or null.
    T* linkedAt(int i) const {
        if (tip == nullptr || i < 0) {
            return nullptr;
        }
        T* at = tip;
        while (at->chainNext != nullptr) {
            at = at->chainNext;
        }
        for (int k = 0; k < i; ++k) {
            if (at == tip) {
                return nullptr; // past the tip: not in the chain, whatever links are left
            }
            at = at->chainPrev;
        }
        return at;
    }
    // Calls `visit(node, i)` for each node from the tip (i = 0) to the first one
    // linked. The next node is read before the visit, so a visit may unlink its node
    // or move the tip on.
    template <typename Visit> void forEachFromTip(Visit visit) const {
        int i = 0;
        for (T* p = tip; p != nullptr; ++i) {
            T* next = p->chainNext;
            visit(p, i);
            p = next;
        }
    }

private:
    T*& tip;
};

// Pets dropped in for a sweep that destroyed `normals` normal and `bigs` big pets:
// each normal counts one unit and each big four; once eight or more units are due,
// every further block of four comes back as one big pet (T = 8: 4 + 1, T = 11: 7 + 1,
// T = 12: 4 + 2). Negative counts count as 0.
struct Replacement {
    int normals = 0;
    int bigs = 0;
    bool operator==(const Replacement&) const = default;
};
Replacement replacementFor(int normals, int bigs);

// What the sweep knows about one destroyed pet.
struct ScoreInput {
    bool isItem = false;   // a bomb the player set off, a booster's target, a win bomb
    bool isExItem = false; // caught in a booster's or an item bomb's area
    bool isBig = false;
    bool isExPet = false; // a power-mode extra
    int tag = 0;          // chain position (1 for the first pet linked), 0 for none
    bool scoreBooster = false;
};
// 100 for an item; else 10 for an area victim; else (100 for a big pet) + base, where
// base is 10 for an extra and max(10, 10 × tag) otherwise. The score booster
// multiplies by 1.5 in single precision, truncated.
int scoreFor(const ScoreInput& pet);

// Seconds between the sweep and a pet's destruction: (tag − 1) × 0.15, at least 0.
float destructionDelay(int tag);

// Distance from p to the segment a–b, in double precision: the perpendicular distance
// when the foot of p falls on the segment, else the distance to the nearer end (also
// when a = b).
double countDistanceFromPointToLine(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b);

// The budget left after a win, in bonus units: the moves left; on a timed level
// (timeType 0) the seconds left × 10 ÷ the level's seconds, plus one when that is 4 or
// less and the seconds do not divide into tenths of the level. A level with fewer
// than 10 (or no) seconds divides by at least 1. Seconds left give one unit at least.
int winBudgetUnits(const strMapData& map, const strCurrentData& current);

// A uniform index in [0, n) from the gameplay draws (lrand48), for the win waves and
// the hints; 0 when n is 0 or 1 (then nothing is drawn).
std::size_t randomIndex(std::size_t n);

} // namespace gameplayrules

class Pet;
using PetChain = gameplayrules::LinkedChain<Pet>;
