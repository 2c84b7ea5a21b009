// The carrowdeen executable run end to end (CTest sets CARROWDEEN_BIN).
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::TempDir;

// The exit code starts at -1, so a run that never started passes neither for a success (0) nor for
// a refused command line (2).
struct ProcessResult {
    int exitCode = -1;
    std::string output; // stdout and stderr
};

// Puts args behind the quoted executable path as they are, so callers quote their own paths. There
// is no cd, so files are named by their full place in the test's folder.
ProcessResult run(const std::string& args) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    ProcessResult r;
    if (!bin) {
        ADD_FAILURE() << "CARROWDEEN_BIN is not set";
        return r;
    }
    r.exitCode = testsupport::runCommand(std::string("'") + bin + "' " + args, r.output);
    return r;
}

// A missing or malformed file gives a discarded value instead of an exception; callers can test it
// with is_discarded().
nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// Everything the run writes goes under dir: the profile in dir/data, the state beside it in
// dir/state.json. Two runs with the same dir therefore share a profile, as a second launch of the
// game would.
std::string headlessArgs(const TempDir& dir, int frames) {
    return "--headless --frames " + std::to_string(frames) + " --data-dir '" + dir.str() +
           "/data' --resources '" + testsupport::resourcesPath() + "' --state-out '" + dir.str() +
           "/state.json'";
}

TEST(Headless, RunsTheFramesAndWritesTheState) {
    TempDir dir;
    ProcessResult r = run(headlessArgs(dir, 120));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json state = readJson(dir.str() + "/state.json");
    // Stops here on a bad file, because indexing a discarded value below would throw.
    ASSERT_FALSE(state.is_discarded()) << "state is not JSON";
    EXPECT_EQ(state["frames"], 120);
    const auto& scene = state["scene"];
    EXPECT_EQ(scene["type"], "MenuScene"); // the game opens on the main menu
    EXPECT_EQ(scene["tag"], -1);
    EXPECT_EQ(scene["visible"], true);
    EXPECT_EQ(scene["position"], nlohmann::json::array({0.0, 0.0}));
    EXPECT_TRUE(scene["children"].is_array());
    EXPECT_EQ(state["director"]["totalFrames"], 120);
}

// Launches twice on one folder and compares the data folder before and after the second launch:
// the file count shows a file added, the write times show one rewritten.
TEST(Headless, ALaunchWithAnExistingProfileWritesNothing) {
    TempDir dir;
    ASSERT_EQ(run(headlessArgs(dir, 60)).exitCode, 0); // the first launch makes the files
    const std::filesystem::path data = dir.path() / "data";
    std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>> before;
    // The state file is rewritten by both runs but lies outside this folder, so it does not
    // disturb the comparison.
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        before.emplace_back(entry.path(), entry.last_write_time());
    }
    // Also keeps the loop at the end from passing on an empty list.
    ASSERT_GE(before.size(), 2u); // the profile and the key-value store
    ProcessResult again = run(headlessArgs(dir, 60));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        ++files;
        (void)entry;
    }
    EXPECT_EQ(files, before.size());
    for (const auto& [path, written] : before) {
        // last_write_time throws when the file is gone, so a deleted file fails the test too, even
        // if a new one kept the count equal.
        EXPECT_EQ(std::filesystem::last_write_time(path), written) << path << " was written again";
    }
}

