// Script text to commands: what a tester may write, and the line and reason when a
// line is malformed.
#include "driver/Script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using driver::CommandKind;
using driver::parseScript;

// In these lines a # followed by a space opens a comment, while one with text right after it stays
// in its word, as in #-1 and HudLayer/#31.
TEST(ScriptParse, CommentsBlankLinesAndTagsAreToldApart) {
    driver::ParseResult r = parseScript("# a comment\n"
                                        "\n"
                                        "   # an indented comment\n"
                                        "press HudLayer/#31   # the pause button\n"
                                        "press #-1\n"
                                        "frames 3#not a comment, part of the word\n");
    // The last line alone spoils this script, so the second parse repeats the good part without it
    // to look at the commands.
    ASSERT_FALSE(r.usable());
    EXPECT_EQ(r.problems.front().line, 6); // "3#not" is no number
    r = parseScript("# a comment\n\npress HudLayer/#31   # the pause button\npress #-1\n");
    ASSERT_TRUE(r.usable()) << r.problems.front().message;
    ASSERT_EQ(r.value.commands.size(), 2u);
    const driver::Command& pause = r.value.commands[0];
    EXPECT_EQ(pause.line, 3);
    // The stored text has lost both the trailing comment and the spaces before it.
    EXPECT_EQ(pause.text, "press HudLayer/#31");
    ASSERT_EQ(pause.selector.size(), 2u);
    EXPECT_EQ(pause.selector[0].word, "HudLayer");
    EXPECT_TRUE(pause.selector[1].isTag);
    EXPECT_EQ(pause.selector[1].tag, 31);
    EXPECT_EQ(r.value.commands[1].selector[0].tag, -1);
}

// A touch line may name its finger last; finger 0 when it does not.
TEST(ScriptParse, TouchLinesNameTheirFinger) {
    struct Case {
        const char* line;
        int finger;
    };
    // A point takes two words, either X Y or pet ID, so one more word is the finger: in "move pet
    // 7 2" the pet is 7 and the finger 2.
    for (const Case& k : {Case{"down 10 20", 0}, Case{"down 10 20 1", 1}, Case{"move pet 7 2", 2},
                          Case{"up pet 7", 0}, Case{"cancel 1 1 9", 9},
                          Case{"touch down 1.5 2 1", 1}, Case{"touch up 1.5 2", 0}}) {
        driver::ParseResult r = parseScript(std::string(k.line) + "\n");
        ASSERT_TRUE(r.usable()) << k.line << ": " << r.problems.front().message;
        ASSERT_EQ(r.value.commands.size(), 1u) << k.line;
        EXPECT_EQ(r.value.commands[0].finger, k.finger) << k.line;
        // One point shows that the finger was not taken for the start of another.
        EXPECT_EQ(r.value.commands[0].points.size(), 1u) << k.line;
    }
}

// One line for each form, with no blanks or comments between, so c[i] below is the command on line
// i + 1.
TEST(ScriptParse, EveryCommandReadsItsWords) {
    driver::ParseResult r = parseScript("frames 60\n"
                                        "down 10 20.5\n"
                                        "move pet 7\n"
                                        "up -3 4e2\n"
                                        "cancel 1 1\n"
                                        "tap pet 2\n"
                                        "drag pet 1 pet 2 300 400\n"
                                        "press PopupWin/#3\n"
                                        "until popups.win.shown == true 600\n"
                                        "expect hud.labels.12 == \"Level 3\"\n"
                                        "level 4 3 0\n"
                                        "scene 1\n"
                                        "host nativePurchaseItem pack1 true\n"
                                        "cheat power 61\n"
                                        "cheat goals\n"
                                        "dump \"out dir/state.json\"\n"
                                        "screenshot shot.png\n");
    ASSERT_TRUE(r.usable()) << r.problems.front().line << ": " << r.problems.front().message;
    const auto& c = r.value.commands;
    ASSERT_EQ(c.size(), 17u);
    EXPECT_EQ(c[0].kind, CommandKind::Frames);
    EXPECT_EQ(c[0].number, 60);
    EXPECT_FLOAT_EQ(c[1].points[0].y, 20.5f);
    EXPECT_TRUE(c[2].points[0].isPet);
    EXPECT_EQ(c[2].points[0].petId, 7);
    // Coordinates accept exponents, 4e2 being 400, and the negative x on the same line is valid
    // too.
    EXPECT_FLOAT_EQ(c[3].points[0].y, 400.f);
    // Pet and plain points mix freely in a drag: pet 1, pet 2, then 300 400 make three.
    ASSERT_EQ(c[6].points.size(), 3u);
    EXPECT_FALSE(c[6].points[2].isPet);
    EXPECT_EQ(c[8].kind, CommandKind::Until);
    // The word after the condition's value is the frame limit, not part of the condition.
    EXPECT_EQ(c[8].number, 600);
    EXPECT_EQ(c[8].condition.path, "popups.win.shown");
    // An unquoted true is stored as a boolean, whereas the quoted value below becomes a string
    // without its quotes.
    EXPECT_EQ(c[8].condition.value, true);
    EXPECT_EQ(c[9].condition.value, "Level 3");
    // The first number is the level and the rest are booster slots, which come out sorted: 3 0 is
    // stored as 0, 3.
    EXPECT_EQ(c[10].boosters, (std::vector<int>{0, 3}));
    EXPECT_EQ(c[12].entry, "nativePurchaseItem");
    EXPECT_EQ(c[12].args, (std::vector<std::string>{"pack1", "true"}));
    EXPECT_EQ(c[13].cheat, driver::Cheat::Power);
    EXPECT_EQ(c[14].cheat, driver::Cheat::Goals);
    // Quotes let a file name hold a space and are dropped from the result.
    EXPECT_EQ(c[15].file, "out dir/state.json");
    EXPECT_EQ(c[16].kind, CommandKind::Screenshot);
}

