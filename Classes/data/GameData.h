#pragma once
// The records of the game's data: one level definition, the counters of the level
// in play and the player's progress record.

#include <cstdint>

// How many levels the table and the progress record can hold.
constexpr int kMaxLevels = 100;
// Goal color slots of one level.
constexpr int kGoalSlots = 3;
// Boosters of the pre-level popup (0 bomb, 1 color, 2 fewer colors, 3 score x1.5).
constexpr int kBoosterCount = 4;
// Boosters with a use counter on the playfield (0 bomb, 1 color).
constexpr int kPlayfieldBoosters = 2;
// Full scale of the power gauge.
constexpr int kPowerFullCount = 60;
// The limits of a playable level record (the level table is clamped to them).
constexpr int kMaxBudget = 9999;        // moves or seconds
constexpr int kMaxPetColors = 6;        // the animals: a goal colour is one of them
constexpr int kMaxLevelPets = 100;      // pets dropped at the start: what the playfield holds
constexpr int kMaxGoalScore = 99999999; // score goal
constexpr int kMaxGoalPets = 9999;      // pets of one color to collect
constexpr int kMaxTraps = 10;           // obstacles

// One level definition, read from "maps.plist".
struct strMapData {
    int mapId = 0;     // level number as the player sees it (table position + 1)
    int totalStep = 0; // moves (timeType 1) or seconds (timeType 0)
    int mapType = 0;   // 0 = reach neededScore, otherwise collect the goal colors
    int timeType = 0;  // 1 = moves, 0 = seconds, anything else never ends by budget
    int totalPetColor = 0;
    int totalPet = 0;
    int starScore = 0;
    int neededScore = 0;
    int totalNeededPetColor = 0; // goal slots in use, 0..3
    int petColor[kGoalSlots] = {};
    int neededColor[kGoalSlots] = {};
    int trapType = 0;
    int trapCount = 0;
};

// Values of a level record that a reader must not take as they stand: a level table
// may hold any integers. Every reader that divides by or indexes with one of these
// goes through the helpers below.

// Goal slots in use, within 0..3.
inline int goalSlotsInUse(const strMapData& map) {
    int n = map.totalNeededPetColor;
    return n < 0 ? 0 : (n > kGoalSlots ? kGoalSlots : n);
}
// Pet colors dealt on the level, at least 1 (safe to take a draw modulo it).
inline int petColorsDealt(const strMapData& map) {
    return map.totalPetColor < 1 ? 1 : map.totalPetColor;
}
// What a move costs on a timed level: a tenth of the level's seconds, at least 1 (so
// every move costs time, and it is safe to divide by). The one definition the
// counters, the HUD and every other reader use.
inline int tenthOfBudget(const strMapData& map) {
    int tenth = map.totalStep / 10;
    return tenth < 1 ? 1 : tenth;
}
// The level's budget, at least 1 (safe to divide by).
inline int budgetDivisor(const strMapData& map) {
    return map.totalStep < 1 ? 1 : map.totalStep;
}

// The counters of the level in play.
struct strCurrentData {
    int petCount[kGoalSlots] = {};
    int score = 0;
    int step = 0;
    int power = 0;
    int playTime = 0;
    bool isPowerFull = false;
};

// The player's progress record, stored as "userdata.dat".
struct strSaveData {
    bool isFresh = false;
    int currCoin = 0;
    int lastPlay = 0;
    int playableId = 0;
    int highScore[kMaxLevels] = {};
    int star[kMaxLevels] = {};
    bool itemState[kBoosterCount] = {};
    // Boosters bought in the pre-level popup and not yet taken into a level: the
    // slots (bit i for booster i) and the coins paid for them. A launch that finds
    // them pays the coins back.
    int boostersBought = 0;
    int boostersPaid = 0;

    // A profile that has never progressed: 1000 coins, nothing else.
    static strSaveData fresh() {
        strSaveData s;
        s.isFresh = true;
        s.currCoin = 1000;
        return s;
    }
    bool operator==(const strSaveData&) const = default;
};
