#pragma once
// The playfield of a level: the pets in their funnel container, the traps, the HUD
// above them, the player's touches and one tick per frame.
//
// Lifecycle: created by the gameplay scene (background, container, traps, HUD; the
// HUD shows the level's goals) → 3.5 s later startGame drops the level's pets from
// above the screen and starts the tick → play: the player links pets of one animal;
// a released chain of three or more is marked, and the next tick scores it, destroys
// it pet by pet and drops replacements → lost: the out-of-moves popup (isPaused set
// until the player plays on) → won: the completion marker goes up, the budget left
// turns into bombs in waves (WinBonus), and the win popup ends the level.
//
// Timers: the start delay (3.5 s, once); tutTimer (5 s, levels 0–2 only, reset by
// every touch and by the hints); winTimer (4 s, runs while won, 1.5 s after each
// wave); destruction delays ((chain position − 1) × 0.15 s per pet); the dead field's
// wait (2.5 s of a settled field with no chain, bomb, colour changer or free shuffle:
// it then shuffles itself, free, and again each time it settles dead).
//
// Mark, then sweep: nothing destroys a pet at once. Chains, bombs, boosters and the
// win bonus only set IsDelete; the tick's sweep scores and schedules the destruction.
//
// The implementation is split by responsibility:
//   GameplayLayer.cpp    creation, startGame, createPet, the tick, the win path, dump
//   WinBonus.cpp         the win bonus: its waves, run by the win path, and its skip
//   GameplayLink.cpp     touches, the gesture, the reachability tests, the count label
//   GameplayDestroy.cpp  destruction, special pets, bombs, rings and coins arriving
//   GameplayBoosters.cpp boosters in play
//   GameplayHints.cpp    the tutorial hints of the first levels

#include "data/GameData.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/Pet.h"
#include "gameplay/PetShelf.h"
#include "gameplay/WinBonus.h"
#include "hud/EventHud.h"
#include "hud/HudLayer.h"
#include "hud/PopTutorial.h"

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace hintsearch {
class Budget;
} // namespace hintsearch

namespace eng {
struct ParticleConfig;
class PhysicsWorld;
class Sprite;
class Touch;
} // namespace eng

class GameplayLayer : public eng::Layer, public EventHud {
public:
    // ---- drawing orders and tags of the playfield and of what it adds to the HUD ----
    static constexpr int kZHud = 2000;
    static constexpr int kZBackground = -100;
    static constexpr int kZDarken = -99;
    static constexpr int kZFloor = 0;
    static constexpr int kZWall = 1;
    static constexpr int kZTrap = 1;
    static constexpr int kTagFirstTrap = 12;
    static constexpr int kZPet = 99;
    static constexpr int kTagPet = 0;
    static constexpr int kZWinParticle = 333;
    static constexpr int kZEffect = 999;
    static constexpr int kZScoreLabel = 2000;
    static constexpr int kZFlash = 3000;
    // What the playfield adds to the HUD: the HUD's own names (hud/HudLayer.h).
    static constexpr int kTagFocusRing = hudlayout::kTagFocusRing;
    static constexpr int kZFocusRing = hudlayout::kZFocusRing;
    static constexpr int kTagLink = hudlayout::kTagLink;
    static constexpr int kZLink = hudlayout::kZLink;
    static constexpr int kTagCoinMarker = hudlayout::kTagCoinMarker;
    static constexpr int kZCoinMarker = hudlayout::kZCoinMarker;
    static constexpr int kTagCountLabel = hudlayout::kTagCountLabel;
    static constexpr int kZCountLabel = hudlayout::kZCountLabel;
    static constexpr int kTagCompletion = hudlayout::kTagCompletion;
    static constexpr int kZCompletion = hudlayout::kZCompletion;
    static constexpr const char* kNameFiveMoves = hudlayout::kNameFiveMoves;
    static constexpr int kZFiveMoves = hudlayout::kZFiveMoves;
    static constexpr const char* kNameTutorialHand = hudlayout::kNameTutorialHand;
    static constexpr int kZTutorialHand = hudlayout::kZTutorialHand;
    // The HUD's hint bubble.
    static constexpr int kTagTutorialPopup = hudlayout::kTagPopTutorial;
    // Tags a flying focus ring carries: the tip's, the first pet's, any other.
    static constexpr int kRingTagTip = gameplayrules::kRingTagTip;
    static constexpr int kRingTagFirst = gameplayrules::kRingTagFirst;
    static constexpr int kRingTagOther = gameplayrules::kRingTagOther;