// The 10 is the condition's value; with no word after it the limit falls back to the default. The
// text also lacks a final newline, which must not matter.
TEST(ScriptParse, UntilWaitsAnHourOfFramesUnlessTold) {
    driver::ParseResult r = parseScript("until frame >= 10");
    ASSERT_TRUE(r.usable());
    EXPECT_EQ(r.value.commands[0].number, driver::kDefaultUntilFrames);
}

struct Malformed {
    // Becomes the test's name, so it has to be unique in the table and use only letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    const char* text;
    int line;
    // A fragment of the first problem's message, enough to tell that the line was refused for the
    // intended reason.
    const char* mentions;
};

class ScriptParseRejects : public ::testing::TestWithParam<Malformed> {};

// Parsing is all or nothing: in the UnknownCommand row "frames 1" is valid, yet the bad second
// line must leave the command list empty, so no half script can run.
TEST_P(ScriptParseRejects, NamesTheLineAndLeavesNoCommands) {
    const Malformed& m = GetParam();
    driver::ParseResult r = parseScript(m.text);
    ASSERT_FALSE(r.usable());
    EXPECT_EQ(r.problems.front().line, m.line);
    EXPECT_NE(r.problems.front().message.find(m.mentions), std::string::npos)
        << r.problems.front().message;
    EXPECT_TRUE(r.value.commands.empty());
}

