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

void leaveLevel(LevelOutcome outcome, AfterLevel then);

// Plays level `level` with the boosters chosen (kBoosterCount flags, or null for
// none): the level becomes current and the playfield is shown.
void startLevel(int level, const bool* boosters);

} // namespace levelexit
