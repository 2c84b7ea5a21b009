// The tutorial hints of the first three levels: which hint the level and the field
// allow, the hand that demonstrates it, and the search for the longest chain the
// player could link (on a work budget per hint, see HintSearch.h).

#include "gameplay/GameplayLayer.h"

#include "data/LevelManager.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/HintSearch.h"
#include "hud/HudLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/SafeCast.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/UserDefault.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Once true, later selections skip the shuffle hint, so it is offered a single time.
constexpr const char* kHintShuffleKey = "hintshuffle";
constexpr const char* kHandFrame = "hand_2.png";
// Random seeds tried for one hint. The same pet can be drawn twice, so fewer different pets may be
// looked at.
constexpr int kSeedAttempts = 7;
constexpr int kShortestHint = 3;
// Well beyond the link reach of 350, squared.
constexpr float kFarSquared = 360.f * 360.f;

// A linear search by address; a null entry in the list does no harm.
bool contains(const std::vector<Pet*>& list, const Pet* pet) {
    return std::find(list.begin(), list.end(), pet) != list.end();
}

void addOnce(std::vector<Pet*>& list, Pet* pet) {
    if (!contains(list, pet)) {
        list.push_back(pet);
    }
}

// Where the hand touches a pet: a little right of and below its centre.
eng::Vec2 handPoint(const Pet* pet) {
    // The radius is halved as a whole number: a pet at (100, 200) with radius 45 gives the point
    // (145, 178).
    const int r = pet->getRadius();
    const eng::Vec2 at = pet->getPosition();
    return {at.x + static_cast<float>(r), at.y - static_cast<float>(r / 2)};
}

// The pets reachable through neighbours from `path`, as a graph; `order` maps node
// indexes back to pets (the path's pets come first, in order).
hintsearch::Graph graphOf(const std::vector<Pet*>& path, std::vector<Pet*>& order) {
    // The index map also marks which pets have been met: emplace fails for a known pet, so each
    // pet gets one node even if it is listed twice.
    std::unordered_map<const Pet*, int> index;
    order.clear();
    for (Pet* p : path) {
        if (index.emplace(p, static_cast<int>(order.size())).second) {
            order.push_back(p);
        }
    }
    // The list grows while this loop runs, which makes it a breadth-first walk. It must go by
    // index, as push_back may move the storage.
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (Pet* nb : order[i]->neighbours) {
            if (nb != nullptr && index.emplace(nb, static_cast<int>(order.size())).second) {
                order.push_back(nb);
            }
        }
    }
    hintsearch::Graph graph;
    graph.links.resize(order.size());
    // A second pass, because a link can lead to a pet numbered later than its owner. By now every
    // neighbour has a number, so the lookup inserts nothing.
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (Pet* nb : order[i]->neighbours) {
            if (nb != nullptr) {
                graph.links[i].push_back(index[nb]);
            }
        }
    }
    return graph;
}

// The node numbers must come from the graph that was built together with this `order`.
std::vector<Pet*> petsOf(const std::vector<int>& nodes, const std::vector<Pet*>& order) {
    std::vector<Pet*> out;
    out.reserve(nodes.size());
    for (int v : nodes) {
        out.push_back(order[static_cast<std::size_t>(v)]);
    }
    return out;
}

} // namespace

void GameplayLayer::tutTouchBegan() {
    hud->removeChildByName(kNameTutorialHand);
    hud->hideTut();
    // A positive value arms the countdown again: the tick selects a hint when the timer crosses
    // zero.
    tutTimer = hud->getCurrTutType() == TUT_SHUFFLE ? 10.f : 5.f;
}

// Called by the tick at the moment tutTimer passes below zero. If no hint results, the timer stays
// negative and the tick does not call again until the timer is set to a positive value.
void GameplayLayer::runHintSelection() {
    const int index = LevelManager::getInstance()->getCurrMapId();
    if (!hud->getIsShowTut()) {
        if (index == 0) {
            hud->showTutorial(TUT_LINK_THREE);
        } else if (index == 1) {
            // The order is the priority: with both a bomb and a big pet on the field, the bomb
            // hint is shown.
            for (eTutorial kind : {TUT_TAP_BOMB, TUT_BIG_PET_BONUS, TUT_COINS_AND_BIG_PET}) {
                if (isTutCondition(kind)) {
                    hud->showTutorial(kind);
                    break;
                }
            }
        } else if (index == 2) {
            eng::UserDefault* store = eng::UserDefault::getInstance();
            // Offered only while the shuffle button can be pressed.
            if (!store->getBoolForKey(kHintShuffleKey, false) && hud->canShuffle()) {
                store->setBoolForKey(kHintShuffleKey, true);
                hud->showTutorial(TUT_SHUFFLE);
            }
        }
    }
    // Asked anew rather than in an else branch, so a hint chosen just above gets its hand in the
    // same call, and one already showing has its demonstration repeated.
    if (hud->getIsShowTut()) {
        tutShowTutorial(hud->getCurrTutType());
    }
}

