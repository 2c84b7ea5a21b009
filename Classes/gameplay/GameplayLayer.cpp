// The playfield: creation, the container and traps, dropping pets, the tick, the
// win path and the state dump.

#include "gameplay/GameplayLayer.h"

#include "data/LevelManager.h"
#include "flow/GameManager.h"
#include "gameplay/ChainPointer.h"
#include "gameplay/ContainerGuard.h"
#include "gameplay/GameplayRules.h"
#include "hud/HudLayer.h"
#include "hud/PopupTarget.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/StateDump.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/UserDefault.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

constexpr const char* kTickKey = "ticked";
constexpr const char* kShelfKey = "shelf";
// Pets built ahead a frame before the drop: the shelf of a crowded level is full
// well within the start delay.
constexpr int kPetsBuiltAFrame = 2;
// The shelf starts a few frames after the playfield is built: the frames that build the
// scene and bring it on are busy enough.
constexpr float kShelfStartDelay = 0.05f;
// Room kept ahead in the pet list for bombs and colour changers beside the level's pets,
// and among the playfield's children for score labels, rings and bursts.
constexpr std::size_t kRoomForSpecialPets = 16;
constexpr std::size_t kRoomForEffects = 64;
constexpr const char* kLogTag = "GameplayLayer";
// A pet slower than this (design units a second) is at rest.
constexpr float kRestingSpeed = 10.f;
constexpr float kFloorY = ContainerGuard::kFloorY;

// The playfield the "play" section of the state dump shows: the newest one.
GameplayLayer* gDumpedLayer = nullptr;

eng::Size visibleSize() {
    return eng::Director::getInstance()->getVisibleSize();
}

const char* stateName(ePetState state) {
    switch (state) {
    case STATE_NORMAL:
        return "normal";
    case STATE_SELECTED:
        return "selected";
    case STATE_PRESELECTED:
        return "preselected";
    }
    return "unknown";
}

const char* typeNameOf(ePetType type) {
    switch (type) {
    case TYPE_NORMAL:
        return "normal";
    case TYPE_BIG:
        return "big";
    case TYPE_BOMB:
        return "bomb";
    case TYPE_COLOR:
        return "color";
    }
    return "unknown";
}

} // namespace

GameplayLayer* GameplayLayer::create() {
    auto* layer = new (std::nothrow) GameplayLayer();
    if (layer == nullptr) {
        return nullptr;
    }
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameplayLayer::GameplayLayer() = default;

GameplayLayer::~GameplayLayer() {
    // The next level's playfield may already have taken the section over.
    if (gDumpedLayer == this) {
        gDumpedLayer = nullptr;
        eng::statedump::removeSection("play");
    }
}

bool GameplayLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    LevelManager* levels = LevelManager::getInstance();

    // A replay offered by the lose popup comes with 5 more moves and 30 more seconds.
    eng::UserDefault* store = eng::UserDefault::getInstance();
    if (levels->getCurrMapId() == store->getIntegerForKey(GameManager::kReplayLevelKey, -1)) {
        levels->addStep(kReplayBonusMoves);
        levels->addPlayTime(kReplayBonusSeconds);
    }
    store->setIntegerForKey(GameManager::kReplayLevelKey, -1);

    const strMapData map = levels->getMapData();
    isPaused = false;
    wheelMoveCount = 0;
    tutTimer = kTutTimerStart;

    hud = HudLayer::create();
    hud->setListener(this);
    addChild(hud, kZHud);
    winBonus = WinBonus::create(this);
    addChild(winBonus, kZHud - 1);
    addChild(ChainPointer::create(this, hud), kZHud - 1);

    const eng::Size size = visibleSize();
    eng::Sprite* background = eng::Sprite::create("bg_menu.jpg");
    background->setAnchorPoint({0.f, 0.f});
    background->setPosition(0.f, 0.f);
    addChild(background, kZBackground);
    addChild(eng::LayerColor::create({0, 0, 0, 200}, size.width, size.height), kZDarken);

    chain.clear();
    buildContainer();
    buildTraps(map);
    preloadEffects();

    winTimer = kWinTimerStart;
    isWinEffectRunning = false;

    runAction(eng::Sequence::create(eng::DelayTime::create(kStartDelay),
                                    eng::CallFunc::create([this] { startGame(); })));
    // The drop's frame only places the pets: the lists they join have room for them,
    // and the pets are built in the frames before it.
    pets.reserve(static_cast<std::size_t>(std::max(map.totalPet, 0)) + kRoomForSpecialPets);
    reserveChildren(getChildren().size() + pets.capacity() + kRoomForEffects);
    shelf.plan(map);
    // Once the shelf is full, the physics world makes its memory ready for the drop's
    // pile, a block a frame, and the frame's updates make room for the pets dropped (each
    // updates itself and its armature).
    const int dropped = map.totalPet;
    schedule(
        [this, dropped](float) {
            if (shelf.stock(kPetsBuiltAFrame) || (world && world->prepareForPile(dropped))) {
                return;
            }
            eng::Director::getInstance()->getScheduler()->reserveUpdates(
                2 * static_cast<std::size_t>(std::max(dropped, 0)));
            unschedule(kShelfKey);
        },
        0.f, eng::kRepeatForever, kShelfStartDelay, kShelfKey);
    hud->showTarget();

    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](eng::Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](eng::Touch* t) { onTouchCancelled(t); };
    eng::Director::getInstance()->getTouchDispatcher()->addListener(listener, this);

    gDumpedLayer = this;
    eng::statedump::setSection(
        "play", [] { return gDumpedLayer ? gDumpedLayer->dumpState() : nlohmann::json(nullptr); });
    return true;
}

