/*
 * Works out the playfield's rules from plain values and keeps no state of its own; only
 * randomIndex depends on something outside, the lrand48 sequence. Two ways of counting meet here:
 * ring and coin functions take an index from the tip, starting at 0, while score and delay take a
 * tag from the first pet linked, starting at 1. chainScores is the single threshold behind both a
 * released chain and a dead field.
 */
#include "gameplay/GameplayRules.h"

#include "engine/base/SafeCast.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace gameplayrules {

namespace {
constexpr int kBigUnits = 4;
constexpr int kUnitsBeforeBigs = 8;
} // namespace

ChainStep stepOnto(const StepInput& pet) {
    if (pet.inChain) {
        return pet.beforeTip ? ChainStep::BackUp : ChainStep::Ignore;
    }
    if (!pet.joinable || (!pet.preselected && !pet.colorChanger)) {
        return ChainStep::Ignore;
    }
    return ChainStep::Extend;
}

bool chainScores(int length) {
    return length >= 3;
}

bool ringsOnlyOnBigPets(int length) {
    return length <= 7;
}

int ringTag(int index, int length) {
    if (index == 0) {
        return kRingTagTip;
    }
    return index == length - 1 ? kRingTagFirst : kRingTagOther;
}

float ringFlightDelay(int index) {
    return static_cast<float>(index) * 0.1f;
}

float coinFlightDelay(int index) {
    return static_cast<float>(index - 2) * 0.2f;
}

bool hasCoinMarker(int index) {
    return index >= 2;
}

Replacement replacementFor(int normals, int bigs) {
    const int units = std::max(0, normals) + kBigUnits * std::max(0, bigs);
    Replacement r;
    // Units are conserved, and 4 to 7 normals remain whenever a big one is given. Five normals and
    // two bigs make 13 units: (13 − 8) / 4 + 1 = 2 bigs and 5 normals.
    r.bigs = units >= kUnitsBeforeBigs ? (units - kUnitsBeforeBigs) / kBigUnits + 1 : 0;
    r.normals = units - kBigUnits * r.bigs;
    return r;
}

int scoreFor(const ScoreInput& pet) {
    int points = 0;
    if (pet.isItem) {
        points = 100;
    } else if (pet.isExItem) {
        points = 10;
    } else {
        // A big pet with tag 3 earns 100 + 30 = 130, or 195 with the booster.
        const int base = pet.isExPet ? 10 : std::max(10, 10 * pet.tag);
        points = pet.isBig ? 100 + base : base;
    }
    if (pet.scoreBooster) {
        points = eng::saturatingInt(static_cast<float>(points) * 1.5f);
    }
    return points;
}

float destructionDelay(int tag) {
    return std::max(0.f, static_cast<float>(tag - 1) * 0.15f);
}

double countDistanceFromPointToLine(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
    const double px = p.x, py = p.y, ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double dx = bx - ax, dy = by - ay;
    const double l2 = dx * dx + dy * dy;
    // Guards the division when both ends coincide; that case uses the end distances below.
    if (l2 > 0.0) {
        const double t = ((px - ax) * dx + (py - ay) * dy) / l2;
        if (t >= 0.0 && t <= 1.0) {
            // For a (0, 0), b (10, 0) and p (4, 3): t is 0.4 and the result 10 × |−30 / 100| = 3.
            return std::sqrt(l2) * std::fabs((dx * (ay - py) - dy * (ax - px)) / l2);
        }
    }
    const double toA = std::hypot(px - ax, py - ay);
    const double toB = std::hypot(px - bx, py - by);
    return std::min(toA, toB);
}

int winBudgetUnits(const strMapData& map, const strCurrentData& current) {
    if (map.timeType != 0) {
        return current.step;
    }
    // Widened before multiplying so that × 10 cannot overflow. With 20 of 60 seconds left this
    // gives 3, and since 20 is no multiple of 6 it becomes 4.
    long long units = static_cast<long long>(current.playTime) * 10 / budgetDivisor(map);
    if (units <= 4 && current.playTime % tenthOfBudget(map) != 0) {
        units += 1;
    }
    // Seconds left always make one unit at least, so the bonus spends them and ends: a
    // whole tenth of a level whose seconds do not divide by ten (7 of 75) gave none.
    if (units == 0 && current.playTime > 0) {
        units = 1;
    }
    return static_cast<int>(std::clamp<long long>(units, INT_MIN, INT_MAX));
}

bool fieldIsDead(const FieldOffer& field) {
    return !chainScores(field.longestChain) && !field.bomb && !field.colorChanger &&
           field.freeShuffles <= 0;
}

std::size_t randomIndex(std::size_t n) {
    // Also keeps n = 0 away from the modulo.
    if (n <= 1) {
        return 0;
    }
    return static_cast<std::size_t>(lrand48()) % n;
}

} // namespace gameplayrules