bool GameplayLayer::isTutCondition(eTutorial kind) {
    switch (kind) {
    case TUT_LINK_THREE:
    case TUT_SHUFFLE:
        return true;
    case TUT_COINS_AND_BIG_PET: {
        if (pets.empty() || !pets.front()) {
            return false;
        }
        // The front pet alone decides the colour and is itself counted. The match is exact: seven
        // or nine pets of that colour do not qualify.
        const ePetColor color = pets.front()->getPetColor();
        const auto same = std::count_if(pets.begin(), pets.end(), [color](const auto& p) {
            return p && p->getPetColor() == color;
        });
        return same == 8;
    }
    case TUT_BIG_PET_BONUS:
        return std::any_of(pets.begin(), pets.end(),
                           [](const auto& p) { return p && p->getPetType() == TYPE_BIG; });
    case TUT_TAP_BOMB:
        return std::any_of(pets.begin(), pets.end(),
                           [](const auto& p) { return p && p->getPetType() == TYPE_BOMB; });
    default:
        return false;
    }
}

eng::Sprite* GameplayLayer::addHintHand() {
    // The previous hand may still be running its actions; removing it first keeps two hands from
    // showing at once.
    hud->removeChildByName(kNameTutorialHand);
    eng::Sprite* hand = eng::Sprite::createWithSpriteFrameName(kHandFrame);
    hand->setName(kNameTutorialHand);
    hud->addChild(hand, kZTutorialHand);
    return hand;
}

void GameplayLayer::tutPointAt(eng::Vec2 from, eng::Vec2 to) {
    eng::Sprite* hand = addHintHand();
    // Puts the upper left corner of the image, not its centre, on the point.
    hand->setAnchorPoint({0.f, 1.f});
    hand->setPosition(from);
    // The steps last 0.5 + 0.5 + 1 + 1 = 3 seconds, after which the hand removes itself. The
    // timers set for the bomb and shuffle hints are longer, so a repeat does not cut the hand off.
    hand->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.5f, 0.5f), eng::ScaleTo::create(0.5f, 1.f),
        eng::MoveTo::create(1.f, to), eng::FadeOut::create(1.f), eng::RemoveSelf::create()));
}

// Runs the demonstration and sets tutTimer to the wait before the next one, which is what makes a
// hint repeat while it is showing.
void GameplayLayer::tutShowTutorial(eTutorial kind) {
    switch (kind) {
    case TUT_LINK_THREE:
    case TUT_COINS_AND_BIG_PET:
    case TUT_BIG_PET_BONUS: {
        // One budget for every search of this hint.
        hintsearch::Budget budget;
        std::vector<Pet*> path;
        // tutLinkWithPet returns either an empty path or one of at least kShortestHint pets, so
        // the loop ends with the first chain found and a single hand is started.
        for (int attempt = 0; attempt < kSeedAttempts && path.size() < kShortestHint; ++attempt) {
            Pet* seed = nullptr;
            // On an empty field there is no index to draw; the null seed yields an empty path.
            if (!pets.empty()) {
                seed = pets[gameplayrules::randomIndex(pets.size())].get();
            }
            path = tutLinkWithPet(seed, budget);
        }
        hintSearchCutShort = budget.exhausted();
        // Leaves a pause after the hand is done: for 6 pets it moves for 0.5 + 5 * 0.5 + 0.5 = 3.5
        // seconds and the timer is 8. With no chain found, the next try comes after 5 seconds.
        tutTimer = static_cast<float>(path.size()) * 0.5f + 5.f;
        break;
    }
    case TUT_TAP_BOMB: {
        auto bomb = std::find_if(pets.begin(), pets.end(),
                                 [](const auto& p) { return p && p->getPetType() == TYPE_BOMB; });
        // The bomb may have gone since the hint was chosen. The timer is left as it is, so this
        // path does not arm a repeat.
        if (bomb == pets.end()) {
            return;
        }
        const eng::Vec2 at = (*bomb)->getPosition();
        tutPointAt(at, {at.x, at.y - static_cast<float>((*bomb)->getRadius())});
        tutTimer = 4.f;
        break;
    }
    case TUT_SHUFFLE: {
        const float w = eng::Director::getInstance()->getWinSize().width;
        // The hand starts 190 units from the right edge and slides down past the bottom of the
        // screen.
        tutPointAt({w - 190.f, 90.f}, {w - 190.f, -60.f});
        tutTimer = 10.f;
        break;
    }
    default:
        break;
    }
}

