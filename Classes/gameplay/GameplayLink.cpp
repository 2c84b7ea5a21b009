// The link gesture: touches on the playfield, building and releasing the chain, the
// reachability test with its line of sight, power-mode extras and the count label.

#include "gameplay/GameplayLayer.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "gameplay/GameplayRules.h"
#include "hud/HudLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/SafeCast.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/input/Touch.h"
#include "engine/label/Label.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char* kTag = "GameplayLayer";

const std::string kCountSounds[7] = {
    "sounds/select_1.mp3", "sounds/select_2.mp3", "sounds/select_3.mp3", "sounds/select_4.mp3",
    "sounds/select_5.mp3", "sounds/select_6.mp3", "sounds/select_7.mp3",
};

// Distances between pet centres are truncated toward zero before any comparison.
int truncatedDistance(eng::Vec2 a, eng::Vec2 b) {
    // hypot gives the straight-line distance, and the fraction is then dropped: centres 99.9 apart
    // count as 99. Callers compare this whole number with their reach, so whether they use < or >
    // decides what happens to a pet right at the edge.
    return eng::saturatingInt(std::hypot(b.x - a.x, b.y - a.y));
}

// Null comes back both for no body and for a body whose node is not a Pet. sightBlocked relies on
// that to tell pets from everything else in the world.
Pet* petOfBody(const eng::PhysicsBody* body) {
    return body == nullptr ? nullptr : dynamic_cast<Pet*>(body->getNode());
}

// The finger's longest step, as a share of the smallest body radius: the link reach
// is 8/6 of the body radius, so no pet can fall between two steps.
constexpr float kStepShareOfRadius = 1.f / 3.f;

} // namespace

// The diagnostics cost one test of a flag when off: the arguments are not evaluated.
#define LINK_DEBUG(...)                                                                            \
    do {                                                                                           \
        if (GameplayLayer::getLinkDiagnostics()) {                                                 \
            eng::logf(kTag, __VA_ARGS__);                                                          \
        }                                                                                          \
    } while (false)

// ---- touches ----

float GameplayLayer::touchStepForLevel() {
    // Body radii depend on the level's totalPet, so the step is worked out per level from the
    // smallest of them. Radii of 30, 24 and 45 would give 24 and a step of about 8.
    const int totalPet = LevelManager::getInstance()->getMapData().totalPet;
    int smallest = 0;
    for (int type = 0; type < kPetTypeCount; ++type) {
        const int r = Pet::bodyRadiusFor(type, totalPet);
        // Zero stands for "no radius yet"; without that case std::min would keep the initial 0 and
        // the step would be 0.
        smallest = smallest == 0 ? r : std::min(smallest, r);
    }
    return static_cast<float>(smallest) * kStepShareOfRadius;
}

void GameplayLayer::onEnter() {
    eng::Layer::onEnter();
    // The step is held by the shared Director, not by this layer, so onExit has to put it back to
    // 0 or it would outlast the level.
    eng::Director::getInstance()->setTouchMoveStep(touchStepForLevel());
    // The callback captures this and reads winBonus each time it runs, so the section must not
    // outlive the layer; onExit removes it.
    eng::statedump::setSection(kPaceSection, [this] {
        const eng::Director* director = eng::Director::getInstance();
        return nlohmann::json{{"touchStep", director->getTouchMoveStep()},
                              {"stepsPerFrame", director->getStepsPerFrame()},
                              {"skipHint", winBonus != nullptr && winBonus->hintShown()}};
    });
}

void GameplayLayer::onExit() {
    eng::Director::getInstance()->setTouchMoveStep(0.f);
    eng::statedump::removeSection(kPaceSection);
    eng::Layer::onExit();
}