    // ---- timings and reaches ----
    static constexpr float kStartDelay = 3.5f;
    static constexpr float kTutTimerStart = 5.f;
    static constexpr float kWinTimerStart = 4.f;
    static constexpr float kWinTimerRestart = 1.5f;
    static constexpr int kReplayBonusMoves = 5;
    static constexpr int kReplayBonusSeconds = 30;
    static constexpr int kNormalReach = 350;
    static constexpr int kBombReach = 350;
    static constexpr int kItemReach = 400;
    static constexpr int kColorChangerReach = 370;
    static constexpr int kExtraReach = 199; // extras: trunc(distance) <= 199
    static constexpr float kLineOfSightFactor = 0.8f;
    static constexpr double kTrapBlockDistance = 60.0;
    // Where a coin marker flies: the HUD's coin counter, (130, H − 90).
    static constexpr float kCoinCounterX = 130.f;
    static constexpr float kCoinCounterFromTop = 90.f;

    static GameplayLayer* create();
    GameplayLayer();
    ~GameplayLayer() override;
    using eng::Layer::init;
    bool init() override;

    // ---- EventHud, and the gesture (in the order the HUD's interface has them) ----
    bool onUseItem(int item, eng::Vec2 location) override;
    void onItemMove(int item, eng::Vec2 location) override;
    void onItemUp() override;
    void onPause() override;
    bool isGameOverOrWin() override;
    // Starts a chain on the pet under the point; true when a shape was there.
    virtual bool MouseDown(eng::Vec2 point);
    // Releases the chain: three or more pets are marked for destruction.
    virtual void MouseUp(eng::Vec2 point);
    // Extends the chain onto a preselected pet (or any colour changer), or backs up.
    virtual void MouseMove(eng::Vec2 point);
    HudLayer* getHud() const { return hud; }
    void setHud(HudLayer* value) { hud = value; }
    void onResume() override;
    void onReOrder() override;
    // A booster picked up (by any finger) lets go of a chain being drawn.
    void onItemPickedUp(int item) override;

