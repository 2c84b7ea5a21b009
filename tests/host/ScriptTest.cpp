// carrowdeen --script and --level end to end: exit codes, the failing line, and
// dumps that are the same byte for byte on every run (CTest sets CARROWDEEN_BIN).
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using testsupport::TempDir;

// Each test makes a fresh temporary folder, writes its scripts there, runs the executable through
// a shell and judges it from outside: by exit status, captured output and the files left behind.
// carrowdeen() gathers status and text into an Outcome, whose -1 stays when there was nothing to
// run. The statuses expected here are 0 for a script that played through, 1 for a failure while
// running and 2 for a script that does not parse. The window test builds its own command line,
// since it must leave out --headless and name SDL's dummy drivers.
struct Outcome {
    int exitCode = -1;
    std::string output;
};

// Runs carrowdeen headless in `cwd` with its data in cwd/data.
Outcome carrowdeen(const std::string& cwd, const std::string& args) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    Outcome r;
    if (!bin) {
        ADD_FAILURE() << "CARROWDEEN_BIN is not set";
        return r;
    }
    // The cd makes relative names in args, such as state.json, land in the test's folder; it also
    // means a relative path in CARROWDEEN_BIN would be looked up from there. args stays unquoted
    // so that the shell splits it into separate options.
    r.exitCode = testsupport::runCommand("cd '" + cwd + "' && '" + bin +
                                             "' --headless --data-dir data --resources '" +
                                             testsupport::resourcesPath() + "' " + args,
                                         r.output);
    return r;
}

std::string readText(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Script, AFailingExpectExitsOneNamingItsLineAndStillWritesTheState) {
    TempDir dir;
    dir.write("check.script", "frames 10\n"
                              "# the player starts with a thousand coins\n"
                              "expect game.progress.currCoin == 999\n"
                              "frames 50\n");
    Outcome r = carrowdeen(dir.str(), "--script check.script --state-out state.json");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("check.script:3: expect game.progress.currCoin == 999: does not "
                            "hold: game.progress.currCoin is 1000"),
              std::string::npos)
        << r.output;
    // With exceptions off, a missing or broken state file gives a discarded value, so the test
    // fails below with the program's output instead of throwing.
    nlohmann::json state =
        nlohmann::json::parse(readText(dir.str() + "/state.json"), nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << r.output;
    // Had the script's last line run too, this would be 60.
    EXPECT_EQ(state["frame"], 10); // stopped at the failing line
}

TEST(Script, AMalformedLineExitsTwoBeforeAnyFrame) {
    TempDir dir;
    // The valid dump stands before the bad line: running the script line by line would leave
    // early.json behind.
    dir.write("bad.script", "frames 10\ndump early.json\nfly 3 4\n");
    Outcome r = carrowdeen(dir.str(), "--script bad.script --state-out state.json");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("bad.script:3: unknown command \"fly\""), std::string::npos)
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "early.json"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "state.json"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data")); // the game never started
}

TEST(Script, TwoRunsOfTheSameScriptDumpTheSameBytes) {
    const std::string script = "frames 20\n"
                               "cheat coins 321\n"
                               "tap 700 900\n"
                               "drag 100 100 300 300 500 500\n"
                               "dump mid.json\n"
                               "until host.events.size >= 3 200\n"
                               "down 10 10\nmove 20 20\ncancel 20 20\n"
                               "frames 30\n";
    // Separate folders keep the second run from finding the first one's saved data.
    TempDir first, second;
    for (const TempDir* dir : {&first, &second}) {
        dir->write("same.script", script);
        Outcome r = carrowdeen(dir->str(), "--script same.script --state-out state.json");
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    for (const char* file : {"mid.json", "state.json"}) {
        const std::string a = readText(first.str() + "/" + file);
        // Two missing files would both read as empty and compare equal.
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_EQ(a, readText(second.str() + "/" + file)) << file;
    }
}

TEST(Script, ALevelPastTheTableFailsTheCommandLine) {
    TempDir dir;
    Outcome r = carrowdeen(dir.str(), "--level 999");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("command line: --level 999: no level index 999"), std::string::npos)
        << r.output;
}

} // namespace

namespace {

// The window plays a script at its own pace; a failure ends it with status 1.
TEST(Script, PlaysInAWindowToo) {
    testsupport::TempDir dir;
    // The expected 5 is the 3 frames plus 2 that the tap takes.
    dir.write("ok.script", "frames 3\ntap 100 100\nexpect frame == 5\n");
    dir.write("fails.script", "frames 3\nexpect frame == 4\n");
    const char* bin = std::getenv("CARROWDEEN_BIN");
    ASSERT_NE(bin, nullptr);
    for (const auto& [script, status] : {std::pair{"ok.script", 0}, {"fails.script", 1}}) {
        std::string output;
        // The scripts outlast --frames 1: fails.script reaches its expect, and so status 1, after
        // 3 frames.
        int code = testsupport::runCommand(
            "cd '" + dir.str() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + bin +
                "' --window 120x160 --frames 1 --data-dir data --resources '" +
                testsupport::resourcesPath() + "' --script " + script,
            output);
        EXPECT_EQ(code, status) << script << ": " << output;
    }
}

} // namespace