void GameplayLayer::buildContainer() {
    const eng::Size size = visibleSize();
    const float w = size.width, h = size.height;

    // The floor: a shallow funnel whose lowest point is the middle of the screen.
    eng::Node* floor = eng::Node::create();
    const auto points = ContainerGuard::floorPoints(w);
    eng::PhysicsBody* floorBody = eng::PhysicsBody::createEdgeChain(
        {points.begin(), points.end()}, eng::PHYSICSBODY_MATERIAL_DEFAULT, 1.f);
    floorBody->setDynamic(false);
    floorBody->setGravityEnable(false);
    floor->setBody(floorBody);
    addChild(floor, kZFloor);

    // The box reaches half a screen above the top edge, so pets drop in unseen.
    const eng::PhysicsMaterial wall{eng::PHYSICS_INFINITY, 0.f, 0.5f};
    eng::Node* walls = eng::Node::create();
    eng::PhysicsBody* box = eng::PhysicsBody::create();
    box->setDynamic(false);
    const float top = ContainerGuard::kBoxTopShare * h;
    const eng::Vec2 topLeft{0.f, top}, bottomLeft{0.f, kFloorY}, bottomRight{w, kFloorY},
        topRight{w, top};
    box->addSegment(topLeft, bottomLeft, wall, 2.f);
    box->addSegment(bottomLeft, bottomRight, wall, 2.f);
    box->addSegment(bottomRight, topRight, wall, 2.f);
    box->addSegment(topRight, topLeft, wall, 2.f);
    walls->setBody(box);
    addChild(walls, kZWall);
    addChild(ContainerGuard::create(this), kZWall);
}

void GameplayLayer::buildTraps(const strMapData& map) {
    if (map.trapType != 1 && map.trapType != 2) {
        return;
    }
    const float top = visibleSize().height;
    for (int i = 0; i < map.trapCount; ++i) {
        // 1: a heavy log that falls from the top edge; 2: a fixed wheel.
        eng::Sprite* trap =
            eng::Sprite::createWithSpriteFrameName(map.trapType == 1 ? "wood.png" : "wheel.png");
        trapSides.push_back(-1);
        trap->setPosition(getTrapPos(-1, i));
        addChild(trap, kZTrap, kTagFirstTrap + i);
        const float radius = trap->getContentSize().width * trap->getScale() * 0.5f;
        eng::PhysicsBody* body =
            eng::PhysicsBody::createCircle(radius, eng::PhysicsMaterial{500.f, 0.f, 0.8f});
        body->setDynamic(false);
        trap->setBody(body);
        if (map.trapType == 1) {
            body->setDynamic(true);
            trap->setPositionY(top);
        }
        traps.push_back(trap);
    }
}

