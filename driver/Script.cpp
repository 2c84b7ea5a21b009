/*
 * Reads script text line by line: parseScript cuts out a line, tokenize splits it into words, and
 * the row of commandTable named by the first word checks the rest and fills a Command. The small
 * parsers share one contract: they return false on bad input, and those given an error string
 * leave the reason there. The first failure ends the parse, and parseScript adds the line number
 * to the reason. levelCommand is a second way in, for command-line options, and uses the same
 * number and booster parsers. Nothing is kept between calls but constant tables.
 */
#include "driver/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace driver {

namespace {

// Scenes are numbered 0 to 2. The message of the scene row spells that range out by hand, so the
// two must change together.
constexpr int kSceneCount = 3;
// Slots run from 0 to 3. The message in parseBooster lists them by hand and must follow a change
// here.
constexpr int kBoosterSlots = 4;
// Full power gauge: one count past its scale fills it.
constexpr int kMaxPowerCheat = 61;

// The quotes are dropped from the text, so the flag is what tells a bare true (a boolean in a
// condition) from the same word in quotes (a string). Command names, condition paths and operators
// are refused when quoted.
struct Token {
    std::string text;
    bool quoted = false;
};

// The carriage return counts as a blank, so a file with Windows line ends parses the same. The
// newline is left out because parseScript has already split on it. Unlike std::isspace, this takes
// bytes above 127 without trouble where char is signed.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits one line into words; false (and `error`) for an unterminated quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& written,
              std::string& error) {
    std::size_t i = 0;
    std::size_t end = 0; // end of the command's text, before any comment
    while (true) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        // A # is tested here only where a word would start. In "press #31 # close" the first is
        // followed by a digit and becomes a word, the second by a blank and ends the line.
        if (line[i] == '#') {
            const bool tag = i + 1 < line.size() &&
                             ((line[i + 1] >= '0' && line[i + 1] <= '9') || line[i + 1] == '-');
            if (!tag) {
                break;
            }
        }
        Token t;
        // A quote has this meaning only as the first character of a word; inside a bare word, as
        // in ab"c, it is ordinary text.
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // Only an escaped quote or backslash loses its backslash; before another character
                // the backslash stays as text. The size test comes first because i has already
                // moved past c and may be at the end of the line.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    t.text.push_back(line[i++]);
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    t.text.push_back(c);
                }
            }
            // The inner loop also stops at the end of the line, so a quoted word cannot run on to
            // the next one.
            if (!closed) {
                error = "a double-quoted word is not closed";
                return false;
            }
            // Without this, "ab"c would silently become two words, ab and c.
            if (i < line.size() && !isBlank(line[i])) {
                error = "a blank must follow a closing quote";
                return false;
            }
        } else {
            // Runs to the next blank whatever the characters are, so the # in PopupWin/#3 stays
            // part of the word.
            while (i < line.size() && !isBlank(line[i])) {
                t.text.push_back(line[i++]);
            }
        }
        // Moves only when a word is complete, so trailing blanks and a comment stay outside the
        // recorded text.
        end = i;
        out.push_back(std::move(t));
    }
    std::size_t start = 0;
    while (start < end && isBlank(line[start])) {
        ++start;
    }
    // The text is copied from the line itself, quotes and inner spacing included. A line with no
    // words gives an empty string, since end is still 0.
    written.assign(line.substr(start, end - start));
    return true;
}

// Reads a whole decimal number and leaves out unchanged on failure. std::from_chars takes a
// leading minus but no plus, so one plus is removed first.
bool parseInt(std::string_view s, int& out) {
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
    }
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end pointer must reach the end of the word: 12 passes, while 12a and 3.0 stop early and
    // fail. A number too large for int, such as 2147483648, comes back with an error code.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) {
        return false;
    }
    out = v;
    return true;
}

// Same contract as parseInt, for coordinates; fractions and exponents are accepted.
bool parseFloat(std::string_view s, float& out) {
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
    }
    float v = 0.f;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // std::from_chars also reads inf and nan, so the finite test is needed to keep them out of
    // coordinates.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

