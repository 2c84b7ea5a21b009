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
// under way, and a wave answers whether it got under way. The tap that plays the rest
// faster is the playfield's pace (PlayfieldPace).

#include "data/GameData.h"

#include <vector>

class GameplayLayer;
class Pet;

class WinBonus {
public:
    // Pets a wave turns into bombs at most.
    static constexpr int kWavePets = 5;

    explicit WinBonus(GameplayLayer& field) : field(field) {}
    WinBonus(const WinBonus&) = delete;
    WinBonus& operator=(const WinBonus&) = delete;

    // One wave, with `map` and `current` as the tick read them: the bombs on the field
    // go off, or the budget left is turned into bombs. True when a wave got under way.
    bool runWave(const strMapData& map, const strCurrentData& current);
    // Once per level, on every win tick: the "mission completed" marker goes on the HUD
    // (hidden; it marks the announcement as made), its sound plays, and the HUD shows
    // the goals complete and the level over. Not over the out-of-moves popup.
    void announceCompletion();

private:
    bool detonateBombsOnField(const std::vector<Pet*>& bombs);
    void convertBudgetToBombs(const strMapData& map, const strCurrentData& current);
    // One unit of the budget spent.
    static void spendBudgetUnit(const strMapData& map);
    static bool budgetUsedUp(const strMapData& map);
    // The win popup after `delay` seconds, unless the HUD shows it already.
    void showWinAfter(float delay);
    // The next wave may start after `delay` seconds.
    void restartAfter(float delay);

    GameplayLayer& field;
    std::vector<Pet*> chosen;   // reused by every wave
    std::vector<Pet*> eligible; // reused by every wave
};
