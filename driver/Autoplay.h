#pragma once
// The autoplay bot: plays levels headless through the same paths a player uses.
// It touches pets with a finger (down, moves, up through the touch dispatcher), drags
// boosters out of the HUD's bar, taps bombs and presses the popups' buttons; it
// reads the field only to aim. The finger goes from pet to pet of its chain in
// straight strokes, each between two linkable pets, so it crosses no pet it did not
// mean; when the game took the chain elsewhere all the same, it goes on from there.
//
// Three skills, as three kinds of player:
// - novice: takes the first chain that catches its eye, often of an animal no goal
//   wants, lets go after three or four pets, sometimes lifts the finger too early
//   (a chain of two costs no move, only time), notices half the bombs, never uses a
//   booster, and shuffles only when it finds nothing at all;
// - casual: goes for the goal animals, starts where most pets of one animal are
//   within reach and follows the pet with the most of its kind around it; taps every
//   bomb, drags a booster or shuffles when it finds no chain;
// - expert: plans its chain with the hint search (the longest chain of every group
//   of linkable pets) and plays the one that takes most of what the goals still ask
//   for, points breaking ties; it taps the bomb that takes most, drags a booster
//   where it takes most (and only when that beats its best chain), and shuffles when
//   the field offers no chain worth a move.
// The novice's choices draw from a generator of its own, seeded by the seed, so the
// same seed plays the same game.
//
// A level ends with the win popup (won) or the out-of-moves popup, whose rescue the
// bot declines (lost). Each level played is reported as one JSON line.
//
// With `randomFrames`, the random-touch player (RandomPlayer.h) plays each level
// first and checks that it still takes a new chain; a level that does not ends
// "locked", and the run fails.

#include "driver/ScriptRunner.h"

#include "engine/base/Geometry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class Pet;

namespace driver {

enum class Skill { Novice, Casual, Expert };

// "novice", "casual" or "expert"; false for anything else.
bool parseSkill(const std::string& text, Skill& skill);
const char* skillName(Skill skill);

struct AutoplayOptions {
    Skill skill = Skill::Casual;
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
    int goalScore = 0;   // the score when the level was won or over, before the win bonus
    int movesLeft = 0;   // move levels
    int secondsLeft = 0; // timed levels
    bool timed = false;
    std::vector<int> chains; // every chain released, its length
    // Move levels: [moves used, score] each time the bot chose a move after a new one.
    std::vector<std::array<int, 2>> progress;
    int bombsTapped = 0;
    int boostersUsed = 0;
    int shuffles = 0;
    int misses = 0; // chains let go too early
    Skill skill = Skill::Casual;
    std::int64_t frames = 0;
    // "won", "lost", "timeout", "stuck", "no level", "locked", "no win popup"
    std::string end;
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
    bool casualMove(LevelReport& report);
    bool noviceMove(LevelReport& report);
    bool expertMove(LevelReport& report);
    // Greedy: touches the pet and keeps moving onto the preselected pet with the most
    // of its kind around it, at most `maxLength` pets (0: no limit).
    bool tryChainFrom(int petId, LevelReport& report, int maxLength = 0, bool anyNext = false);
    // Strokes the finger from the chain's tip onto `next`; true when the chain grew.
    bool extendTo(Pet* next, eng::Vec2& finger);
    // Lifts the finger; true (and the chain reported) when the chain held three or more.
    bool release(eng::Vec2 finger, LevelReport& report);
    // Draws the planned chain pet by pet; releases it when it holds three or more.
    bool drawChain(const std::vector<int>& petIds, LevelReport& report);
    bool tapBomb(LevelReport& report, int bombId = -1);
    // Drags booster `slot` (0 bomb, 1 color) onto the pet; true when it was used.
    bool dragBooster(int slot, int targetId, LevelReport& report);
    bool dragBombBooster(LevelReport& report);
    bool shuffle(LevelReport& report);
    // Moves the finger from `from` to `to` in short steps (delivered next frame).
    void stroke(eng::Vec2 from, eng::Vec2 to);
    // The bot's own draws: 0 .. n-1.
    int draw(int n);
    bool chance(int percent) { return draw(100) < percent; }
    // Waits until no destroyed pet is still on its way out (at most `maxFrames`).
    void settle(int maxFrames);

    FrameHost& host_;
    ScriptRunner& runner_;
    AutoplayOptions options_;
    std::int64_t frames_ = 0;
    std::uint64_t rng_ = 0;
};

} // namespace driver
