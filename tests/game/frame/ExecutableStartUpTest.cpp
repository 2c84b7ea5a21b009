// The carrowdeen executable runs the game's start-up (CTest sets CARROWDEEN_BIN).
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs the binary for the given number of frames and returns the result of runCommand(), with the
// program's text in `output`. The single quotes keep a path with spaces one argument. Profile and
// state dump both land under `dir`.
int runGame(const testsupport::TempDir& dir, int frames, std::string& output) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    if (bin == nullptr) {
        ADD_FAILURE() << "CARROWDEEN_BIN is not set";
        // The test asserts a result of 0, so -1 stops it there.
        return -1;
    }
    return testsupport::runCommand(std::string("'") + bin + "' --headless --frames " +
                                       std::to_string(frames) + " --data-dir '" + dir.str() +
                                       "/data' --resources '" + testsupport::resourcesPath() +
                                       "' --state-out '" + dir.str() + "/state.json'",
                                   output);
}

TEST(ExecutableStartUp, HeadlessRunStartsTheGameAndDumpsItsState) {
    testsupport::TempDir dir;
    std::string output;
    ASSERT_EQ(runGame(dir, 60, output), 0) << output;
    EXPECT_NE(output.find("[main] carrowdeen_app_init"), std::string::npos) << output;

    std::ifstream profile(dir.path() / "data" / "userdata.dat", std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(profile),
                            std::istreambuf_iterator<char>()};
    // A missing profile reads as zero bytes and fails here, before bytes[0] is read.
    ASSERT_EQ(bytes.size(), 820u);
    EXPECT_EQ(bytes[0], 1);

    std::ifstream in(dir.path() / "state.json");
    // With exceptions turned off, a missing or broken dump gives a discarded value, for which
    // contains() is false, so the next check fails instead of the parser throwing.
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(state.contains("game")) << state.dump();
    const nlohmann::json& game = state["game"];
    EXPECT_EQ(game["progress"]["currCoin"], 1000);
    EXPECT_EQ(game["isMusic"], false);
    EXPECT_EQ(game["isEffect"], false);
    EXPECT_EQ(state["frames"], 60);

    // A second run finds the profile the first one saved.
    std::string again;
    ASSERT_EQ(runGame(dir, 1, again), 0) << again;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "userdata.dat.bad"));
}

} // namespace
