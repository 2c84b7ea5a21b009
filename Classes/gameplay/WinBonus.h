#pragma once
// The win bonus: once a level is won, the budget left (moves, or tenths of the
// seconds on a timed level) is spent in waves of up to five pets, each turned into a
// bomb that goes off by itself; the win popup follows the wave that spends the last
// of it. Bombs already on the field when the level is won go off in the first wave
// instead, and the conversion starts in the wave after.
//
// The bonus works through the playfield's own operations and nothing else: its pets
// and its HUD, the bombs' callbacks (onPetTransform turns a pet into a bomb,
// onDestroyWinPet sets one off), restartEffect (the next wave, 3 s on) and
// onShowGameWin (the popup). Its waits run on the playfield, so a paused playfield
// holds them. The wave timer and the wave flag (winTimer, isWinEffectRunning) stay
// the playfield's: the playfield runs a wave when the timer is out and no wave is
// under way, and a wave answers whether it got under way.
//
// Skipping: while the bonus runs (from the win until the win popup; the hint not
// while the "mission completed" panel is up, which swallows taps), a small "tap to
// skip" hint pulses above the pile and a tap on the field plays the rest kFastSteps
// times faster: every frame steps the scheduler, the actions and the physics
// kFastSteps times by the same fixed step, so the bonus ends exactly as it would have
// (the same bombs, victims, score and stars). The tap is taken here and reaches
// nothing behind. The win popup comes at normal speed (endFastForward, called as the
// bonus hands over to it); leaving the level restores it.

#include "data/GameData.h"

#include "engine/scene/Node.h"

#include <vector>

class GameplayLayer;
class Pet;

class WinBonus : public eng::Node {
public:
    // Pets a wave turns into bombs at most.
    static constexpr int kWavePets = 5;
    static constexpr int kFastSteps = 6;
    static constexpr const char* kHintText = "tap to skip";
    static constexpr const char* kHintName = "skiphint";

    // `field` is the playfield the bonus belongs to, its parent; its HUD is made.
    static WinBonus* create(GameplayLayer* field);
    using eng::Node::init;
    bool init(GameplayLayer* field);

    // One wave, with `map` and `current` as the tick read them: the bombs on the field
    // go off, or the budget left is turned into bombs. True when a wave got under way.
    bool runWave(const strMapData& map, const strCurrentData& current);
    // Once per level, on every win tick: the "mission completed" marker goes on the HUD
    // (hidden; it marks the announcement as made), its sound plays, and the HUD shows
    // the goals complete and the level over. Not over the out-of-moves popup.
    void announceCompletion();

    // Back to one step a frame; the hint goes at the next update.
    static void endFastForward();
    bool hintShown() const { return getChildByName(kHintName) != nullptr; }

    void onExit() override;
    void update(float dt) override;

    std::string typeName() const override { return "WinBonus"; }

private:
    // From the win until the win popup.
    bool running() const;
    void showHint(bool show);

    bool detonateBombsOnField(const std::vector<Pet*>& bombs);
    void convertBudgetToBombs(const strMapData& map, const strCurrentData& current);
    // One unit of the budget spent.
    static void spendBudgetUnit(const strMapData& map);
    static bool budgetUsedUp(const strMapData& map);
    // After `delay` seconds: normal speed again, and the win popup unless the HUD
    // shows it already.
    void showWinAfter(float delay);
    // The next wave may start after `delay` seconds.
    void restartAfter(float delay);

    GameplayLayer* field = nullptr; // the parent
    std::vector<Pet*> eligible;     // reused by every wave
};