    // ---- touches (GameplayLink.cpp) ----
    // While the playfield is on show, a long move of a finger is delivered as short
    // steps along the segment (a third of the smallest pet's body radius at most), so
    // a fast swipe offers every pet it crosses, in order; a slow drag comes as it is.
    // The state dump's "pace" section: the finger's step, the frame's steps (the win
    // bonus's skip), the skip hint shown.
    void onEnter() override;
    void onExit() override;
    // The smallest pet of the level in play sets the finger's longest step.
    static float touchStepForLevel();
    static constexpr const char* kPaceSection = "pace";
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch);
    // A touch on the playfield hides the hint and restarts its timer.
    void tutTouchBegan();

    // ---- the playfield (GameplayLayer.cpp) ----
    // Drops the level's pets and starts the tick (3.5 s after creation). Until then
    // every frame builds a few of them ahead (see PetShelf).
    void startGame();
    PetShelf& getShelf() { return shelf; }
    // A pet of `type` at `position`; (0, 0) drops it in the band above the screen.
    Pet* createPet(ePetType type, eng::Vec2 position);
    // Where trap i sits on side −1 or +1 (any other side counts as +1).
    static eng::Vec2 getTrapPos(int side, int i);
    void ticked(float dt);
    std::vector<Pet*> getBombPets() const;
    void restartEffect();
    void onShowGameWin();
    void onShowGameover();

    // ---- chain detection (GameplayLink.cpp) ----
    // Preselects what may join the chain next after `tip`, releases the rest.
    void checkNear(Pet* tip);
    // Power mode: adds pets of other colours close to `tip` to exPets.
    void checkExNear(Pet* tip);
    static double countDistanceFromPointToLine(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b);
    // Tags the pet with its chain position and shows the count label.
    void displayCountPet(Pet* pet);
    void clearNear();
    void clearExNear();
    // The reachability test's diagnostic log lines ("bug all bodies size ..."); off by
    // default, and when off they cost nothing.
    static void setLinkDiagnostics(bool on) { linkDiagnostics = on; }
    static bool getLinkDiagnostics() { return linkDiagnostics; }

    // ---- destruction (GameplayDestroy.cpp) ----
    void onDestroyPet(eng::Node* node);
    void onDestroyWinPet(eng::Node* node);
    void onPetTransform(eng::Node* node);
    void onMoveEndEnergy(eng::Node* ring);
    void onMoveEndCoin(eng::Node* marker);
    void onDestroyColor(eng::Node* target);
    void checkSameColor(Pet* target);
    // The bomb blast: sound, a growing ring and a white flash at `at`.
    void showBlastEffect(eng::Vec2 at);

    // ---- boosters in play (GameplayBoosters.cpp) ----
    // The pets whose shapes hold the point, in the physics world's order.
    std::vector<Pet*> petsUnder(eng::Vec2 point) const;

    // ---- tutorial hints (GameplayHints.cpp) ----
    // Run by the tick when tutTimer crosses zero on the first three levels.
    void runHintSelection();
    bool isTutCondition(eTutorial kind);
    void tutShowTutorial(eTutorial kind);
    std::vector<Pet*> tutShowTutLinkWithPet(Pet* seed);
    std::vector<Pet*> tutSearchAllNearPoint(std::vector<Pet*> list);
    std::vector<Pet*> tutFindLowestLevelPets(std::vector<Pet*> list);
    std::vector<Pet*> tutFindLongestPath(std::vector<Pet*> path);
    // tutShowTutLinkWithPet on a budget shared by every seed of one hint.
    std::vector<Pet*> tutLinkWithPet(Pet* seed, hintsearch::Budget& budget);
    // Whether the last hint's chain search ran out of its work budget (its chain is
    // then the longest found, not necessarily the longest there is).
    bool getHintSearchCutShort() const { return hintSearchCutShort; }
    // The longest chain of one animal (normal and big pets) the hints' search finds on
    // the field now, from every pet; it stops looking once it has one of `enough`. No
    // hand is shown and nothing is drawn from the gameplay draws.
    int longestLinkableChain(int enough);
    // What the field offers the player now (gameplayrules::fieldIsDead tells a dead one).
    gameplayrules::FieldOffer fieldOffer();

    // ---- the physics world (handed over by the scene right after creation) ----
    void setWorld(eng::PhysicsWorld* value) { world = value; }
    eng::PhysicsWorld* getWorld() const { return world; }

    // ---- state, for the state dump and tests ----
    const std::vector<eng::RefPtr<Pet>>& getPets() const { return pets; }
    const std::vector<eng::RefPtr<Pet>>& getExPets() const { return exPets; }
    Pet* getChainTip() const { return chainTip; }
    // Pets of the chain from the tip to the first pet linked.
    int chainLength() const;
    bool isInPets(const Pet* pet) const;
    bool isInChain(const Pet* pet) const;
    const std::vector<eng::Sprite*>& getTraps() const { return traps; }
    const std::vector<int>& getTrapSides() const { return trapSides; }
    float getTutTimer() const { return tutTimer; }
    void setTutTimer(float seconds) { tutTimer = seconds; }
    float getWinTimer() const { return winTimer; }
    int getWheelMoveCount() const { return wheelMoveCount; }
    bool getIsPaused() const { return isPaused; }
    bool getIsWinEffectRunning() const { return isWinEffectRunning; }
    bool isStarted() const { return started; }
    // Takes every pet off the playfield at once, with no score and no replacement
    // (tests and benchmarks set up their own field with it).
    void clearPets();
    // The "play" section of the state dump.
    nlohmann::json dumpState() const;

    std::string typeName() const override { return "GameplayLayer"; }