bool GameplayLayer::onTouchBegan(eng::Touch* touch) {
    if (isPaused) {
        eng::logDebugf(kTag, "bug already pause");
        return false;
    }
    // A chain is being drawn as long as chainTip is set. A second finger is turned away here, or
    // MouseDown would start a new chain over the one in progress.
    if (chainTip != nullptr) {
        eng::logDebugf(kTag, "bug already have temp pet");
        return false;
    }
    // Any hint bubble, the shuffle hint's too, goes away with the touch.
    tutTouchBegan();
    LevelManager* levels = LevelManager::getInstance();
    // Game over is tested only when a touch begins; moves and releases test for a win alone, so a
    // chain already held at game over can still be drawn and released.
    if (levels->IsGameWin() || levels->IsGameOver()) {
        eng::logDebugf(kTag, "bug already gameover");
        return false;
    }
    return MouseDown(convertToNodeSpace(touch->getLocation()));
}

void GameplayLayer::onTouchMoved(eng::Touch* touch) {
    if (!LevelManager::getInstance()->IsGameWin()) {
        MouseMove(convertToNodeSpace(touch->getLocation()));
    }
}

void GameplayLayer::onTouchEnded(eng::Touch* touch) {
    if (!LevelManager::getInstance()->IsGameWin()) {
        MouseUp(convertToNodeSpace(touch->getLocation()));
    }
}

void GameplayLayer::onTouchCancelled(eng::Touch* touch) {
    // A cancelled touch counts as a release, so a chain of three or more still scores.
    onTouchEnded(touch);
}

// ---- the gesture ----

bool GameplayLayer::MouseDown(eng::Vec2 point) {
    if (hud->isItemUsing()) {
        return false;
    }
    // A touch on empty ground is refused, while a touch on a shape that yields no linkable pet is
    // accepted without starting a chain. MouseMove and MouseUp then return at once because
    // chainTip is null, so sliding onto a pet later does not begin one.
    if (!hasShapeAt(point)) {
        eng::logDebugf(kTag, "bug shape size == 0");
        return false;
    }
    eng::logDebugf(kTag, "bug shape size > 0");
    Pet* pet = petAt(point);
    if (canJoinChain(pet)) {
        pet->setPetState(STATE_SELECTED);
        chain.start(pet);
        eng::logDebugf(kTag, "bug pet type %d", static_cast<int>(pet->getPetType()));
        checkNear(pet);
        // This must come after chain.start and before checkExNear: it tags the pet with the chain
        // length, and the extras copy that tag.
        displayCountPet(pet);
        if (LevelManager::getInstance()->getCurrentData().isPowerFull) {
            checkExNear(pet);
        }
        showChain();
    }
    return true;
}

void GameplayLayer::MouseMove(eng::Vec2 point) {
    // A bomb is never extended into a chain; it waits for MouseUp, which hands it to tapBomb.
    if (hud->isItemUsing() || chainTip == nullptr || chainTip->getPetType() == TYPE_BOMB) {
        return;
    }
    if (!isInPets(chainTip)) {
        return; // the release lets such a chain go
    }
    Pet* p = petAt(point);
    if (p == nullptr) {
        return;
    }
    // All the facts about p are gathered before anything changes, since the loops below wipe the
    // preselected state that the decision depends on.
    gameplayrules::StepInput at;
    at.inChain = chain.contains(p);
    at.beforeTip = at.inChain && chain.isBeforeTip(p);
    at.joinable = !at.inChain && canJoinChain(p);
    at.preselected = p->getPetState() == STATE_PRESELECTED;
    at.colorChanger = p->getPetType() == TYPE_COLOR;
    const gameplayrules::ChainStep step = gameplayrules::stepOnto(at);
    // With A, B and C linked in that order, a finger resting on C or crossing A changes nothing,
    // and one moving onto B takes C off. Repeated move events over the tip are therefore harmless.
    if (step == gameplayrules::ChainStep::Ignore) {
        return;
    }
    if (step == gameplayrules::ChainStep::BackUp) {
        // Back one pet: the old tip leaves the chain, with the ring at the far end,
        // the last link and the last coin marker (indexes count from the tip).
        const int n = chain.length();
        // The view needs the length with the old tip still counted, so n is read before stepBack:
        // a chain of four passes 4, not 3.
        chainView().backUp(n);
        // These candidates were chosen for the old tip. They are wiped before checkNear runs for
        // p, because checkNear leaves a close pet of another colour in whatever state it finds it.
        for (const auto& pet : pets) {
            if (pet && pet->getPetState() == STATE_PRESELECTED) {
                pet->setPetState(STATE_NORMAL);
            }
        }
        Pet* left = chain.stepBack(); // p is the tip now
        left->setPetState(STATE_NORMAL);
        // Tags hold the chain position starting at 1, so 0 marks a pet that has none.
        left->setTag(0);
        p->setPetState(STATE_SELECTED);
        checkNear(p);
        displayCountPet(p);
        showChain();
        return;
    }
    // Extend: a preselected pet, or a colour changer anywhere that is not on its way out.
    for (const auto& pet : pets) {
        // The old tip's candidates go first, p among them, and p is then selected. After a colour
        // changer, which preselects pets whatever their colour, leftovers would otherwise stay
        // linkable from a red tip.
        if (pet && pet->getPetState() == STATE_PRESELECTED) {
            pet->setPetState(STATE_NORMAL);
        }
    }
    p->setPetState(STATE_SELECTED);
    chain.join(p);
    checkNear(p);
    displayCountPet(p);
    if (LevelManager::getInstance()->getCurrentData().isPowerFull) {
        // Extras add up over the whole gesture: each new tip can bring in more, and exPets is
        // emptied only when the chain ends.
        checkExNear(p);
    }
    showChain();
}

