/*
 * Turns the live field into figures a move can be chosen by: which pets can be linked, the longest
 * chain in each linked group, and what a set of pets is worth in points and towards the goals.
 * linkGraph takes a snapshot of the field, and longestFrom and longestChains search it, drawing on
 * the budget the caller passes in. needsNow reads what the goals still ask for, and goalPetsOf
 * weighs victims against that. Chains come back as raw pointers and positions are read once, so
 * plan again after the field has changed.
 */
#include "driver/BotPlan.h"

#include "data/LevelManager.h"
#include "gameplay/GameplayLayer.h"
#include "gameplay/HintSearch.h"
#include "gameplay/Pet.h"

#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cmath>

namespace driver::botplan {

bool isAnimal(const Pet& pet) {
    return pet.getPetType() == TYPE_NORMAL || pet.getPetType() == TYPE_BIG;
}

// Cutting off the fraction does not change a strict test against a whole limit: 99.9 becomes 99
// and is still under 100, while 100.0 is not.
int truncatedDistance(eng::Vec2 a, eng::Vec2 b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// Both bounds are strict and only the height counts: in a window 1920 high, a pet at y 1599 passes
// and one at 1600 does not.
bool touchable(const Pet& pet) {
    // The top bar and its pause button take this much of the screen's top.
    constexpr float kTopBar = 320.f;
    const float h = eng::Director::getInstance()->getWinSize().height;
    const eng::Vec2 at = pet.getPosition();
    return at.y > 0.f && at.y < h - kTopBar;
}

namespace {

// Keeps the pet beside its position so that a link's own two ends can be left out of the sight
// test.
struct Blocker {
    const Pet* pet;
    eng::Vec2 at;
    float reach;
};

} // namespace

// A colour outside the table is wanted by no goal and gives 0, so the index stays in range for any
// pet.
int Needs::wanted(const Pet& pet) const {
    const int color = static_cast<int>(pet.getPetColor());
    return color >= 0 && color < kPetColorCount ? left[static_cast<std::size_t>(color)] : 0;
}

Needs needsNow() {
    LevelManager* levels = LevelManager::getInstance();
    const strMapData map = levels->getMapData();
    const strCurrentData current = levels->getCurrentData();
    Needs needs;
    needs.petGoals = map.mapType != 0;
    if (!needs.petGoals) {
        return needs;
    }
    for (int i = 0; i < goalSlotsInUse(map); ++i) {
        const int color = map.petColor[i];
        if (color >= 0 && color < kPetColorCount) {
            // Adds up because two slots may name the same colour. Each slot is clamped by itself,
            // so a surplus in one does not pay for another: needs of 10 and 5 with counts of 12
            // and 3 leave 0 + 2 = 2.
            needs.left[static_cast<std::size_t>(color)] +=
                std::max(0, map.neededColor[i] - current.petCount[i]);
        }
    }
    return needs;
}

int LinkGraph::indexOf(const Pet* pet) const {
    const auto it = std::find(pets.begin(), pets.end(), pet);
    return it == pets.end() ? -1 : static_cast<int>(it - pets.begin());
}

// `extra` joins the graph whatever its state, type or place on the screen, and is appended when
// the field's list lacks it. An index means the same pet in `pets` and in `links`.
LinkGraph linkGraph(const GameplayLayer& field, Pet* extra) {
    LinkGraph graph;
    for (const eng::RefPtr<Pet>& pet : field.getPets()) {
        if (pet &&
            (pet.get() == extra || (isAnimal(*pet) && !pet->getIsDelete() &&
                                    pet->getPetState() == STATE_NORMAL && touchable(*pet)))) {
            graph.pets.push_back(pet.get());
        }
    }
    if (extra != nullptr && graph.indexOf(extra) < 0) {
        graph.pets.push_back(extra);
    }
    graph.links.resize(graph.pets.size());

    // The playfield's line of sight: every pet body of the world blocks with 0.8 of
    // its link radius, and (the world always holding the container) every trap
    // closer than 60 to the line.
    std::vector<Blocker> blockers;
    // Blockers come from the physics bodies, not from graph.pets, so bombs and pets out of touch
    // also cut a line while their body is in the world. Without a world only traps block.
    if (eng::PhysicsWorld* world = field.getWorld()) {
        for (const eng::PhysicsBody* body : world->getAllBodies()) {
            if (const auto* r = dynamic_cast<const Pet*>(body->getNode())) {
                blockers.push_back(
                    {r, r->getPosition(),
                     GameplayLayer::kLineOfSightFactor * static_cast<float>(r->getRadius())});
            }
        }
    }
    std::vector<eng::Vec2> traps;
    for (const eng::Sprite* trap : field.getTraps()) {
        traps.push_back(trap->getPosition());
    }
    const auto blocked = [&](const Pet* p, const Pet* q) {
        const eng::Vec2 a = p->getPosition(), b = q->getPosition();
        for (const Blocker& r : blockers) {
            // The two ends lie on the line themselves and would otherwise block every link.
            if (r.pet != p && r.pet != q &&
                GameplayLayer::countDistanceFromPointToLine(r.at, a, b) <
                    static_cast<double>(r.reach)) {
                return true;
            }
        }
        for (eng::Vec2 t : traps) {
            if (GameplayLayer::countDistanceFromPointToLine(t, a, b) <
                GameplayLayer::kTrapBlockDistance) {
                return true;
            }
        }
        return false;
    };
    // Visits each pair once and records it on both sides, so links are symmetric. The colour and
    // distance tests come first because the sight test walks through all blockers and traps.
    for (std::size_t i = 0; i < graph.pets.size(); ++i) {
        for (std::size_t j = i + 1; j < graph.pets.size(); ++j) {
            const Pet* p = graph.pets[i];
            const Pet* q = graph.pets[j];
            if (p->getPetColor() != q->getPetColor() ||
                truncatedDistance(p->getPosition(), q->getPosition()) >=
                    GameplayLayer::kNormalReach ||
                blocked(p, q)) {
                continue;
            }
            graph.links[i].push_back(static_cast<int>(j));
            graph.links[j].push_back(static_cast<int>(i));
        }
    }
    return graph;
}

// Returns indices into graph.pets. The result is never empty: when the search finds nothing, it is
// the starting pet alone.
std::vector<int> longestFrom(const LinkGraph& graph, int from, hintsearch::Budget& budget) {
    hintsearch::Graph g;
    g.links = graph.links;
    std::vector<int> best = hintsearch::longestPath(g, {from}, budget);
    return best.empty() ? std::vector<int>{from} : best;
}

std::vector<std::vector<Pet*>> longestChains(const LinkGraph& graph, hintsearch::Budget& budget) {
    hintsearch::Graph g;
    g.links = graph.links;
    const int n = g.size();
    std::vector<int> group(static_cast<std::size_t>(n), -1);
    std::vector<std::vector<Pet*>> chains;
    for (int seed = 0; seed < n; ++seed) {
        if (group[static_cast<std::size_t>(seed)] >= 0) {
            continue;
        }
        // The group of the seed, by links.
        std::vector<int> members{seed};
        group[static_cast<std::size_t>(seed)] = seed;
        // `members` grows while it is walked, so the loop goes by index; push_back could
        // invalidate an iterator. Marking a pet as it is added keeps it from entering twice.
        for (std::size_t k = 0; k < members.size(); ++k) {
            for (int nb : g.links[static_cast<std::size_t>(members[k])]) {
                if (group[static_cast<std::size_t>(nb)] < 0) {
                    group[static_cast<std::size_t>(nb)] = seed;
                    members.push_back(nb);
                }
            }
        }
        if (members.size() < 3) {
            continue;
        }
        // Like the hint: from the ends of the group (the fewest links) first, then
        // from every other pet, keeping the first of the longest.
        std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
            return g.links[static_cast<std::size_t>(a)].size() <
                   g.links[static_cast<std::size_t>(b)].size();
        });
        std::vector<int> best;
        for (int start : members) {
            // A chain through the whole group cannot be beaten, so the remaining starts would only
            // use up budget.
            if (best.size() >= members.size()) {
                break;
            }
            // The best length so far is passed as the mark to beat; any non-empty answer replaces
            // `best`, which relies on the search returning nothing unless it found a longer path.
            std::vector<int> longer =
                hintsearch::longestPath(g, {start}, budget, static_cast<int>(best.size()));
            if (!longer.empty()) {
                best = std::move(longer);
            }
        }
        if (best.size() >= 3) {
            std::vector<Pet*> chain;
            for (int v : best) {
                chain.push_back(graph.pets[static_cast<std::size_t>(v)]);
            }
            chains.push_back(std::move(chain));
        }
    }
    // Longest first, with equal lengths staying in the order their groups were found: 4, 6, 4
    // becomes 6, then the first 4, then the second.
    std::stable_sort(chains.begin(), chains.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return chains;
}

// The pet at place n adds 10 * n, and a big one 100 more wherever it stands: three pets with one
// big give 10 + 20 + 30 + 100 = 160.
int chainPoints(const std::vector<Pet*>& pets) {
    int points = 0;
    for (std::size_t i = 0; i < pets.size(); ++i) {
        points += 10 * static_cast<int>(i + 1) + (pets[i]->getPetType() == TYPE_BIG ? 100 : 0);
    }
    return points;
}

// Leaves out bombs, `self` and pets already being deleted, but keeps every other type, not just
// animals. A pet exactly at `reach` is outside.
std::vector<Pet*> petsWithin(const GameplayLayer& field, eng::Vec2 at, int reach, const Pet* self) {
    std::vector<Pet*> out;
    for (const eng::RefPtr<Pet>& pet : field.getPets()) {
        if (pet && pet.get() != self && pet->getPetType() != TYPE_BOMB && !pet->getIsDelete() &&
            truncatedDistance(pet->getPosition(), at) < reach) {
            out.push_back(pet.get());
        }
    }
    return out;
}

int goalPetsOf(const std::vector<Pet*>& victims, const Needs& needs) {
    if (!needs.petGoals) {
        return 0;
    }
    std::array<int, 6> taken{};
    for (const Pet* p : victims) {
        if (!isAnimal(*p)) {
            continue;
        }
        const int color = static_cast<int>(p->getPetColor());
        if (color >= 0 && color < kPetColorCount) {
            ++taken[static_cast<std::size_t>(color)];
        }
    }
    int total = 0;
    for (std::size_t c = 0; c < taken.size(); ++c) {
        // Capped per colour, so pets beyond the need count for nothing: five taken where three are
        // wanted add 3.
        total += std::min(taken[c], needs.left[c]);
    }
    return total;
}

} // namespace driver::botplan