private:
    // Tick steps.
    // Hands the chain to the HUD to draw (ChainView): a focus ring on every pet, links
    // between them, coin markers from the third pet linked; makes only what is missing.
    void showChain();
    const ChainView& chainView() const;
    // Lets go of the chain being drawn without destroying it: its pets go back to idle
    // and its rings, links and coins leave the HUD.
    void dropChain();
    // Loads what the first destruction shows (its burst's file and texture) with the
    // playfield, so that the first chain destroyed costs its frame no more than the next;
    // the bursts are then made from the configuration kept here, with no file looked up.
    void preloadEffects();
    std::shared_ptr<eng::ParticleConfig> burstConfig;
    // The release, in its three parts: a tap on a bomb sets it off (over a shape); a
    // chain is let go (too short) or marked for the sweep, its rings flying to the
    // power bar and its coins to the coin counter; a chain that scores counts a move
    // (and every third move turns the wheels).
    void tapBomb(eng::Vec2 point);
    void releaseChain(int length);
    void countMove();
    // A chain in progress (not a booster's target) is let go: a booster was picked up.
    void letGoOfHeldChain();
    // Only a pet in `pets` that is not marked for destruction starts or joins a chain.
    bool canJoinChain(const Pet* pet) const;
    // Marked pets not yet swept, or swept and still waiting for their destruction.
    bool petsStillLeaving() const;
    void sweepMarkedPets();
    // Nothing moves, nothing is drawn or leaving, no popup is up, no free shuffle is
    // left: the only field that can be dead.
    bool fieldAtRest() const;
    // The tick's dead-field step: a field at rest and dead for kDeadFieldWait seconds
    // shuffles itself as the shuffle button does, spending nothing.
    void shuffleDeadField(float dt);
    // Won: a held chain is let go; when winTimer runs out and no wave is under way,
    // the win bonus runs its next wave; the completion is announced once.
    void runWinPath(float dt, const strMapData& map, const strCurrentData& current);
    void showFiveMovesLeft(const strMapData& map, const strCurrentData& current);
    // Building.
    void buildContainer();
    void buildTraps(const strMapData& map);
    // The pet whose body owns the first shape at the point, or nullptr.
    Pet* petAt(eng::Vec2 point) const;
    bool hasShapeAt(eng::Vec2 point) const;
    // Removes `pet` from `pets` (the layer keeps it as a child).
    void forgetPet(Pet* pet);
    // Line of sight from P to q blocked by another pet's centre closer than
    // `factor` × its radius (and, when `traps` is set, by a trap within 60).
    bool sightBlocked(Pet* from, Pet* to, float factor, bool withTraps) const;
    void releaseCandidate(Pet* q);
    bool trapNearSegment(eng::Vec2 a, eng::Vec2 b) const;

    // Boosters: makes `p` the target of booster `item` and previews what it takes;
    // false (no target left) when `p` refuses the booster.
    bool previewItem(int item, Pet* p, bool withSound);
    // The target loses IsItem (unless it is marked for destruction) and chainTip is null.
    void dropItemTarget();
    // A refused or abandoned drag: the target and its ring go, no preview stays.
    void releaseItemTarget();

    // ---- HUD ----
    HudLayer* hud = nullptr; // a child
    // ---- tutorial hints ----
    float tutTimer = kTutTimerStart;
    bool hintSearchCutShort = false;
    // A fresh hand on the HUD (any earlier one removed).
    eng::Sprite* addHintHand();
    // The hand, anchored at its finger tip, presses at `from` and slides to `to`.
    void tutPointAt(eng::Vec2 from, eng::Vec2 to);
    // ---- pets and the chain ----
    std::vector<eng::RefPtr<Pet>> pets; // every live pet, in creation order
    // Pets built in the frames before the drop, taken by createPet.
    PetShelf shelf;
    std::vector<eng::RefPtr<Pet>> exPets; // power-mode extras of the chain being drawn
    eng::PhysicsWorld* world = nullptr;   // the scene's, not owned
    Pet* chainTip = nullptr;              // newest pet of the chain, or a booster's target
    PetChain chain{chainTip};             // links and walks the chain held by chainTip
    std::vector<ChainMark> chainMarks;    // the chain as the HUD draws it, reused
    // ---- traps ----
    int wheelMoveCount = 0;
    std::vector<eng::Sprite*> traps; // children
    std::vector<int> trapSides;      // −1 or +1 per trap
    // ---- the win bonus ----
    float winTimer = kWinTimerStart;
    WinBonus* winBonus = nullptr; // a child
    // ---- input ----
    bool isPaused = false;
    bool isWinEffectRunning = false;
    // ---- the end of a move level ----
    int petsLeaving = 0;      // swept pets whose destruction has not run yet
    bool lossPending = false; // the last move's rings arrived; lost once its pets are counted
    // ---- the dead field ----
    // What the field at rest was found to be, and its pets then; Unknown once it moves.
    enum class RestingField { Unknown, Alive, Dead };
    RestingField restingField = RestingField::Unknown;
    std::size_t restingPets = 0;
    float deadFieldTime = 0.f; // seconds the field has been at rest and dead

    bool started = false;
    inline static bool linkDiagnostics = false;
};