// The search for a single given pet, with a budget of its own instead of one shared between
// several seeds.
std::vector<Pet*> GameplayLayer::tutShowTutLinkWithPet(Pet* seed) {
    hintsearch::Budget budget;
    std::vector<Pet*> path = tutLinkWithPet(seed, budget);
    hintSearchCutShort = budget.exhausted();
    return path;
}

// Links the seed's surroundings afresh, looks for the longest chain from the least connected pets
// and sets the hand moving along it. A null seed or a chain that is too short returns an empty
// list and leaves the present hand alone.
std::vector<Pet*> GameplayLayer::tutLinkWithPet(Pet* seed, hintsearch::Budget& budget) {
    std::vector<Pet*> result;
    if (seed == nullptr) {
        return result;
    }
    // The neighbour lists are raw pointers from an earlier search; pets may have moved or left
    // since, so old links must not reach the new graph.
    for (const auto& p : pets) {
        if (p) {
            p->neighbours.clear();
        }
    }
    seed->neighbours.clear();
    const std::vector<Pet*> group = tutSearchAllNearPoint({seed});
    // Pets with the fewest links are tried as starts, since a dead end can only be the end of a
    // chain, never its middle. A seed without links gives no starts.
    const std::vector<Pet*> starts = tutFindLowestLevelPets(group);
    if (starts.empty()) {
        return {};
    }
    std::vector<Pet*> order;
    const hintsearch::Graph graph = graphOf(group, order);
    for (Pet* s : starts) {
        // The find succeeds for every start: the starts come from the group, and graphOf puts the
        // whole group into `order`.
        const int node = static_cast<int>(std::find(order.begin(), order.end(), s) - order.begin());
        // Only a chain longer than the best so far replaces it: on equal length the
        // earlier start keeps it.
        const std::vector<int> longer =
            hintsearch::longestPath(graph, {node}, budget, static_cast<int>(result.size()));
        if (!longer.empty()) {
            result = petsOf(longer, order);
        }
    }
    if (result.size() < kShortestHint) {
        return {};
    }

    // The hand traces the chain; the points are taken now.
    eng::Sprite* hand = addHintHand();
    hand->setScale(1.4f);
    hand->setRotation(320.f);
    hand->setAnchorPoint({0.5f, 0.5f});
    hand->setPosition(handPoint(result.front()));
    hand->setOpacity(0);
    std::vector<eng::FiniteTimeAction*> steps;
    // One fade in, a move for each pet after the first, a fade out and the removal: size + 2
    // steps.
    steps.reserve(result.size() + 2);
    steps.push_back(eng::FadeIn::create(0.5f));
    for (std::size_t i = 1; i < result.size(); ++i) {
        steps.push_back(eng::MoveTo::create(0.5f, handPoint(result[i])));
    }
    steps.push_back(eng::FadeOut::create(0.5f));
    steps.push_back(eng::RemoveSelf::create());
    hand->runAction(eng::Sequence::create(steps));
    return result;
}

// Tells how long a chain the field offers, stopping as soon as `enough` is reached; the result can
// be larger than `enough`. It shows no hand and leaves hintSearchCutShort untouched, but it does
// overwrite the neighbour lists of all pets.
int GameplayLayer::longestLinkableChain(int enough) {
    std::vector<Pet*> seeds;
    for (const auto& p : pets) {
        if (!p) {
            continue;
        }
        p->neighbours.clear();
        // Bombs, colour changers, pets already selected or preselected and pets marked for
        // deletion cannot begin a chain.
        if ((p->getPetType() == TYPE_NORMAL || p->getPetType() == TYPE_BIG) &&
            p->getPetState() == STATE_NORMAL && !p->getIsDelete()) {
            seeds.push_back(p.get());
        }
    }
    if (seeds.empty()) {
        return 0;
    }
    const std::vector<Pet*> group = tutSearchAllNearPoint(seeds);
    std::vector<Pet*> order;
    const hintsearch::Graph graph = graphOf(group, order);
    hintsearch::Budget budget;
    // A lone seed counts as a chain of one. With `enough` at 3, a path of 2 raises this and the
    // search goes on; a path of 4 ends it and 4 is returned.
    int longest = 1;
    for (int node = 0; node < graph.size() && longest < enough; ++node) {
        const std::vector<int> longer = hintsearch::longestPath(graph, {node}, budget, longest);
        if (!longer.empty()) {
            longest = static_cast<int>(longer.size());
        }
    }
    return longest;
}

