// carrowdeen --record end to end: a session written as a script plays again, with
// --script, to a byte-identical final state (CTest sets CARROWDEEN_BIN).
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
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

// A second finger is recorded with its id and plays back as that finger: a booster
// dragged by finger 1 while finger 0 draws a chain replays to the same state.
TEST(Record, ASecondFingerIsRecordedWithItsId) {
    TempDir dir;
    dir.write("player.script", "level 9 0\n"
                               "until play.started == true 400\n"
                               "frames 420\n"
                               "down pet 2\n"
                               "move pet 5\n"
                               "down 976 100 1\n"
                               "move pet 30 1\n"
                               "up pet 30 1\n"
                               "up pet 5\n"
                               "frames 30\n");
    std::string output;
    ASSERT_EQ(carrowdeen(dir, "first",
                         "--script player.script --record session.script --state-out first.json",
                         output),
              0)
        << output;
    const std::string recording = readText(dir.str() + "/session.script");
    EXPECT_NE(recording.find("touch down 976 100 1\n"), std::string::npos) << recording;
    bool fingerOneLifted = false;
    std::istringstream lines(recording);
    for (std::string line; std::getline(lines, line);) {
        fingerOneLifted |= line.rfind("touch up ", 0) == 0 && line.size() > 2 &&
                           line.compare(line.size() - 2, 2, " 1") == 0;
    }
    EXPECT_TRUE(fingerOneLifted) << recording;

    ASSERT_EQ(carrowdeen(dir, "second", "--script session.script --state-out second.json", output),
              0)
        << output;
    const std::string first = readText(dir.str() + "/first.json");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == readText(dir.str() + "/second.json"))
        << "the replayed two-finger session ended in another state";
}

// --seed starts every gameplay draw: the same seed gives byte-identical dumps, and
// another seed another game (pets, win waves, hints).
TEST(Record, TheSameSeedGivesTheSameDumpAndAnotherSeedAnother) {
    TempDir dir;
    // The first level's linking hint, then a win and its bonus waves.
    dir.write("win.script", "level 0\n"
                            "until hud.isShowTut == true 900\n"
                            "frames 90\n"
                            "cheat goals\n"
                            "frames 420\n");
    std::string output;
    for (const char* run : {"a", "b", "c"}) {
        const std::string seed = std::string(run) == "c" ? "6" : "5";
        ASSERT_EQ(carrowdeen(dir, run,
                             "--seed " + seed + " --script win.script --state-out " + run + ".json",
                             output),
                  0)
            << output;
    }
    const std::string a = readText(dir.str() + "/a.json");
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == readText(dir.str() + "/b.json")) << "one seed, two games";
    EXPECT_FALSE(a == readText(dir.str() + "/c.json")) << "two seeds, one game";
}

} // namespace