void GameplayLayer::MouseUp(eng::Vec2 point) {
    if (hud->isItemUsing() || chainTip == nullptr) {
        return;
    }
    if (!isInPets(chainTip)) {
        // The tip has left the field under the finger: the chain is let go.
        dropChain();
        return;
    }
    if (chainTip->getPetType() == TYPE_BOMB) {
        // A bomb ends the gesture here without reaching countMove, so this path adds neither a
        // step nor a wheel count.
        tapBomb(point);
        return;
    }
    // The length is taken now because releaseChain walks the tip to the end, after which the chain
    // would measure 0.
    const int n = chain.length();
    releaseChain(n);
    if (gameplayrules::chainScores(n)) {
        // This has to run before clearExNear: it marks the extras for deletion, and clearExNear
        // strips the extra flag and tag from those that are not marked.
        countMove();
    }
    chain.clear();
    clearNear();
    clearExNear();
}

void GameplayLayer::tapBomb(eng::Vec2 point) {
    // Released over a shape, the bomb goes off with what it reached.
    Pet* bomb = chainTip;
    if (hasShapeAt(point)) {
        bomb->setIsItem(true);
        bomb->setIsDelete(true);
        bomb->setTag(1);
        bomb->setIsEffCircle(false);
        // The victims are recognised by their preselected state, so they must be marked before
        // clearNear returns them to idle; the delete mark outlasts that. Under the rules a tag of
        // 1 means a delay of (1 − 1) × 0.15 = 0.
        for (const auto& pet : pets) {
            if (pet && pet->getPetState() == STATE_PRESELECTED) {
                pet->setIsDelete(true);
                pet->setIsEffCircle(true);
                pet->setTag(1);
            }
        }
        showBlastEffect(bomb->getPosition());
    } else {
        bomb->setPetState(STATE_NORMAL);
    }
    // Index 0 is enough, as a bomb's chain holds just the bomb: checkNear never preselects one,
    // and MouseMove adds nothing to it.
    chainView().removeLink(0);
    chainView().removeRing(0);
    clearNear();
    clearExNear();
    chain.clear();
}

