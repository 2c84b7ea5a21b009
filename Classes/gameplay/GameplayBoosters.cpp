// Boosters in play (the bomb and colour boosters dragged from the HUD, the shuffle).
//
// A dragged booster's target is kept in chainTip with IsItem set, so the tick draws
// the focus ring on it and no chain can start while the drag lasts. Only the current
// target carries IsItem (a pet already marked for destruction keeps it for its
// score). When the finger lifts, the booster acts on the pet under the finger: its
// preview is made again for that pet first, so a pet previewed earlier in the drag,
// or a pet that has rolled in or out of reach since, is never taken by mistake.

#include "gameplay/GameplayLayer.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "hud/HudLayer.h"

#include "engine/actions/Actions.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdlib>

namespace {

constexpr int kItemBomb = 0;
constexpr int kItemColor = 1;
constexpr const char* kSoundTarget = "sounds/move_to_bomb.mp3";

} // namespace

std::vector<Pet*> GameplayLayer::petsUnder(eng::Vec2 point) const {
    std::vector<Pet*> out;
    if (world == nullptr) {
        return out;
    }
    for (eng::PhysicsShape* shape : world->queryPoint(point)) {
        auto* pet = shape->getBody() ? dynamic_cast<Pet*>(shape->getBody()->getNode()) : nullptr;
        // A pet already on its way out (marked, or no longer in the list) is passed over.
        if (pet != nullptr && !pet->getIsDelete() && isInPets(pet)) {
            out.push_back(pet);
        }
    }
    return out;
}

void GameplayLayer::dropItemTarget() {
    if (chainTip != nullptr && !chainTip->getIsDelete()) {
        chainTip->setIsItem(false);
    }
    chain.clear();
}

void GameplayLayer::releaseItemTarget() {
    if (chainTip != nullptr) {
        chainView().removeRing(0);
    }
    dropItemTarget();
    clearNear();
}

bool GameplayLayer::previewItem(int item, Pet* p, bool withSound) {
    if (item == kItemColor && p->getPetType() == TYPE_BOMB) {
        // A bomb cannot take the colour booster.
        releaseItemTarget();
        return false;
    }
    if (withSound) {
        GameManager::getInstance()->playEffect(kSoundTarget);
    }
    clearNear();
    if (chainTip != nullptr && chainTip != p) {
        dropItemTarget();
    }
    p->setIsItem(true);
    // A target is a chain of its own: nothing of an earlier chain hangs on it.
    chain.start(p);
    if (item == kItemColor) {
        checkSameColor(p);
    } else {
        checkNear(p);
    }
    return true;
}

void GameplayLayer::onItemMove(int item, eng::Vec2 location) {
    letGoOfHeldChain();
    if (world == nullptr || isPaused) {
        return;
    }
    if (world->getShapeAt(location) == nullptr) {
        // Off every shape: the target is dropped.
        if (chainTip != nullptr) {
            releaseItemTarget();
        }
        return;
    }
    if (item != kItemBomb && item != kItemColor) {
        return;
    }
    // Walls, the floor and traps keep the current target.
    for (Pet* p : petsUnder(location)) {
        if (p->getIsItem()) {
            continue; // already the target
        }
        if (!previewItem(item, p, true)) {
            return;
        }
    }
}

bool GameplayLayer::onUseItem(int item, eng::Vec2 location) {
    letGoOfHeldChain();
    const std::vector<Pet*> under = petsUnder(location);
    // Nothing is applied while the playfield is paused (pause, the out-of-moves popup).
    if (isPaused || under.empty() || (item != kItemBomb && item != kItemColor)) {
        releaseItemTarget();
        return false;
    }
    Pet* p = under.front();
    // The booster acts on the pet under the lifted finger, with its preview made now.
    if (!previewItem(item, p, p != chainTip)) {
        return false;
    }
    if (chainView().ring(0) == nullptr) {
        // Dropped before the tick drew the target's ring: it is drawn now, so the
        // booster's power unit still arrives.
        showChain();
    }
    if (item == kItemColor) {
        onDestroyColor(p);
    } else {
        p->setPetState(STATE_PRESELECTED);
        onDestroyWinPet(p);
    }
    // Whatever is still preselected was not taken: it goes back to idle.
    clearNear();

    if (eng::Node* ring = chainView().ring(0)) {
        ring->setTag(chainTip != nullptr && chainTip->chainPrev == nullptr ? kRingTagFirst
                                                                           : kRingTagOther);
        ring->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.f),
            eng::EaseSineOut::create(eng::MoveTo::create(1.f, hud->getProcessPos())),
            eng::CallFuncN::create([this](eng::Node* r) { onMoveEndEnergy(r); })));
    }
    dropItemTarget();
    return true;
}

void GameplayLayer::onItemPickedUp(int item) {
    (void)item;
    letGoOfHeldChain();
}

void GameplayLayer::onItemUp() {
    // Refused: nothing stays marked, not even the target's ring, and the next touch
    // starts a chain.
    letGoOfHeldChain();
    releaseItemTarget();
}

void GameplayLayer::onReOrder() {
    // About half of the pets get one step's strong upward kick and fall back.
    for (const auto& ref : pets) {
        Pet* pet = ref.get();
        if (pet == nullptr) {
            continue;
        }
        if (lrand48() % 2 == 0) {
            continue;
        }
        const long r = lrand48();
        eng::PhysicsBody* body = pet->getBody();
        if (body == nullptr) {
            continue;
        }
        const float m = body->getMass();
        body->applyForce({750.f * static_cast<float>(r % 5), m * 100.f * 2400.f});
    }
}