// Several rows sit just past a limit: power 62 where 61 is the maximum, slot 4 where 3 is the
// last, finger 10 where 9 is. Others give one word too many or too few, and the message then shows
// the expected form.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptParseRejects,
    ::testing::Values(
        Malformed{"UnknownCommand", "frames 1\njump 3\n", 2, "unknown command \"jump\""},
        Malformed{"FramesWithoutCount", "frames\n", 1, "frames N"},
        Malformed{"NegativeFrames", "frames -1\n", 1, "0 or more"},
        Malformed{"HugeFrames", "frames 99999999999\n", 1, "whole number"},
        Malformed{"PointMissingY", "tap 10\n", 1, "X Y"},
        Malformed{"PointNotANumber", "down ten 20\n", 1, "X Y"},
        Malformed{"PointNotFinite", "down inf 20\n", 1, "X Y"},
        Malformed{"TwoPointsForATap", "tap 1 2 3 4\n", 1, "tap X Y"},
        Malformed{"PetWithoutId", "tap pet\n", 1, "pet id"},
        Malformed{"PetIdZero", "tap pet 0\n", 1, "pet id"},
        Malformed{"DragOfOnePoint", "drag 1 2\n", 1, "at least two"},
        Malformed{"PressWithoutSelector", "press\n", 1, "press SELECTOR"},
        Malformed{"EmptySelectorStep", "press HudLayer//#3\n", 1, "empty"},
        Malformed{"TagNotANumber", "press Hud/#pause\n", 1, "whole-number tag"},
        Malformed{"ConditionWithoutValue", "expect frame ==\n", 1, "PATH OP VALUE"},
        Malformed{"UnknownOperator", "expect frame => 3\n", 1, "operator"},
        Malformed{"BareWordValue", "expect runningScene.class == Scene\n", 1,
                  "double-quoted string"},
        Malformed{"UnclosedQuote", "expect a == \"open\n", 1, "not closed"},
        Malformed{"EmptyPathKey", "expect game..score == 1\n", 1, "dot-separated"},
        Malformed{"UntilZeroFrames", "until frame > 3 0\n", 1, "MAXFRAMES"},
        Malformed{"BoosterOutOfRange", "level 0 4\n", 1, "slot 0 to 3"},
        Malformed{"BoosterTwice", "level 0 1 1\n", 1, "twice"},
        Malformed{"NegativeLevel", "level -2\n", 1, "level index"},
        Malformed{"NoSuchScene", "scene 7\n", 1, "a scene is 0"},
        Malformed{"UnknownHostEntry", "host nativeExplode\n", 1, "no host entry point"},
        Malformed{"HostEntryMissingId", "host nativeAdLoaded\n", 1, "nativeAdLoaded ID"},
        Malformed{"HostFlagNotBoolean", "host nativePurchaseItem pack1 yes\n", 1, "true|false"},
        Malformed{"UnknownCheat", "cheat lives 3\n", 1, "no cheat \"lives\""},
        Malformed{"CheatWithoutValue", "cheat coins\n", 1, "cheat coins N"},
        Malformed{"PowerPastFull", "cheat power 62\n", 1, "61"},
        Malformed{"GoalsWithValue", "cheat goals 3\n", 1, "cheat goals"},
        Malformed{"DumpWithoutFile", "dump\n", 1, "dump FILE"},
        Malformed{"TouchOfNoPhase", "touch press 1 2\n", 1, "down, move, up or cancel"},
        Malformed{"TouchOnAPet", "touch down pet 3\n", 1, "touch PHASE X Y"},
        Malformed{"FingerPastNine", "down 1 2 10\n", 1, "finger"},
        Malformed{"NegativeFinger", "up pet 3 -1\n", 1, "finger"},
        Malformed{"FingerNotANumber", "touch move 1 2 one\n", 1, "finger"},
        Malformed{"TwoFingers", "move 1 2 3 4\n", 1, "FINGER"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptParse, NulByteInsideALineIsMalformed) {
    // The length is passed by hand because a view built from the bare literal would end at the
    // NUL. It is 9 bytes for the first line plus 10 for the second, NUL included.
    driver::ParseResult r = parseScript(std::string_view("frames 1\nfra\0mes 2\n", 19));
    ASSERT_FALSE(r.usable());
    EXPECT_EQ(r.problems.front().line, 2);
    EXPECT_NE(r.problems.front().message.find("NUL"), std::string::npos);
}

struct LevelFlags {
    const char* level;
    const char* boosters;
    bool ok;
    // The slots in the order the command stores them, ascending, whatever order the option gave;
    // compared only when ok is true.
    std::vector<int> chosen;
};

class LevelOption : public ::testing::TestWithParam<LevelFlags> {};

TEST_P(LevelOption, BecomesALevelCommand) {
    const LevelFlags& f = GetParam();
    const eng::Parsed<driver::Command> parsed = driver::levelCommand(f.level, f.boosters);
    ASSERT_EQ(parsed.usable(), f.ok) << parsed.summary();
    if (parsed.usable()) {
        const driver::Command* c = &parsed.value;
        EXPECT_EQ(c->kind, CommandKind::Level);
        EXPECT_EQ(c->line, 0);
        EXPECT_EQ(c->boosters, f.chosen);
    } else {
        EXPECT_EQ(parsed.problems.size(), 1u);
        EXPECT_FALSE(parsed.problems.front().empty());
    }
}

// Boosters are separated by commas, so "3,0" gives slots 0 and 3. A repeated slot, an empty item
// between commas, a level that is no number and a negative level are each refused.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelOption,
    ::testing::Values(LevelFlags{"3", "", true, {}}, LevelFlags{"0", "3,0", true, {0, 3}},
                      LevelFlags{"0", "0,0", false, {}}, LevelFlags{"0", "1,,2", false, {}},
                      LevelFlags{"x", "", false, {}}, LevelFlags{"-1", "", false, {}}));

} // namespace

namespace {

// Any bytes give a script or an error with a line in range, never a crash: every
// cut of a real script, and lines of random bytes from the script's own alphabet.
TEST(ScriptParse, AnyBytesGiveAScriptOrAnErrorNeverACrash) {
    // Includes an escaped quote inside a string, so some cuts end in the middle of a quoted value
    // or right after a backslash.
    const std::string real = "frames 60\ntap pet 3\ndrag 1 2 pet 4 5 6\npress Hud/#31 # x\n"
                             "until play.pets.size >= 30 600\nexpect a.b == \"q \\\" r\"\n"
                             "level 3 0 2\nhost nativePurchaseItem p true\ncheat goals\n";
    // Either outcome passes; a refusal must still name a line from 1 up and give a reason.
    auto check = [](std::string_view text) {
        driver::ParseResult r = driver::parseScript(text);
        if (!r.usable()) {
            EXPECT_GE(r.problems.front().line, 1);
            EXPECT_FALSE(r.problems.front().message.empty());
        }
    };
    // The bound is inclusive so that the whole text and the empty one are both tried, as head and
    // as tail.
    for (std::size_t cut = 0; cut <= real.size(); ++cut) {
        check(std::string_view(real).substr(0, cut));
        check(std::string_view(real).substr(cut));
    }
    const std::string alphabet = " \t\n#\"\\/.-+0123456789e=<>!petfrmsxdowncalkhy";
    // A fixed seed makes every run produce the same 2000 texts, so a failure can be repeated.
    unsigned seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        for (int k = 0; k < 40; ++k) {
            // Unsigned arithmetic wraps by definition, which this generator relies on; a signed
            // seed would overflow.
            seed = seed * 1103515245u + 12345u;
            // Roughly one character in seven is a raw byte from 0 to 255, NUL included. The others
            // come from the alphabet, so the text often gets past the first word.
            text.push_back((seed >> 16) % 7 == 0 ? static_cast<char>((seed >> 8) & 0xff)
                                                 : alphabet[(seed >> 16) % alphabet.size()]);
        }
        check(text);
    }
}

} // namespace