void GameplayLayer::releaseChain(int n) {
    const bool scores = gameplayrules::chainScores(n);
    if (scores) {
        // A chain drawn and released between two ticks has no rings or coins yet; they
        // are made now, so its power and coins still arrive (and the last move's rings
        // still end a lost move level).
        showChain();
    }
    const eng::Vec2 powerBar = hud->getProcessPos();
    const eng::Vec2 coinCounter{kCoinCounterX, getContentSize().height - kCoinCounterFromTop};
    // Both the walk and the tip read chainNext before p is touched. A pet set back to idle drops
    // its links, so advancing afterwards would lose the rest of the chain.
    chain.forEachFromTip([&](Pet* p, int k) {
        chain.advance(); // the tip moves on before p leaves the chain
        if (!scores) {
            // Too short: the pets go back to idle, out of the chain.
            p->setPetState(STATE_NORMAL);
            p->setTag(0);
            chainView().removeRing(k);
        } else {
            if (eng::Node* ring = chainView().ring(k)) {
                ring->setTag(gameplayrules::ringTag(k, n));
                ring->runAction(eng::Sequence::create(
                    eng::DelayTime::create(gameplayrules::ringFlightDelay(k)),
                    eng::EaseSineOut::create(eng::MoveTo::create(1.f, powerBar)),
                    eng::CallFuncN::create([this](eng::Node* r) { onMoveEndEnergy(r); })));
            }
            p->setIsDelete(true);
            // Up to seven pets the flag is set either way, true for big pets and false for others;
            // from eight on it is left as it was.
            if (gameplayrules::ringsOnlyOnBigPets(n)) {
                p->setIsEffCircle(p->getPetType() == TYPE_BIG);
            }
        }
        chainView().removeLink(k);
        // In a chain of five, markers at indexes 2, 3 and 4 leave after 0, 0.2 and 0.4 s. Indexes
        // 0 and 1 carry none, so their negative delay is not used.
        if (eng::Node* coin = chainView().coin(k)) {
            coin->setTag(-1);
            coin->runAction(eng::Sequence::create(
                eng::DelayTime::create(gameplayrules::coinFlightDelay(k)),
                eng::EaseSineOut::create(eng::MoveTo::create(1.f, coinCounter)),
                eng::CallFuncN::create([this](eng::Node* c) { onMoveEndCoin(c); })));
        }
    });
}

void GameplayLayer::countMove() {
    LevelManager* levels = LevelManager::getInstance();
    ++wheelMoveCount;
    levels->countUpStep();
    // Every third move the wheels change sides.
    if (wheelMoveCount > 2 && levels->getMapData().trapType == 2) {
        // trapSides and traps run in parallel, and the loop stops at the shorter one. The new side
        // is stored at once, while the wheel takes a second to travel there.
        for (std::size_t j = 0; j < trapSides.size() && j < traps.size(); ++j) {
            trapSides[j] = trapSides[j] == -1 ? 1 : -1;
            traps[j]->runAction(eng::Spawn::create(
                eng::MoveTo::create(1.f, getTrapPos(trapSides[j], static_cast<int>(j))),
                eng::RotateBy::create(1.f, 720.f)));
        }
        wheelMoveCount = 0;
    }
    // Extras are destroyed only with a chain that counts as a move; after a shorter one they reach
    // clearExNear unmarked and become ordinary pets.
    for (const auto& extra : exPets) {
        if (extra) {
            extra->setIsDelete(true);
        }
    }
}

// ---- the reachability test ----

bool GameplayLayer::trapNearSegment(eng::Vec2 a, eng::Vec2 b) const {
    // The distance is to the segment between the two pets, not to the endless line through them,
    // so a trap beyond either pet matters only if it is close to that end.
    return std::any_of(traps.begin(), traps.end(), [a, b](const eng::Sprite* trap) {
        return countDistanceFromPointToLine(trap->getPosition(), a, b) < kTrapBlockDistance;
    });
}

// Walks the bodies in the world and reports whether a pet other than the two ends lies nearer to
// the segment than factor times its radius: at factor 1, a pet of radius 30 blocks when its centre
// is less than 30 away. A body that is not a pet is not measured itself; with withTraps set it
// prompts a test of all the traps. Without a world nothing blocks.
bool GameplayLayer::sightBlocked(Pet* from, Pet* to, float factor, bool withTraps) const {
    if (world == nullptr) {
        return false;
    }
    const eng::Vec2 a = from->getPosition(), b = to->getPosition();
    const auto& bodies = world->getAllBodies();
    LINK_DEBUG("bug all bodies size %d", static_cast<int>(bodies.size()));
    for (const eng::PhysicsBody* body : bodies) {
        Pet* r = petOfBody(body);
        if (r != nullptr) {
            LINK_DEBUG("bug have node with radius %d %d", from->getRadius(), r->getRadius());
            // Both ends lie on the segment at distance 0, so without this skip every link would be
            // blocked by its own pets.
            if (r == from || r == to) {
                continue;
            }
            const float reach = factor * static_cast<float>(r->getRadius());
            if (countDistanceFromPointToLine(r->getPosition(), a, b) < static_cast<double>(reach)) {
                return true;
            }
        } else if (withTraps) {
            LINK_DEBUG("bug dont have node");
            if (trapNearSegment(a, b)) {
                return true;
            }
        }
    }
    return false;
}