TEST(Headless, FrameStatsWriteTheLogicAndDrawingTimesOfTheRun) {
    TempDir dir;
    const std::string report = dir.str() + "/frames.json";
    ProcessResult r = run(headlessArgs(dir, 30) + " --frame-stats '" + report + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json stats = readJson(report);
    ASSERT_FALSE(stats.is_discarded()) << "the report is not JSON";
    EXPECT_EQ(stats["frames"], 30);
    for (const char* part : {"logic_ms", "draw_ms"}) {
        const nlohmann::json& p = stats[part];
        EXPECT_LE(p["p50"].get<double>(), p["p99"].get<double>()) << part;
        // The slack of 0.001 lets p99 read slightly above the maximum: 4.2004 against 4.2 passes,
        // 4.202 does not.
        EXPECT_LE(p["p99"].get<double>(), p["max"].get<double>() + 0.001) << part;
    }
    EXPECT_GT(stats["draw_ms"]["max"].get<double>(), 0.0); // the frames were really drawn
    EXPECT_TRUE(stats.contains("memcpy_floor_ms"));
}

// The script mixes good lines with a comment, a blank line and three bad ones. The run must still
// exit with 0: a bad line is reported and skipped, and the lines after it are still read.
TEST(Headless, DeliversScriptedTouchesAndSkipsBadLines) {
    TempDir dir;
    std::string script = dir.write("touches.txt", "# a tap and a drag\n"
                                                  "2 began 100 200\n"
                                                  "\n"
                                                  "3 moved 150 250\n"
                                                  "3 sideways 1 2\n" // unknown phase
                                                  "4 ended 150 250\n"
                                                  "999 began 1 1\n"     // after the last frame
                                                  "5 began one two\n"); // not numbers
    ProcessResult r = run(headlessArgs(dir, 10) + " --touches '" + script + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json state = readJson(dir.str() + "/state.json");
    // Of the eight lines, 1 is a comment, 3 is blank and 5, 7 and 8 are refused; 2, 4 and 6
    // remain, so three touches arrive.
    EXPECT_EQ(state["director"]["touchesDelivered"], 3);
    EXPECT_NE(r.output.find("touches.txt:5"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("touches.txt:7"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("touches.txt:8"), std::string::npos) << r.output;
}

// One command line with the exit code it must give and a piece of text that must appear in its
// output, on stdout or stderr.
struct FlagCase {
    std::string name;
    std::string args;
    int exitCode;
    std::string mentions;
};

class HeadlessFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(HeadlessFlags, ExitCodeAndMessage) {
    const FlagCase& c = GetParam();
    ProcessResult r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
}

// To cover another flag, add a row. Its name becomes part of the test name, so it must be unique
// and made of letters, digits or underscores. Refused command lines expect 2 and help expects 0.
// The seed row takes 4294967296, which is 2^32, one more than an unsigned 32-bit number can hold.
INSTANTIATE_TEST_SUITE_P(
    Table, HeadlessFlags,
    ::testing::Values(
        FlagCase{"UnknownFlag", "--headless --bogus", 2, "--bogus"},
        FlagCase{"BadFrameCount", "--headless --frames many", 2, "--frames"},
        FlagCase{"MissingTouchFile", "--headless --touches /nonexistent/t.txt", 2, "--touches"},
        FlagCase{"HelpListsEveryFlag", "--help", 0, "--state-out"},
        FlagCase{"HelpListsResources", "--help", 0, "--resources"},
        FlagCase{"HelpListsTouches", "--help", 0, "--touches"},
        FlagCase{"BadWindowSize", "--window 0x0", 2, "--window"},
        FlagCase{"EmptyDataDir", "--headless --frames 1 --data-dir ''", 2, "--data-dir"},
        FlagCase{"EmptyResources", "--headless --frames 1 --resources ''", 2, "--resources"},
        FlagCase{"ResourcesWithoutTheAssets", "--headless --frames 1 --resources /", 2,
                 "does not hold the game's assets"},
        FlagCase{"MissingScript", "--headless --script /nonexistent/s.script", 2, "--script"},
        FlagCase{"LevelNotANumber", "--headless --level first", 2, "--level takes a level index"},
        FlagCase{"BadBooster", "--headless --level 0 --boosters 0,7", 2,
                 "--boosters: a booster is"},
        FlagCase{"BoostersWithoutLevel", "--headless --boosters 1", 2, "--level"},
        FlagCase{"SeedOutOfRange", "--headless --frames 1 --seed 4294967296", 2, "--seed"},
        FlagCase{"NegativeSeed", "--headless --frames 1 --seed -1", 2, "--seed"},
        FlagCase{"HelpListsScript", "--help", 0, "--script"},
        FlagCase{"HelpListsLevel", "--help", 0, "--boosters"}),
    [](const auto& info) { return info.param.name; });

// Output into a folder that is not there fails at once, with a message, creating nothing.
TEST(Headless, OutputIntoAMissingFolderIsRefusedAndCreatesNothing) {
    // Both flags go through the same checks, each in a fresh folder, so nothing left by the first
    // can affect the second.
    for (const char* flag : {"--state-out", "--screenshot"}) {
        SCOPED_TRACE(flag);
        TempDir dir;
        ProcessResult r = run("--headless --frames 1 --data-dir '" + dir.str() + "/data' " + flag +
                              " '" + dir.str() + "/missing/deeper/out.file'");
        EXPECT_EQ(r.exitCode, 2) << r.output;
        // The space after the flag asks for a message that goes on after naming it, as in a flag
        // followed by its path.
        EXPECT_NE(r.output.find(std::string(flag) + " "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("does not exist"), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
        // The data folder must be absent too, so the output path has to be checked before the
        // profile is set up. A check made when the state is written at the end would leave this
        // folder behind.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
    }
}

} // namespace