eng::Vec2 GameplayLayer::getTrapPos(int side, int i) {
    const float w = visibleSize().width;
    if (i == 0) {
        return side == -1 ? eng::Vec2{300.f, 650.f} : eng::Vec2{w - 300.f, 650.f};
    }
    return side == -1 ? eng::Vec2{w - 300.f, 1200.f} : eng::Vec2{300.f, 1200.f};
}

void GameplayLayer::startGame() {
    // What the shelf holds now is all that is built ahead: the frames of play build
    // nothing in the background.
    unschedule(kShelfKey);
    const strMapData map = LevelManager::getInstance()->getMapData();
    for (int i = 0; i < map.totalPet; ++i) {
        createPet(TYPE_NORMAL, {0.f, 0.f});
    }
    schedule([this](float dt) { ticked(dt); }, 0.f, kTickKey);
    started = true;
    hud->start();
}

Pet* GameplayLayer::createPet(ePetType type, eng::Vec2 position) {
    const long a = lrand48();
    const long b = lrand48();
    if (position.x == 0.f && position.y == 0.f) {
        const eng::Size size = visibleSize();
        const long span = std::max(1L, static_cast<long>(size.width) - 400L);
        position = {static_cast<float>(100 + a % span), size.height + static_cast<float>(b % 200)};
    }
    const ePetColor color = Pet::drawColor();
    eng::RefPtr<Pet> ahead = shelf.take(type, color);
    Pet* pet = ahead ? ahead.get() : Pet::createAhead(type, color);
    pet->place(position, color);
    addChild(pet, kZPet, kTagPet);
    pets.emplace_back(pet);
    if (type == TYPE_BOMB || type == TYPE_COLOR) {
        GameManager::getInstance()->playEffect("sounds/move_to_bomb.mp3");
        pet->setScale(2.f);
        pet->runAction(eng::EaseBounceOut::create(eng::ScaleTo::create(0.5f, 1.f)));
    }
    return pet;
}

std::vector<Pet*> GameplayLayer::getBombPets() const {
    std::vector<Pet*> bombs;
    for (const auto& pet : pets) {
        if (pet && pet->getPetType() == TYPE_BOMB) {
            bombs.push_back(pet.get());
        }
    }
    return bombs;
}

void GameplayLayer::restartEffect() {
    winTimer = kWinTimerRestart;
    isWinEffectRunning = false;
}

void GameplayLayer::onShowGameWin() {
    if (!hud->getIsShowGameOver() && !hud->getIsShowGameWin()) {
        hud->showGameWinPoup();
    }
}

void GameplayLayer::onShowGameover() {
    if (isPaused || hud->getIsShowGameWin()) {
        return;
    }
    lossPending = false;
    // A booster held when the budget runs out flies home, as it does on pause.
    hud->cancelItemDrag();
    MouseUp({0.f, 0.f});
    GameManager::getInstance()->playEffect("sounds/target_board.mp3");
    hud->showSaveMePopup();
    hud->onGameOver();
    isPaused = true;
}

// ---- the tick ----

void GameplayLayer::ticked(float dt) {
    LevelManager* levels = LevelManager::getInstance();

    // 1. Tutorial hints, on the first three levels.
    if (hud->getIsShowGameOver() || hud->getIsShowTargetComplete()) {
        hud->removeChildByName(kNameTutorialHand);
    } else if (levels->getCurrMapId() <= 2) {
        const float t = tutTimer;
        tutTimer = t - dt;
        if (t * (t - dt) < 0.f) {
            runHintSelection();
        }
    }

    // 2. One copy of the level and its counters for the steps below.
    const strMapData map = levels->getMapData();
    const strCurrentData current = levels->getCurrentData();

    // 3. The chain being drawn. A booster picked up by another finger lets it go.
    if (hud->isItemUsing()) {
        letGoOfHeldChain();
    }
    if (chainTip != nullptr && isInPets(chainTip)) {
        showChain();
    }

    // 4. Marked pets are scored, destroyed one after another and replaced.
    sweepMarkedPets();

    // 5. Lost: a timed level raises the out-of-moves popup here; a move level once
    //    the last move's rings have arrived and every pet it took has been counted
    //    (when those reach the goals, the level is won instead).
    if (levels->IsGameOver() && !levels->IsGameWin()) {
        if (!hud->getIsShowGameOver() && !hud->getIsShowGameWin()) {
            if (levels->getMapData().timeType == 0) {
                onShowGameover();
            } else if (lossPending && !petsStillLeaving()) {
                onShowGameover();
            }
        }
        return;
    }
    lossPending = false;

    // 6. Won.
    if (levels->IsGameWin() && !hud->getIsShowGameWin()) {
        runWinPath(dt, map, current);
        return;
    }

    // 7. Five moves left.
    showFiveMovesLeft(map, current);

    // 8. A dead field shuffles itself.
    shuffleDeadField(dt);
}

