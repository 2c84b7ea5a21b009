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

int runGame(const testsupport::TempDir& dir, int frames, std::string& output,
            const std::string& flags = "") {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    if (bin == nullptr) {
        ADD_FAILURE() << "CARROWDEEN_BIN is not set";
        return -1;
    }
    return testsupport::runCommand(std::string("'") + bin + "' --headless --frames " +
                                       std::to_string(frames) + " --data-dir '" + dir.str() +
                                       "/data' --resources '" + testsupport::resourcesPath() +
                                       "' --state-out '" + dir.str() + "/state.json' " + flags,
                                   output);
}

TEST(ExecutableStartUp, HeadlessRunStartsTheGameAndDumpsItsState) {
    testsupport::TempDir dir;
    std::string output;
    ASSERT_EQ(runGame(dir, 60, output, "--verbose"), 0) << output;
    // --verbose shows the debug lines, the start hook's among them.
    EXPECT_NE(output.find("[main] carrowdeen_app_init"), std::string::npos) << output;

    std::ifstream profile(dir.path() / "data" / "userdata.dat", std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(profile),
                            std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 820u);
    EXPECT_EQ(bytes[0], 1);

    std::ifstream in(dir.path() / "state.json");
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

// A player's log: a minute of a level played by the bot (touches, chains, coins,
// the banner) without --verbose holds none of the game's debug lines.
TEST(ExecutableStartUp, APlayersLogHoldsNoDebugLine) {
    testsupport::TempDir dir;
    std::string quiet;
    ASSERT_EQ(runGame(dir, 0, quiet, "--level 0 --autoplay --autoplay-frames 3600"), 0) << quiet;
    const char* const kDebugLines[] = {
        "[main] ",  "[GameplayLayer] bug ",  "] step 3",       "before add ",     "after add ",
        ">>>>>>>>", "[cpp] cpp AdmobHelper", "[NativeUtils] ", "PopupCoinShop::",
    };
    for (const char* line : kDebugLines) {
        EXPECT_EQ(quiet.find(line), std::string::npos) << line << " in\n" << quiet;
    }
    // The same minute with --verbose shows them.
    testsupport::TempDir again;
    std::string verbose;
    ASSERT_EQ(runGame(again, 0, verbose, "--level 0 --autoplay --autoplay-frames 3600 --verbose"),
              0);
    EXPECT_NE(verbose.find("[GameplayLayer] bug shape size > 0"), std::string::npos);
    EXPECT_NE(verbose.find("[cpp] cpp AdmobHelper showBanner visible 0"), std::string::npos);
}

} // namespace