// Chain members must be spared: going idle would cost them the selected state and their links,
// cutting the chain in the middle.
void GameplayLayer::releaseCandidate(Pet* q) {
    if (!isInChain(q)) {
        q->setPetState(STATE_NORMAL);
    }
}

// Preselects the pets that may be linked after tip, or that a bomb or booster would catch. The
// tip's kind picks one of four rules, and each pet is judged by that rule alone. Only idle pets
// are promoted, so selected ones keep their state. Callers clear old candidates first, since not
// every branch releases a pet it rejects.
void GameplayLayer::checkNear(Pet* tip) {
    if (tip == nullptr) {
        return;
    }
    const eng::Vec2 at = tip->getPosition();
    const ePetType tipType = tip->getPetType();
    for (const auto& ref : pets) {
        Pet* q = ref.get();
        if (q == nullptr || q == tip || q->getPetType() == TYPE_BOMB) {
            continue;
        }
        const int d = truncatedDistance(q->getPosition(), at);

        if (tipType == TYPE_BOMB) {
            // An ordinary bomb only preselects its victims. When the bomb is itself an item, its
            // reach is kItemReach and the victims are also flagged as area victims, which the
            // score rule values at 10 points.
            const int reach = tip->getIsItem() ? kItemReach : kBombReach;
            if (d < reach) {
                if (q->getPetState() == STATE_NORMAL) {
                    q->setPetState(STATE_PRESELECTED);
                    if (tip->getIsItem()) {
                        q->setIsExItem(true);
                    }
                }
            } else {
                releaseCandidate(q);
            }
            continue;
        }

        // From a colour changer, pets of any colour qualify. Other pets block the view at their
        // full radius, and traps do not block it at all.
        if (tipType == TYPE_COLOR) {
            if (d >= kColorChangerReach) {
                releaseCandidate(q);
            } else if (sightBlocked(tip, q, 1.f, false)) {
                releaseCandidate(q);
            } else if (q->getPetState() == STATE_NORMAL) {
                q->setPetState(STATE_PRESELECTED);
            }
            continue;
        }

        if (tip->getIsItem()) {
            // The bomb booster's target: everything close, whatever its colour.
            if (d < kItemReach && q->getPetState() == STATE_NORMAL) {
                q->setPetState(STATE_PRESELECTED);
                q->setIsExItem(true);
            }
            continue;
        }

        if (d >= kNormalReach) {
            releaseCandidate(q);
            continue;
        }
        // A colour changer gets through whatever the tip's colour. Sight is tested last because it
        // walks every body in the world, which the distance and colour tests avoid for most
        // rejected pets.
        if (q->getPetColor() != tip->getPetColor() && q->getPetType() != TYPE_COLOR) {
            continue;
        }
        if (sightBlocked(tip, q, kLineOfSightFactor, true)) {
            releaseCandidate(q);
        } else if (q->getPetState() == STATE_NORMAL) {
            q->setPetState(STATE_PRESELECTED);
        }
    }
}