bool GameplayLayer::fieldAtRest() const {
    if (hud->getShuffleLeft() > 0 || chainTip != nullptr || hud->isItemUsing() || isPaused ||
        petsStillLeaving() || (hud->getPopupTarget() != nullptr && hud->getPopupTarget()->isUp())) {
        return false;
    }
    return std::all_of(pets.begin(), pets.end(), [](const eng::RefPtr<Pet>& pet) {
        const eng::PhysicsBody* body = pet ? pet->getBody() : nullptr;
        if (body == nullptr) {
            return true;
        }
        const eng::Vec2 v = body->getVelocity();
        return v.x * v.x + v.y * v.y < kRestingSpeed * kRestingSpeed;
    });
}

void GameplayLayer::shuffleDeadField(float dt) {
    if (!fieldAtRest()) {
        restingField = RestingField::Unknown;
        deadFieldTime = 0.f;
        return;
    }
    // Nothing on a field at rest changes until it moves again: one look tells (and
    // the frames after it allocate nothing).
    if (restingField == RestingField::Unknown || restingPets != pets.size()) {
        restingField =
            gameplayrules::fieldIsDead(fieldOffer()) ? RestingField::Dead : RestingField::Alive;
        restingPets = pets.size();
        deadFieldTime = 0.f;
    }
    if (restingField != RestingField::Dead) {
        return;
    }
    deadFieldTime += dt;
    if (deadFieldTime < gameplayrules::kDeadFieldWait) {
        return;
    }
    eng::logf(kLogTag, "the field has no chain left; shuffling");
    restingField = RestingField::Unknown;
    deadFieldTime = 0.f;
    onReOrder();
}

gameplayrules::FieldOffer GameplayLayer::fieldOffer() {
    gameplayrules::FieldOffer offer;
    for (const auto& pet : pets) {
        if (pet && pet->getPetType() == TYPE_BOMB) {
            offer.bomb = true;
        } else if (pet && pet->getPetType() == TYPE_COLOR) {
            offer.colorChanger = true;
        }
    }
    offer.freeShuffles = hud->getShuffleLeft();
    // Only a chain that scores matters here.
    if (!offer.bomb && !offer.colorChanger) {
        offer.longestChain = longestLinkableChain(3);
    }
    return offer;
}

void GameplayLayer::showChain() {
    chainMarks.clear();
    chain.forEachFromTip([this](Pet* p, int) {
        ChainMark mark;
        mark.at = p->getPosition();
        mark.onField = isInPets(p);
        chainMarks.push_back(mark);
    });
    // Coins are counted from the first pet linked, so the third pet linked carries the
    // first: the mark i from the tip takes the place of the pet i from the chain's start.
    const std::size_t n = chainMarks.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (gameplayrules::hasCoinMarker(static_cast<int>(i))) {
            chainMarks[i].hasCoin = true;
            chainMarks[i].coinAt = chainMarks[n - 1 - i].at;
        }
    }
    chainView().draw(chainMarks);
}

const ChainView& GameplayLayer::chainView() const {
    return hud->getChainView();
}

void GameplayLayer::letGoOfHeldChain() {
    if (chainTip != nullptr && !chainTip->getIsItem()) {
        dropChain();
    }
}

