// carrowdeen --record end to end: a session written as a script plays again, with
// --script, to a byte-identical final state (CTest sets CARROWDEEN_BIN).
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using testsupport::TempDir;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int carrowdeen(const TempDir& dir, const std::string& dataDir, const std::string& args,
               std::string& output) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    if (!bin) {
        ADD_FAILURE() << "CARROWDEEN_BIN is not set";
        return -1;
    }
    return testsupport::runCommand("cd '" + dir.str() + "' && '" + bin +
                                       "' --headless --data-dir " + dataDir + " --resources '" +
                                       testsupport::resourcesPath() + "' " + args,
                                   output);
}

// The bot plays a level (touches, bombs, the rescue declined); the scripted touches of
// a player's session and the script's own commands land in the recording alike.
TEST(Record, ASessionPlaysAgainToTheSameState) {
    TempDir dir;
    dir.write("player.script", "frames 30\n"
                               "cheat coins 5000\n"
                               "frames 5\n");
    std::string output;
    ASSERT_EQ(carrowdeen(dir, "first",
                         "--level 2 --script player.script --autoplay --autoplay-out bot.jsonl "
                         "--record session.script --state-out first.json",
                         output),
              0)
        << output;
    const std::string recording = readText(dir.str() + "/session.script");
    EXPECT_NE(recording.find("level 2\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("cheat coins 5000\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("touch down "), std::string::npos) << recording;
    EXPECT_NE(recording.find("# host: "), std::string::npos) << recording;

    ASSERT_EQ(carrowdeen(dir, "second", "--script session.script --state-out second.json", output),
              0)
        << output;
    const std::string first = readText(dir.str() + "/first.json");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == readText(dir.str() + "/second.json"))
        << "the replayed session ended in another state";
}

} // namespace
