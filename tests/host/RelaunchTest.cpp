// Quitting and launching again keeps the player's progress: the real executable plays
// one session headless on a data folder (level 1 won, coins bought), exits, and a second
// launch on the same folder finds the coins, the stars and the unlocked level
// (tests/data/scripts/relaunch-play.script and relaunch-check.script hold the checks).
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int launch(const testsupport::TempDir& dir, const std::string& script, std::string& output) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    if (bin == nullptr) {
        output = "CARROWDEEN_BIN is not set";
        return -1;
    }
    return testsupport::runCommand("cd '" + dir.str() + "' && '" + bin + "' --headless --script '" +
                                       script + "' --data-dir '" + dir.str() +
                                       "/data' --resources '" + testsupport::resourcesPath() + "'",
                                   output);
}

TEST(Relaunch, CoinsStarsAndUnlockedLevelsSurviveQuittingTheGame) {
    const std::string scripts = std::string(CARROWDEEN_TEST_DATA) + "/scripts";
    testsupport::TempDir dir;
    std::string output;
    ASSERT_EQ(launch(dir, scripts + "/relaunch-play.script", output), 0) << output;
    EXPECT_EQ(launch(dir, scripts + "/relaunch-check.script", output), 0) << output;
}

TEST(Relaunch, AFreshFolderStartsANewPlayer) {
    testsupport::TempDir dir;
    std::string output;
    EXPECT_NE(
        launch(dir, std::string(CARROWDEEN_TEST_DATA) + "/scripts/relaunch-check.script", output),
        0);
    EXPECT_NE(output.find("game.progress.currCoin is 1000"), std::string::npos) << output;
}

} // namespace