bool GameplayLayer::petsStillLeaving() const {
    if (petsLeaving > 0) {
        return true;
    }
    return std::any_of(pets.begin(), pets.end(),
                       [](const eng::RefPtr<Pet>& p) { return p && p->getIsDelete(); });
}

void GameplayLayer::dropChain() {
    chain.forEachFromTip([this](Pet* p, int k) {
        p->setPetState(STATE_NORMAL);
        if (!p->getIsDelete()) {
            p->setTag(0);
        }
        chainView().removeAt(k);
    });
    chain.clear();
    clearNear();
    clearExNear();
}

void GameplayLayer::sweepMarkedPets() {
    const bool scoreBooster = LevelManager::getInstance()->getItemSelecteds()[3];
    // A chain never holds a pet that has left the list: one that loses a pet is let go.
    for (Pet* p = chainTip; p != nullptr; p = p->chainNext) {
        if (p->getIsDelete() && !p->getIsItem()) {
            dropChain();
            break;
        }
    }
    int normals = 0, bigs = 0;
    for (std::size_t k = pets.size(); k-- > 0;) {
        Pet* pet = pets[k].get();
        if (pet == nullptr || !pet->getIsDelete()) {
            continue;
        }
        if (pet == chain.getTip()) {
            chain.clear(); // a booster's target taken by its own booster
        }
        ++petsLeaving;
        const int tag = pet->getTag();
        gameplayrules::ScoreInput in;
        in.isItem = pet->getIsItem();
        in.isExItem = pet->getIsExItem();
        in.isBig = pet->getPetType() == TYPE_BIG;
        in.isExPet = pet->getIsExPet();
        in.tag = tag;
        in.scoreBooster = scoreBooster;
        pet->setScore(gameplayrules::scoreFor(in));
        pet->runAction(eng::Sequence::create(
            eng::DelayTime::create(gameplayrules::destructionDelay(tag)),
            eng::CallFuncN::create([this](eng::Node* n) { onDestroyPet(n); })));
        if (pet->getPetType() == TYPE_NORMAL) {
            ++normals;
        } else if (pet->getPetType() == TYPE_BIG) {
            ++bigs;
        }
        pets.erase(pets.begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (normals == 0 && bigs == 0) {
        return;
    }
    const gameplayrules::Replacement drop = gameplayrules::replacementFor(normals, bigs);
    for (int i = 0; i < drop.normals; ++i) {
        createPet(TYPE_NORMAL, {0.f, 0.f});
    }
    for (int i = 0; i < drop.bigs; ++i) {
        createPet(TYPE_BIG, {0.f, 0.f});
    }
}

void GameplayLayer::showFiveMovesLeft(const strMapData& map, const strCurrentData& current) {
    if (current.step != 5 || hud->getChildByName(kNameFiveMoves) != nullptr || isGameOverOrWin() ||
        map.timeType != 1) {
        return;
    }
    const eng::Size size = visibleSize();
    eng::Label* label = eng::Label::createWithBMFont("font_white.fnt", "5 MOVES LEFT!!!",
                                                     eng::TextHAlignment::Left, 0.f);
    const eng::Vec2 at{size.width / 2.f, 2.f * size.height / 3.f};
    label->setPosition(at);
    hud->addChild(label, kZFiveMoves, kNameFiveMoves);
    label->setScale(0.f);
    label->runAction(
        eng::Sequence::create(eng::EaseElasticOut::create(eng::ScaleTo::create(1.f, 1.5f), 0.3f),
                              eng::DelayTime::create(0.75f),
                              eng::EaseExponentialIn::create(eng::MoveTo::create(
                                  0.5f, {size.width + label->getContentSize().width, at.y}))));
}

// ---- the win path ----

void GameplayLayer::runWinPath(float dt, const strMapData& map, const strCurrentData& current) {
    // A chain still held when the level is won can no longer be released (the finger's
    // moves and release are ignored from the win on), and its pets may be turned into
    // bombs: it is let go here.
    if (chainTip != nullptr) {
        dropChain();
    }
    winTimer -= dt;
    if (winTimer < 0.f && !isWinEffectRunning && winBonus->runWave(map, current)) {
        isWinEffectRunning = true;
    }
    winBonus->announceCompletion();
}

// ---- helpers ----

bool GameplayLayer::isInPets(const Pet* pet) const {
    if (pet == nullptr) {
        return false;
    }
    return std::any_of(pets.begin(), pets.end(),
                       [pet](const eng::RefPtr<Pet>& p) { return p.get() == pet; });
}

bool GameplayLayer::isInChain(const Pet* pet) const {
    return chain.contains(pet);
}

int GameplayLayer::chainLength() const {
    return chain.length();
}

void GameplayLayer::forgetPet(Pet* pet) {
    auto it = std::find_if(pets.begin(), pets.end(),
                           [pet](const eng::RefPtr<Pet>& p) { return p.get() == pet; });
    if (it != pets.end()) {
        pets.erase(it);
    }
}

void GameplayLayer::clearPets() {
    chain.clear();
    petsLeaving = 0;
    exPets.clear();
    for (const auto& pet : pets) {
        if (pet) {
            pet->removeFromParentAndCleanup(true);
        }
    }
    pets.clear();
}

// ---- the state dump ----

nlohmann::json GameplayLayer::dumpState() const {
    auto idOf = [](const Pet* p) {
        return p == nullptr ? nlohmann::json(nullptr) : nlohmann::json(p->getId());
    };
    auto rounded = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
    nlohmann::json out;
    nlohmann::json petList = nlohmann::json::array();
    for (const auto& ref : pets) {
        const Pet* p = ref.get();
        if (p == nullptr) {
            continue;
        }
        petList.push_back({
            {"id", p->getId()},
            {"x", rounded(p->getPositionX())},
            {"y", rounded(p->getPositionY())},
            {"color", static_cast<int>(p->getPetColor())},
            {"type", typeNameOf(p->getPetType())},
            {"state", stateName(p->getPetState())},
            {"radius", p->getRadius()},
            {"tag", p->getTag()},
            {"isDelete", p->getIsDelete()},
            {"isItem", p->getIsItem()},
            {"isExItem", p->getIsExItem()},
            {"isExPet", p->getIsExPet()},
            {"isBombEffect", p->getIsBombEffect()},
            {"score", p->getScore()},
            {"chainNext", idOf(p->chainNext)},
            {"chainPrev", idOf(p->chainPrev)},
        });
    }
    out["pets"] = std::move(petList);
    // The chain from the tip to the first pet linked.
    nlohmann::json chain = nlohmann::json::array();
    for (const Pet* p = chainTip; p != nullptr; p = p->chainNext) {
        chain.push_back(p->getId());
    }
    out["chain"] = std::move(chain);
    out["chainTip"] = idOf(chainTip);
    nlohmann::json extras = nlohmann::json::array();
    for (const auto& p : exPets) {
        extras.push_back(idOf(p.get()));
    }
    out["exPets"] = std::move(extras);
    nlohmann::json trapList = nlohmann::json::array();
    for (std::size_t i = 0; i < traps.size(); ++i) {
        trapList.push_back({{"tag", traps[i]->getTag()},
                            {"x", rounded(traps[i]->getPositionX())},
                            {"y", rounded(traps[i]->getPositionY())},
                            {"side", i < trapSides.size() ? trapSides[i] : 0}});
    }
    out["traps"] = std::move(trapList);
    out["tutTimer"] = rounded(tutTimer);
    out["winTimer"] = rounded(winTimer);
    out["wheelMoveCount"] = wheelMoveCount;
    out["started"] = started;
    out["isPaused"] = isPaused;
    out["isWinEffectRunning"] = isWinEffectRunning;
    out["linkDiagnostics"] = linkDiagnostics;
    return out;
}

// ---- the simple EventHud operations ----

void GameplayLayer::onPause() {
    // A paused playfield hears no touch, so the release of a chain being drawn would
    // never come: the chain is let go now.
    letGoOfHeldChain();
    isPaused = true;
    // The tick, the layer's own actions and its touches stop; the pets keep settling.
    pause();
}

void GameplayLayer::onResume() {
    resume();
    isPaused = false;
}

bool GameplayLayer::isGameOverOrWin() {
    LevelManager* levels = LevelManager::getInstance();
    return levels->IsGameWin() || levels->IsGameOver();
}
