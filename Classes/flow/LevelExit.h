#pragma once
// Leaving a level for the level map: the one way every result and button of a level
// does it (the win popup's three buttons, the lose popup's two, the pause popup's
// restart and quit, the rescue's paid skip).
//
// The level's result is recorded as its outcome says, then the map is shown; what the
// map does when it opens follows from `then`:
//   ShowMap      the map, nothing more;
//   ReplayLevel  the booster popup opens for the level just left (a level lost and
//                replayed gets 5 moves and 30 seconds more, once);
//   NextLevel    the penguin walks on to the next level (the last level's "next" is
//                the last level again) and the booster popup opens for it.
// Starting the chosen level is the matching way in (startLevel, the booster popup's
// PLAY). Both save once: the level they make current is saved by playLevel.

#include "flow/MapArrival.h"

enum class LevelOutcome {
    Won,       // the win popup (the win was recorded when the popup opened)
    Lost,      // the lose popup
    Skipped,   // the rescue's skip, paid for: the score is kept, with no stars
    Abandoned, // the pause popup's restart or quit
};

enum class AfterLevel {
    ShowMap,
    ReplayLevel,
    NextLevel,
};

namespace levelexit {

// The key under which a lost level offered for replay is stored ("replaylevel"); the
// next playfield of that level takes its extra moves and seconds and clears it.
inline constexpr const char* kReplayLevelKey = "replaylevel";

// The map is told what it does as it opens (MapArrival); the level data keeps its
// record of that as well.
void leaveLevel(LevelOutcome outcome, AfterLevel then);

// Plays level `level` with the boosters chosen (kBoosterCount flags, or null for
// none): the level becomes current and the playfield is shown.
void startLevel(int level, const bool* boosters);

// The arrival the level data records for the next visit of the map (what a switch by
// scene id alone opens the map for).
MapArrival recordedArrival();
// The map has opened and played `shown`: the record of it is cleared.
void spendArrival(const MapArrival& shown);

} // namespace levelexit
