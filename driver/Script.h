#pragma once
// Scripts of the script driver: the text a tester, a designer or a test writes, and
// the commands it parses into. This unit only reads text (no files, no engine), so
// it can be fed any bytes; ScriptRunner.h runs the commands.
//
// One command a line. `#` starts a comment at the start of a line or after a blank,
// unless a digit or a minus sign follows it directly (then it is a tag: `#31`).
// Words are separated by blanks; a double-quoted word may hold blanks (`\"` and `\\`
// inside it stand for `"` and `\`).
//
// A point P is `X Y` (design coordinates) or `pet ID` (the current centre of the pet
// with that id, looked up when the touch is made).
//
//   frames N                 step N frames of exactly 1/60 s
//   down P [FINGER] | move P [FINGER] | up P [FINGER] | cancel P [FINGER]
//                            a finger (0 when left out) touches, moves, lifts, is
//                            cancelled (one frame)
//   touch down|move|up|cancel X Y [FINGER]
//                            queue one finger event for the next frame, running none
//                            (recordings use it: several events can share a frame)
//   tap P                    down, a frame, up, a frame
//   drag P1 P2 ... Pn        down on P1, a move onto each further point, up on Pn,
//                            each followed by one frame
//   press SELECTOR           tap the centre of the first node SELECTOR matches
//   until CONDITION [MAX]    step frames until CONDITION holds (at most MAX, 3600)
//   expect CONDITION         CONDITION must hold now
//   level N [BOOSTER...]     start level index N with boosters 0..3 chosen
//   scene N                  switch to scene N (0 menu, 1 map, 2 a level in play)
//   host ENTRY ARGS...       a host callback through its native entry point
//   cheat coins|moves|time|score|power N, cheat goals
//   key back | key f11       the Back key (Escape) / F11 (fullscreen, in a window),
//                            then one frame
//   focus lost | focus gained
//                            the window loses / gets back the focus (the game goes
//                            to the background / comes back), then one frame
//   dump FILE | screenshot FILE
//
// SELECTOR: steps joined by `/`, each a node name, a class name or `#TAG`; each step
// is looked for below the node the step before it matched (`PopupWin/#3`).
// CONDITION: `PATH OP VALUE`. PATH is dot-separated keys and array indexes of the
// state dump, optionally ending in `size`; OP one of == != < <= > >=; VALUE a
// number, true, false, null or a double-quoted string.
//
// Adding a command: a CommandKind, a row in the command table of Script.cpp (its
// name and how its words parse) and a case in ScriptRunner::execute.

#include "engine/base/Parsed.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

struct Point {
    bool isPet = false;
    float x = 0.f, y = 0.f; // design coordinates, when not a pet
    int petId = 0;          // when a pet
};

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct Condition {
    std::string path; // "play.pets.size"
    CompareOp op = CompareOp::Equal;
    nlohmann::json value; // a number, a boolean, null or a string
    std::string text;     // as written: "play.pets.size >= 3"
};

struct SelectorStep {
    bool isTag = false;
    int tag = 0;
    std::string word; // a node name or a class name, when not a tag
};

enum class CommandKind {
    Frames,
    Down,
    Move,
    Up,
    Cancel,
    Tap,
    Drag,
    Press,
    Until,
    Expect,
    Level,
    Scene,
    Host,
    Cheat,
    Dump,
    Screenshot,
    Key,
    Focus,
    Touch,
    Hold,
};

// The keys a script can press.
enum class Key { Back, Fullscreen };

// The cheats; each sets one value of the level in play or of the profile.
enum class Cheat { Coins, Moves, Time, Score, Power, Goals };

struct Command {
    CommandKind kind = CommandKind::Frames;
    int line = 0;     // 1-based line of the script (0: made from the command line)
    std::string text; // the command as written, without its comment

    int number = 0;            // frames N, until MAX, level N, scene N, cheat N; touch: phase
    int finger = 0;            // down, move, up, cancel, touch: the finger's id
    std::vector<Point> points; // touches and drags
    std::vector<SelectorStep> selector;
    std::string selectorText;      // press: as written
    Condition condition;           // until, expect
    std::vector<int> boosters;     // level: the chosen booster slots, ascending, once each
    std::string entry;             // host: the entry point's name
    std::vector<std::string> args; // host: its arguments as written
    Cheat cheat = Cheat::Coins;
    Key key = Key::Back;
    bool focusGained = false; // focus
    std::string file;         // dump, screenshot
};

struct Script {
    std::vector<Command> commands;
};

struct ParseError {
    int line = 0;
    std::string message;
};

// A parsed script: its commands, or not usable with the first malformed line as its
// one problem (the script is empty then).
using ParseResult = eng::Parsed<Script, ParseError>;

// Parses a whole script. Never throws; any bytes give a script or a malformed line.
ParseResult parseScript(std::string_view text);

// The command `--level N --boosters LIST` stands for (LIST: slots 0..3 joined by
// commas, may be empty). Not usable, with the reason, when either is malformed.
eng::Parsed<Command> levelCommand(std::string_view level, std::string_view boosters);

// The highest finger id a touch line may name (fingers 0 .. kMaxFinger).
inline constexpr int kMaxFinger = 9;

// The frames `until` waits at most when no MAX is given.
inline constexpr int kDefaultUntilFrames = 3600;

// Host entry points a script may call and the arguments each takes.
enum class HostArgs { None, Identifier, IdentifierAndFlag, Flag };
struct HostEntry {
    const char* name;
    HostArgs args;
};
const std::vector<HostEntry>& hostEntries();

} // namespace driver