// Used for condition values, which keep double precision.
bool parseDouble(std::string_view s, double& out) {
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
    }
    double v = 0.0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

using Words = std::vector<Token>;

// Parses the points of words[from..]; false (and `error`) when they are not points.
bool parsePoints(const Words& w, std::size_t from, std::vector<Point>& out, std::string& error) {
    // Both forms of a point take two words, so i advances by 2 either way. For "drag 10 20 pet 7"
    // the first pass takes words 1 and 2, the second words 3 and 4. With no words left to read the
    // result is true and no points, so callers check the count themselves.
    for (std::size_t i = from; i < w.size();) {
        Point p;
        if (w[i].text == "pet" && !w[i].quoted) {
            // The size test must stay first, since it guards the read of the next word. Ids start
            // at 1, so "pet 0" is refused.
            if (i + 1 >= w.size() || !parseInt(w[i + 1].text, p.petId) || p.petId < 1) {
                error = "\"pet\" must be followed by a pet id (1 or more)";
                return false;
            }
            p.isPet = true;
            i += 2;
        } else {
            if (i + 1 >= w.size() || !parseFloat(w[i].text, p.x) ||
                !parseFloat(w[i + 1].text, p.y)) {
                error = "a point is X Y (two numbers) or pet ID";
                return false;
            }
            i += 2;
        }
        out.push_back(p);
    }
    return true;
}