// Collects the power-mode extras around a normal or big tip: pets the chain itself would not take
// by colour, plus colour changers. They are not linked; they go into exPets and share the fate of
// the chain.
void GameplayLayer::checkExNear(Pet* tip) {
    if (tip == nullptr || (tip->getPetType() != TYPE_NORMAL && tip->getPetType() != TYPE_BIG)) {
        return;
    }
    const eng::Vec2 at = tip->getPosition();
    for (const auto& ref : pets) {
        Pet* q = ref.get();
        if (q == nullptr || q == tip || q->getPetType() == TYPE_BOMB) {
            continue;
        }
        if (q->getPetColor() == tip->getPetColor() && q->getPetType() != TYPE_COLOR) {
            continue;
        }
        // The test is strict on a truncated distance, so with a reach of 100 a pet at 100.9 still
        // counts. A pet out of this tip's reach stays in exPets if an earlier tip put it there.
        if (truncatedDistance(q->getPosition(), at) > kExtraReach) {
            releaseCandidate(q);
            continue;
        }
        const bool known = std::any_of(exPets.begin(), exPets.end(),
                                       [q](const eng::RefPtr<Pet>& e) { return e.get() == q; });
        // An extra already gathered skips the sight test, so a later tip in reach can refresh its
        // tag even with a pet in between.
        if (!known && sightBlocked(tip, q, 1.f, false)) {
            continue;
        }
        // Sharing the tip's tag gives the same destruction delay: with tag 3 both wait (3 − 1) ×
        // 0.15 = 0.3 s.
        q->setTag(tip->getTag());
        q->setIsExPet(true);
        if (!known) {
            exPets.emplace_back(q);
        }
    }
}

double GameplayLayer::countDistanceFromPointToLine(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
    return gameplayrules::countDistanceFromPointToLine(p, a, b);
}

void GameplayLayer::displayCountPet(Pet* pet) {
    if (pet == nullptr || pet->getPetType() == TYPE_BOMB) {
        return;
    }
    const int n = chainLength();
    // More than display: the pet is the tip, so the chain length is its position, and the score
    // and delay rules work from this tag. A fifth pet gets tag 5, a base of 50 points.
    pet->setTag(n);
    if (eng::Node* old = hud->getChildByTag(kTagCountLabel)) {
        old->stopAllActions();
        old->removeFromParentAndCleanup(true);
    }
    // Lengths past seven repeat the last sound: 9 is clamped to 7 and picks index 6. The lower
    // bound keeps a length of 0 from indexing before the array.
    GameManager::getInstance()->playEffect(kCountSounds[std::clamp(n, 1, 7) - 1]);
    eng::Label* label = eng::Label::createWithBMFont("font_yellow.fnt", std::to_string(n),
                                                     eng::TextHAlignment::Left, 0.f);
    hud->addChild(label, kZCountLabel, kTagCountLabel);
    label->setPosition(pet->getPositionX(), pet->getPositionY() + 60.f);
    label->runAction(
        eng::Sequence::create(eng::EaseSineOut::create(eng::MoveBy::create(0.8f, {0.f, 50.f})),
                              eng::RemoveSelf::create()));
}

void GameplayLayer::clearNear() {
    for (const auto& pet : pets) {
        // Only preselected pets lose their item flags here. A bomb that has just been set off is
        // still selected, so it keeps its own.
        if (pet && pet->getPetState() == STATE_PRESELECTED) {
            pet->setPetState(STATE_NORMAL);
            pet->setIsItem(false);
            pet->setIsExItem(false);
        }
    }
}

void GameplayLayer::clearExNear() {
    // A pet that leaves the extras is an ordinary pet again, unless it goes with the chain.
    for (const auto& extra : exPets) {
        if (extra && !extra->getIsDelete()) {
            extra->setIsExPet(false);
            extra->setTag(0);
        }
    }
    exPets.clear();
}

// Accepts null, so callers can pass the result of petAt straight in.
bool GameplayLayer::canJoinChain(const Pet* pet) const {
    return pet != nullptr && !pet->getIsDelete() && isInPets(pet);
}

// ---- shapes under a point ----

bool GameplayLayer::hasShapeAt(eng::Vec2 point) const {
    // True for any shape, a pet's or not, whereas petAt gives null when the shape belongs to
    // something else.
    return world != nullptr && world->getShapeAt(point) != nullptr;
}

Pet* GameplayLayer::petAt(eng::Vec2 point) const {
    if (world == nullptr) {
        return nullptr;
    }
    eng::PhysicsShape* shape = world->getShapeAt(point);
    return shape == nullptr ? nullptr : petOfBody(shape->getBody());
}
