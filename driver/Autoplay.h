#pragma once
// The autoplay bot: plays levels headless through the same paths a player uses.
// It touches pets with a finger (down, moves, up through the touch dispatcher), drags
// boosters out of the HUD's bar, taps bombs and presses the popups' buttons; it
// reads the field only to aim, and it chooses its chains from what the game offers:
// after touching a pet it follows the pets the playfield preselects.
//
// A move: the bot ranks the idle pets by how many pets of their animal lie within
// reach, touches the best one, and keeps moving onto the preselected pet with the
// most same-animal pets around it until nothing more is offered. A chain of three or
// more is released; a shorter one is let go (a chain of two costs no move) and the
// next start is tried. With no chain on offer it taps a bomb, then drags the bomb
// booster, then shuffles; failing all of those it waits for the pets to roll.
//
// A level ends with the win popup (won) or the out-of-moves popup, whose rescue the
// bot declines (lost). Each level played is reported as one JSON line.
//
// With `randomFrames`, the random-touch player (RandomPlayer.h) plays each level
// first and checks that it still takes a new chain; a level that does not ends
// "locked", and the run fails.

#include "driver/ScriptRunner.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace driver {

struct AutoplayOptions {
    int seed = 0;                   // recorded in the report (the host seeds the game with it)
    int firstLevel = 0;             // level index of the first level played
    int levels = 1;                 // levels played one after another
    bool fromMenu = false;          // reach each level through the menu, map and booster popup
    bool firstLevelStarted = false; // the first level was started already (--level)
    int maxFramesPerLevel = 60 * 60 * 20; // twenty minutes of play, then "timeout"
    std::int64_t maxFrames = 0;           // stop after the level that reaches it (0: no limit)
    int randomFrames = 0; // frames the random-touch player plays each level first (0: none)
};

struct LevelReport {
    int level = 0;
    int seed = 0;
    bool won = false;
    int stars = 0;
    int score = 0;
    int movesLeft = 0;   // move levels
    int secondsLeft = 0; // timed levels
    bool timed = false;
    std::vector<int> chains; // every chain released, its length
    int bombsTapped = 0;
    int boostersUsed = 0;
    int shuffles = 0;
    std::int64_t frames = 0;
    std::string end; // "won", "lost", "timeout", "stuck", "no level", "locked"
    // With the random-touch player: its frames, and whether the level took a new chain
    // after it (absent when the level was won meanwhile).
    std::int64_t randomFrames = 0;
    std::optional<bool> acceptsChain;

    nlohmann::ordered_json toJson() const;
};

class Autoplay {
public:
    Autoplay(FrameHost& host, ScriptRunner& runner, AutoplayOptions options);

    // Plays the levels; writes one JSON line per level to `out`. False when a level
    // could not be started at all.
    bool run(std::ostream& out);

    // Plays the level in play to its end (the level must be starting or started).
    LevelReport playLevel(int level);

private:
    bool startLevel(int level);
    // Steps frames until `done` holds (checked before each); false when it never does.
    bool waitFor(const std::function<bool()>& done, int maxFrames);
    bool step(int frames = 1);
    bool runLine(const std::string& line);
    // One move; false when nothing could be done.
    bool makeMove(LevelReport& report);
    bool tryChainFrom(int petId, LevelReport& report);
    bool tapBomb(LevelReport& report);
    bool dragBombBooster(LevelReport& report);
    bool shuffle(LevelReport& report);
    // Waits until no destroyed pet is still on its way out (at most `maxFrames`).
    void settle(int maxFrames);

    FrameHost& host_;
    ScriptRunner& runner_;
    AutoplayOptions options_;
    std::int64_t frames_ = 0;
};

} // namespace driver