// Spreads out from the given pets over links of equal colour, within reach and with a free line of
// sight, and returns the given pets followed by those found. It adds to the neighbour lists, so
// callers clear them first.
std::vector<Pet*> GameplayLayer::tutSearchAllNearPoint(std::vector<Pet*> list) {
    // The pets that can block a line of sight, read once: nothing moves during the
    // search, and a big group tests thousands of lines.
    struct Blocker {
        const Pet* pet;
        eng::Vec2 at;
        float reach;
    };
    std::vector<Blocker> blockers;
    // Without a physics world there are no blockers, and every line of sight counts as free.
    if (world != nullptr) {
        blockers.reserve(world->getAllBodies().size());
        for (const eng::PhysicsBody* body : world->getAllBodies()) {
            if (const auto* r = dynamic_cast<const Pet*>(body->getNode())) {
                blockers.push_back(
                    {r, r->getPosition(), kLineOfSightFactor * static_cast<float>(r->getRadius())});
            }
        }
    }
    const auto blocked = [&blockers](const Pet* p, const Pet* q) {
        const eng::Vec2 a = p->getPosition(), b = q->getPosition();
        const float left = std::min(a.x, b.x) - 1.f, right = std::max(a.x, b.x) + 1.f;
        const float low = std::min(a.y, b.y) - 1.f, high = std::max(a.y, b.y) + 1.f;
        return std::any_of(blockers.begin(), blockers.end(), [&](const Blocker& r) {
            // A pet further from the segment's box than its reach cannot block.
            if (r.at.x < left - r.reach || r.at.x > right + r.reach || r.at.y < low - r.reach ||
                r.at.y > high + r.reach) {
                return false;
            }
            // The two ends lie on the line themselves and would block every link if they were not
            // left out.
            return r.pet != p && r.pet != q &&
                   countDistanceFromPointToLine(r.at, a, b) < static_cast<double>(r.reach);
        });
    };

    // Pets appended below are visited in their turn, so the loop goes by index and ends when no
    // new pet turns up.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Pet* from = list[i];
        if (from == nullptr) {
            continue;
        }
        const eng::Vec2 a = from->getPosition();
        for (const auto& ref : pets) {
            Pet* q = ref.get();
            if (q == nullptr || q == from || q->getPetType() == TYPE_BOMB ||
                q->getPetType() == TYPE_COLOR) {
                continue;
            }
            const eng::Vec2 b = q->getPosition();
            const float dx = b.x - a.x, dy = b.y - a.y;
            // Clearly out of reach without the exact distance.
            if (dx * dx + dy * dy > kFarSquared) {
                continue;
            }
            const int d = eng::saturatingInt(std::hypot(dx, dy));
            // A distance equal to kNormalReach is already too far. These cheap tests come before
            // the line of sight, which may go through every blocker.
            if (d >= kNormalReach || q->getPetColor() != from->getPetColor() ||
                q->getPetState() != STATE_NORMAL) {
                continue;
            }
            // A link already made (from q's side) needs no second look: passing the
            // test again would add nothing.
            if ((contains(from->neighbours, q) && contains(list, q)) || blocked(from, q)) {
                continue;
            }
            addOnce(list, q);
            // The link is entered on both sides, so a chain can be followed in either direction.
            addOnce(from->neighbours, q);
            addOnce(q->neighbours, from);
        }
    }
    return list;
}

// Pets without neighbours do not set the minimum: counts of 0, 1, 1 and 3 give a lowest of 1 and
// return the two pets that have it. If none has a neighbour, 999 stands, nothing matches and the
// result is empty.
std::vector<Pet*> GameplayLayer::tutFindLowestLevelPets(std::vector<Pet*> list) {
    std::size_t lowest = 999;
    for (const Pet* p : list) {
        if (p != nullptr && !p->neighbours.empty()) {
            lowest = std::min(lowest, p->neighbours.size());
        }
    }
    std::vector<Pet*> out;
    for (Pet* p : list) {
        if (p != nullptr && p->neighbours.size() == lowest) {
            out.push_back(p);
        }
    }
    return out;
}

// Works on the links left by the latest search and does not rebuild them. An empty path, or one
// holding a null, is handed back unchanged.
std::vector<Pet*> GameplayLayer::tutFindLongestPath(std::vector<Pet*> path) {
    // The chain is found through the neighbours alone.
    if (path.empty() ||
        std::any_of(path.begin(), path.end(), [](const Pet* p) { return p == nullptr; })) {
        return path;
    }
    std::vector<Pet*> order;
    const hintsearch::Graph graph = graphOf(path, order);
    std::vector<int> start(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Looked up rather than counted, because a pet repeated in the path has a single node: A,
        // B, A becomes 0, 1, 0.
        start[i] = static_cast<int>(std::find(order.begin(), order.end(), path[i]) - order.begin());
    }
    hintsearch::Budget budget;
    const std::vector<int> best = hintsearch::longestPath(graph, start, budget);
    hintSearchCutShort = budget.exhausted();
    // When the search yields nothing, the caller gets its own path back rather than an empty one.
    return best.empty() ? path : petsOf(best, order);
}