// Cuts the text at slashes and adds one step per piece, in order. PopupWin/#3 gives the word
// PopupWin, then tag 3.
bool parseSelector(std::string_view text, std::vector<SelectorStep>& out, std::string& error) {
    std::size_t start = 0;
    while (true) {
        std::size_t slash = text.find('/', start);
        std::string_view step = text.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Catches an empty selector, a leading slash, a double slash and a trailing one. For "a/"
        // the next start is 2, the length of the text, where substr is still valid and gives an
        // empty piece.
        if (step.empty()) {
            error = "a selector step is empty (two slashes, or a slash at an end)";
            return false;
        }
        SelectorStep s;
        // The number after # may be negative, as in #-1, which matches the tag test in tokenize. A
        // lone # has no number and fails.
        if (step[0] == '#') {
            if (!parseInt(step.substr(1), s.tag)) {
                error = "\"#\" in a selector must be followed by a whole-number tag";
                return false;
            }
            s.isTag = true;
        } else {
            s.word.assign(step);
        }
        out.push_back(std::move(s));
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

// Compares the whole word, so "<" cannot match the front of "<=" and the order of the rows does
// not matter. op is unchanged when nothing matches.
bool parseOp(std::string_view s, CompareOp& op) {
    static const std::pair<std::string_view, CompareOp> kOps[] = {
        {"==", CompareOp::Equal},     {"!=", CompareOp::NotEqual}, {"<", CompareOp::Less},
        {"<=", CompareOp::LessEqual}, {">", CompareOp::Greater},   {">=", CompareOp::GreaterEqual},
    };
    for (const auto& [name, o] : kOps) {
        if (s == name) {
            op = o;
            return true;
        }
    }
    return false;
}

// words[from], [from+1], [from+2] as PATH OP VALUE.
bool parseCondition(const Words& w, std::size_t from, Condition& c, std::string& error) {
    // Asks for at least three words from here on, not exactly three, because until may have a
    // frame limit after them. The callers check the exact count.
    if (w.size() < from + 3) {
        error = "a condition is PATH OP VALUE";
        return false;
    }
    const Token& path = w[from];
    // Rejects paths with an empty key: a dot at either end or two in a row. Testing for empty text
    // first is what makes front() and back() valid.
    if (path.quoted || path.text.empty() || path.text.front() == '.' || path.text.back() == '.' ||
        path.text.find("..") != std::string::npos) {
        error = "a condition's path is dot-separated keys (\"play.pets.size\")";
        return false;
    }
    c.path = path.text;
    if (w[from + 1].quoted || !parseOp(w[from + 1].text, c.op)) {
        error = "a condition's operator is one of == != < <= > >=";
        return false;
    }
    const Token& v = w[from + 2];
    double number = 0.0;
    int whole = 0;
    // The quoted test comes first so that "true" or "3" in quotes stays a string.
    if (v.quoted) {
        c.value = v.text;
    } else if (v.text == "true" || v.text == "false") {
        c.value = v.text == "true";
    } else if (v.text == "null") {
        // The integer try must come before the double one to keep whole numbers as JSON integers.
        // 3 is stored as an integer; 3.0 fails parseInt and is stored as a double, and so is
        // 3000000000, which does not fit an int.
        c.value = nullptr;
    } else if (parseInt(v.text, whole)) {
        c.value = whole;
    } else if (parseDouble(v.text, number)) {
        c.value = number;
    } else {
        error = "a condition's value is a number, true, false, null or a double-quoted string";
        return false;
    }
    // A script is any bytes: text that is not UTF-8 is shown with replacement characters.
    const std::string shown =
        v.quoted ? c.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : v.text;
    // Rebuilt from the words with single blanks, so the spacing of the script line is lost here. A
    // quoted value is shown as JSON, with its quotes and escapes.
    c.text = path.text + " " + w[from + 1].text + " " + shown;
    return true;
}

// n counts the command name too, so "frames N" wants 2.
bool wantCount(const Words& w, std::size_t n, std::string_view usage, std::string& error) {
    if (w.size() != n) {
        error = "expected \"" + std::string(usage) + "\"";
        return false;
    }
    return true;
}

// Shared by the level command and the --boosters option. Adds the slot only after the range and
// duplicate tests pass.
bool parseBooster(std::string_view s, std::vector<int>& boosters, std::string& error) {
    int slot = 0;
    if (!parseInt(s, slot) || slot < 0 || slot >= kBoosterSlots) {
        error = "a booster is a slot 0 to 3 (0 bomb, 1 color, 2 fewer colors, 3 score x1.5)";
        return false;
    }
    for (int b : boosters) {
        if (b == slot) {
            error = "booster " + std::to_string(slot) + " is chosen twice";
            return false;
        }
    }
    boosters.push_back(slot);
    return true;
}

// Makes the order of writing irrelevant: slots 3 0 and 0 3 give the same list. As parseBooster
// refuses repeats, the result is strictly ascending.
void sortBoosters(std::vector<int>& boosters) {
    std::sort(boosters.begin(), boosters.end());
}

// The message takes its upper limit from kMaxFinger, so it follows a change of the constant.
bool parseFinger(const Token& t, int& finger, std::string& error) {
    if (!parseInt(t.text, finger) || finger < 0 || finger > kMaxFinger) {
        error = "a finger is a whole number from 0 to " + std::to_string(kMaxFinger);
        return false;
    }
    return true;
}

// One point, then an optional finger: "X Y [FINGER]" or "pet ID [FINGER]".
bool parseTouch(const Words& w, Command& c, std::string& error) {
    const std::string usage =
        "expected \"" + w[0].text + " X Y [FINGER]\" or \"" + w[0].text + " pet ID [FINGER]\"";
    if (w.size() != 3 && w.size() != 4) {
        error = usage;
        return false;
    }
    // Copies just the name and the two words of the point, because parsePoints reads to the end of
    // its list. Given all of "down 100 200 1", it would take the finger 1 for the start of a
    // second point and fail.
    Words point(w.begin(), w.begin() + 3);
    if (!parsePoints(point, 1, c.points, error)) {
        return false;
    }
    if (c.points.size() != 1) {
        error = usage;
        return false;
    }
    // With three words the finger keeps its default of 0 from Command.
    return w.size() == 3 || parseFinger(w[3], c.finger, error);
}

// tap and drag: points only, finger 0.
bool parsePointOnly(const Words& w, Command& c, std::string& error) {
    if (!parsePoints(w, 1, c.points, error)) {
        return false;
    }
    // Also catches a bare command, which gives no points, and two or more points, as in "tap 1 2 3
    // 4".
    if (c.points.size() != 1) {
        error = "expected \"" + w[0].text + " X Y\" or \"" + w[0].text + " pet ID\"";
        return false;
    }
    return true;
}

// what opens the message, so it is written as the subject of a sentence. out may already hold a
// negative number when this fails; the callers drop the command then.
bool parseNonNegative(const Token& t, int& out, std::string_view what, std::string& error) {
    if (!parseInt(t.text, out) || out < 0) {
        error = std::string(what) + " must be a whole number, 0 or more";
        return false;
    }
    return true;
}

// Accepts exactly these two lower-case words; 1 or TRUE fails and leaves out unchanged.
bool parseFlag(std::string_view s, bool& out) {
    if (s == "true" || s == "false") {
        out = s == "true";
        return true;
    }
    return false;
}

using Parser = std::function<bool(const Words&, Command&, std::string&)>;

// A row's parser gets all words, the command name at index 0, and a Command whose kind, line and
// text are already set.
struct CommandRow {
    std::string_view name;
    CommandKind kind;
    Parser parse;
};

// Built on the first call and constant afterwards, so the pointer parseScript takes to a row stays
// valid. Names must be unique, since the search there does not stop at the first match.
const std::vector<CommandRow>& commandTable() {
    static const std::vector<CommandRow> rows = {
        {"frames", CommandKind::Frames,
         [](const Words& w, Command& c, std::string& e) {
             return wantCount(w, 2, "frames N", e) && parseNonNegative(w[1], c.number, "N", e);
         }},
        {"down", CommandKind::Down, parseTouch},
        {"move", CommandKind::Move, parseTouch},
        {"up", CommandKind::Up, parseTouch},
        {"cancel", CommandKind::Cancel, parseTouch},
        {"touch", CommandKind::Touch,
         [](const Words& w, Command& c, std::string& e) {
             static constexpr std::string_view kPhases[] = {"down", "move", "up", "cancel"};
             // Five words pass directly; for another count wantCount accepts four and otherwise
             // writes the usage message.
             if (w.size() != 5 && !wantCount(w, 4, "touch down|move|up|cancel X Y [FINGER]", e)) {
                 return false;
             }
             const auto* phase = std::find(std::begin(kPhases), std::end(kPhases), w[1].text);
             if (phase == std::end(kPhases)) {
                 e = "a touch is down, move, up or cancel";
                 return false;
             }
             // The phase is stored as its position in kPhases: down 0, move 1, up 2, cancel 3.
             // Reordering that array changes what the number means to the code that runs the
             // command.
             c.number = static_cast<int>(phase - std::begin(kPhases));
             Point p;
             // Reads plain numbers rather than calling parsePoints, so "touch down pet 7" is
             // refused here.
             if (!parseFloat(w[2].text, p.x) || !parseFloat(w[3].text, p.y)) {
                 e = "expected \"touch PHASE X Y\" in design coordinates";
                 return false;
             }
             c.points.push_back(p);
             return w.size() == 4 || parseFinger(w[4], c.finger, e);
         }},
        {"tap", CommandKind::Tap, parsePointOnly},
        {"drag", CommandKind::Drag,
         [](const Words& w, Command& c, std::string& e) {
             if (!parsePoints(w, 1, c.points, e)) {
                 return false;
             }
             if (c.points.size() < 2) {
                 e = "expected \"drag P1 P2 ...\": at least two points";
                 return false;
             }
             return true;
         }},
        {"press", CommandKind::Press,
         [](const Words& w, Command& c, std::string& e) {
             if (!wantCount(w, 2, "press SELECTOR", e)) {
                 return false;
             }
             // Keeps the selector as one string beside its parsed steps. It is the word without
             // quotes, which are needed only if a name holds blanks.
             c.selectorText = w[1].text;
             return parseSelector(w[1].text, c.selector, e);
         }},
        {"until", CommandKind::Until,
         [](const Words& w, Command& c, std::string& e) {
             if (w.size() != 4 && w.size() != 5) {
                 e = "expected \"until PATH OP VALUE [MAXFRAMES]\"";
                 return false;
             }
             if (!parseCondition(w, 1, c.condition, e)) {
                 return false;
             }
             // Set first, so a limit given as the fifth word replaces it: "until a.b == 1 600"
             // gives 600, without the last word 3600.
             c.number = kDefaultUntilFrames;
             if (w.size() == 5 && (!parseInt(w[4].text, c.number) || c.number < 1)) {
                 e = "MAXFRAMES must be a whole number, 1 or more";
                 return false;
             }
             return true;
         }},
        {"expect", CommandKind::Expect,
         [](const Words& w, Command& c, std::string& e) {
             return wantCount(w, 4, "expect PATH OP VALUE", e) &&
                    parseCondition(w, 1, c.condition, e);
         }},
        {"level", CommandKind::Level,
         [](const Words& w, Command& c, std::string& e) {
             if (w.size() < 2) {
                 e = "expected \"level N [BOOSTER...]\"";
                 return false;
             }
             if (!parseNonNegative(w[1], c.number, "the level index", e)) {
                 return false;
             }
             // With no further words the loop does nothing and the booster list stays empty, which
             // is valid.
             for (std::size_t i = 2; i < w.size(); ++i) {
                 if (!parseBooster(w[i].text, c.boosters, e)) {
                     return false;
                 }
             }
             sortBoosters(c.boosters);
             return true;
         }},
        {"scene", CommandKind::Scene,
         [](const Words& w, Command& c, std::string& e) {
             if (!wantCount(w, 2, "scene N", e)) {
                 return false;
             }
             if (!parseInt(w[1].text, c.number) || c.number < 0 || c.number >= kSceneCount) {
                 e = "a scene is 0 (main menu), 1 (level map) or 2 (a level in play)";
                 return false;
             }
             return true;
         }},
        {"host", CommandKind::Host,
         [](const Words& w, Command& c, std::string& e) {
             if (w.size() < 2) {
                 e = "expected \"host ENTRY ARGS...\"";
                 return false;
             }
             c.entry = w[1].text;
             for (std::size_t i = 2; i < w.size(); ++i) {
                 c.args.push_back(w[i].text);
             }
             // Looks the name up while parsing, so a misspelled entry or a wrong argument count is
             // reported with its line before a command of the script is run.
             for (const HostEntry& h : hostEntries()) {
                 if (c.entry != h.name) {
                     continue;
                 }
                 // Receives the parsed flag only to check its spelling. The argument itself stays
                 // in args as text.
                 bool flag = false;
                 switch (h.args) {
                 case HostArgs::None:
                     if (!c.args.empty()) {
                         e = c.entry + " takes no arguments";
                         return false;
                     }
                     return true;
                 case HostArgs::Identifier:
                     if (c.args.size() != 1) {
                         e = "expected \"host " + c.entry + " ID\"";
                         return false;
                     }
                     return true;
                 case HostArgs::IdentifierAndFlag:
                     if (c.args.size() != 2 || !parseFlag(c.args[1], flag)) {
                         e = "expected \"host " + c.entry + " ID true|false\"";
                         return false;
                     }
                     return true;
                 case HostArgs::Flag:
                     if (c.args.size() != 1 || !parseFlag(c.args[0], flag)) {
                         e = "expected \"host " + c.entry + " true|false\"";
                         return false;
                     }
                     return true;
                 }
             }
             // Reached only when no name matched, because each kind of argument list returns from
             // inside the switch.
             e = "no host entry point \"" + c.entry + "\"";
             return false;
         }},
        {"cheat", CommandKind::Cheat,
         [](const Words& w, Command& c, std::string& e) {
             static const std::pair<std::string_view, Cheat> kCheats[] = {
                 {"coins", Cheat::Coins}, {"moves", Cheat::Moves}, {"time", Cheat::Time},
                 {"score", Cheat::Score}, {"power", Cheat::Power}, {"goals", Cheat::Goals},
             };
             if (w.size() < 2) {
                 e = "expected \"cheat coins|moves|time|score|power N\" or \"cheat goals\"";
                 return false;
             }
             bool known = false;
             for (const auto& [name, cheat] : kCheats) {
                 if (w[1].text == name) {
                     c.cheat = cheat;
                     known = true;
                 }
             }
             if (!known) {
                 e = "no cheat \"" + w[1].text + "\" (coins, moves, time, score, power, goals)";
                 return false;
             }
             // Goals takes no number, so it must be handled before the check for three words
             // below.
             if (c.cheat == Cheat::Goals) {
                 return wantCount(w, 2, "cheat goals", e);
             }
             if (!wantCount(w, 3, "cheat " + w[1].text + " N", e) ||
                 !parseNonNegative(w[2], c.number, "N", e)) {
                 return false;
             }
             // The limit is checked for power alone; the other cheats take any number from 0 up to
             // the int maximum. The message repeats 61 as text and must follow kMaxPowerCheat.
             if (c.cheat == Cheat::Power && c.number > kMaxPowerCheat) {
                 e = "the power gauge takes 0 to 61 (61 fills it)";
                 return false;
             }
             return true;
         }},
        {"dump", CommandKind::Dump,
         [](const Words& w, Command& c, std::string& e) {
             if (!wantCount(w, 2, "dump FILE", e)) {
                 return false;
             }
             // The name is stored as written; whether the file can be created is not tested while
             // parsing.
             c.file = w[1].text;
             return true;
         }},
        {"key", CommandKind::Key,
         [](const Words& w, Command& c, std::string& e) {
             if (!wantCount(w, 2, "key back|f11", e)) {
                 return false;
             }
             if (w[1].text == "back") {
                 c.key = Key::Back;
             } else if (w[1].text == "f11") {
                 c.key = Key::Fullscreen;
             } else {
                 e = "no key \"" + w[1].text + "\" (back, f11)";
                 return false;
             }
             return true;
         }},
        {"focus", CommandKind::Focus,
         [](const Words& w, Command& c, std::string& e) {
             if (!wantCount(w, 2, "focus lost|gained", e)) {
                 return false;
             }
             if (w[1].text != "lost" && w[1].text != "gained") {
                 e = "expected \"focus lost\" or \"focus gained\"";
                 return false;
             }
             // The test above leaves two possible words, so anything that is not gained is lost.
             c.focusGained = w[1].text == "gained";
             return true;
         }},
        {"hold", CommandKind::Hold,
         [](const Words& w, Command&, std::string& e) { return wantCount(w, 1, "hold", e); }},
        {"screenshot", CommandKind::Screenshot,
         [](const Words& w, Command& c, std::string& e) {
             if (!wantCount(w, 2, "screenshot FILE", e)) {
                 return false;
             }
             c.file = w[1].text;
             return true;
         }},
    };
    return rows;
}

} // namespace

// Names are matched exactly by the host row of the command table, which uses the second field to
// check the arguments. A new entry point needs just a row here, unless it takes a new kind of
// arguments, which also needs a case in that row's switch.
const std::vector<HostEntry>& hostEntries() {
    static const std::vector<HostEntry> entries = {
        {"nativeRewarded", HostArgs::None},
        {"nativeRewardedVideoAdClosed", HostArgs::None},
        {"nativeRewardedVideoAdFailedToLoad", HostArgs::None},
        {"nativeRewardedVideoAdLoaded", HostArgs::None},
        {"nativeRewardedVideoAdOpened", HostArgs::None},
        {"nativeRewardedVideoStarted", HostArgs::None},
        {"nativeRewardedVideoAdLeftApplication", HostArgs::None},
        {"nativeAdClosed", HostArgs::Identifier},
        {"nativeAdFailedToLoad", HostArgs::Identifier},
        {"nativeAdLeftApplication", HostArgs::Identifier},
        {"nativeAdOpened", HostArgs::Identifier},
        {"nativeAdLoaded", HostArgs::Identifier},
        {"nativeAdClicked", HostArgs::Identifier},
        {"nativeAdImpression", HostArgs::Identifier},
        {"nativePurchaseItem", HostArgs::IdentifierAndFlag},
        {"nativeLoadSavedGame", HostArgs::Identifier},
        {"nativeFBShareDialog", HostArgs::Flag},
    };
    return entries;
}

// Stops at the first malformed line, so one problem at most is reported. Blank lines and comment
// lines give no command but are counted, which keeps the numbers in step with a text editor.
ParseResult parseScript(std::string_view text) {
    ParseResult result;
    int number = 0;
    std::size_t start = 0;
    // The test is <= so that an empty text, or one ending in a newline, still gets a pass over its
    // empty last line; substr allows a start equal to the size. For "a\nb" the starts are 0, 2 and
    // then 4, which is past the size of 3 and ends the loop.
    while (start <= text.size()) {
        std::size_t newline = text.find('\n', start);
        std::string_view line = text.substr(
            start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        ++number;
        start = newline == std::string_view::npos ? text.size() + 1 : newline + 1;

        // Captures by reference, so it reports the number of the line being read.
        auto fail = [&](std::string message) {
            result.fail(ParseError{number, std::move(message)});
        };
        // Checked before splitting, because a NUL is not a blank and would otherwise end up inside
        // a word, such as a file name.
        if (line.find('\0') != std::string_view::npos) {
            fail("the line holds a NUL byte");
            return result;
        }
        Words words;
        std::string written, error;
        if (!tokenize(line, words, written, error)) {
            fail(error);
            return result;
        }
        if (words.empty()) {
            continue;
        }
        const CommandRow* row = nullptr;
        for (const CommandRow& r : commandTable()) {
            // A command name in quotes never matches and is reported as unknown.
            if (!words[0].quoted && words[0].text == r.name) {
                row = &r;
            }
        }
        if (!row) {
            fail("unknown command \"" + words[0].text + "\"");
            return result;
        }
        Command c;
        // Set from the row because a parser may serve several commands: parseTouch handles down,
        // move, up and cancel alike.
        c.kind = row->kind;
        c.line = number;
        c.text = written;
        // A parser may fail with the command half filled; that is harmless because c is added to
        // the result only after success.
        if (!row->parse(words, c, error)) {
            fail(error);
            return result;
        }
        result.value.commands.push_back(std::move(c));
    }
    return result;
}

// Builds the same kind of Command as a level line in a script, from two option values. Either one
// being malformed gives a failure instead of a command.
eng::Parsed<Command> levelCommand(std::string_view level, std::string_view boosters) {
    Command c;
    c.kind = CommandKind::Level;
    c.line = 0;
    if (!parseInt(level, c.number) || c.number < 0) {
        return eng::parsedFailure<Command>(std::string("--level takes a level index, 0 or more"));
    }
    std::string error;
    std::size_t start = 0;
    // An empty list skips the loop and chooses no boosters. For "3,0" the passes read 3 and then
    // 0, and the sort below turns them into 0, 3. An empty piece before a comma fails in
    // parseBooster.
    while (start < boosters.size()) {
        std::size_t comma = boosters.find(',', start);
        std::string_view slot = boosters.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!parseBooster(slot, c.boosters, error)) {
            return eng::parsedFailure<Command>("--boosters: " + error);
        }
        start = comma == std::string_view::npos ? boosters.size() : comma + 1;
    }
    sortBoosters(c.boosters);
    // There is no script line to quote, so the text is put together from the options, with the
    // boosters in the order they were given.
    c.text = "--level " + std::string(level);
    if (!boosters.empty()) {
        c.text += " --boosters " + std::string(boosters);
    }
    return eng::parsedClean(std::move(c));
}

} // namespace driver
