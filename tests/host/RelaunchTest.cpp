// Quitting and launching again keeps the player's progress: the real executable plays
// one session headless on a data folder (level 1 won, coins bought), exits, and a second
// launch on the same folder finds the coins, the stars and the unlocked level
// (tests/data/scripts/relaunch-play.script and relaunch-check.script hold the checks).
//
// The kill table: a session brought to a moment by its script (tests/data/scripts/
// kill-*.script, ending in `hold`) is ended there by SIGKILL, as a phone ends a game
// without warning; two launches after it on the same folder each find what was earned,
// credited once.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Plays `script` on the folder and kills the game with SIGKILL once the script holds.
// False (with the game's output in `output`) when it never got there.
bool playAndKill(const testsupport::TempDir& dir, const std::string& script, std::string& output) {
    const char* bin = std::getenv("CARROWDEEN_BIN");
    if (bin == nullptr) {
        output = "CARROWDEEN_BIN is not set";
        return false;
    }
    const std::string log = dir.str() + "/killed-run.log";
    const std::string data = dir.str() + "/data";
    const std::string resources = testsupport::resourcesPath();
    const pid_t pid = ::fork();
    if (pid < 0) {
        output = "fork failed";
        return false;
    }
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0 || ::chdir(dir.str().c_str()) != 0) {
            ::_exit(127);
        }
        ::execl(bin, bin, "--headless", "--script", script.c_str(), "--data-dir", data.c_str(),
                "--resources", resources.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The script's frames are stepped as fast as the machine goes; the bound is only
    // there so that a script that never holds fails instead of hanging.
    bool held = false;
    int status = 0;
    bool exited = false;
    for (int i = 0; i < 60000 && !held && !exited; ++i) {
        held = readAll(log).find("[script] holding") != std::string::npos;
        if (!held) {
            exited = ::waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (!exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    output = readAll(log);
    return held && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

struct KillRow {
    const char* moment;
    const char* script; // under tests/data/scripts; ends in `hold` unless `killed` is false
    bool killed;        // false: the session ends on its own after the script
    // Checks of a launch on the folder afterwards; each of two launches in a row must
    // pass them, so nothing earned is lost and nothing is credited twice.
    const char* checks;
    // A line the first launch after it logs (and the second does not), or "".
    const char* firstLaunchSays;
};

TEST(Relaunch, WhatWasEarnedSurvivesAKillAtAnyMoment) {
    const std::vector<KillRow> rows = {
        {"on the win popup", "kill-win.script", true,
         "expect game.progress.star.0 == 3\n"
         "expect game.progress.highScore.0 > 0\n"
         "expect game.progress.playableId == 1\n"
         "expect game.totalStar == 3\n",
         ""},
        {"during a gift's coin shower", "kill-gift.script", true,
         "expect game.progress.currCoin == 1200\n", ""},
        {"with boosters bought in the open booster popup", "kill-boosters.script", true,
         "expect game.progress.currCoin == 1000\n"
         "expect game.progress.boostersBought == 0\n"
         "expect game.progress.boostersPaid == 0\n"
         "expect game.progress.itemState.1 == true\n",
         "400 coins paid back"},
        {"in a level after coins were picked up, sent to the background", "kill-level-coins.script",
         true, "expect game.progress.currCoin == 1008\n", ""},
        {"in the background with boosters bought in the open booster popup",
         "kill-boosters-background.script", true,
         "expect game.progress.currCoin == 1000\n"
         "expect game.progress.boostersBought == 0\n",
         "400 coins paid back"},
        {"after a level left by pause and QUIT (no kill)", "quit-level-coins.script", false,
         "expect game.progress.currCoin == 1008\n", ""},
    };
    const std::string scripts = std::string(CARROWDEEN_TEST_DATA) + "/scripts/";
    for (const KillRow& row : rows) {
        SCOPED_TRACE(row.moment);
        testsupport::TempDir dir;
        std::string output;
        if (row.killed) {
            ASSERT_TRUE(playAndKill(dir, scripts + row.script, output)) << output;
        } else {
            ASSERT_EQ(launch(dir, scripts + row.script, output), 0) << output;
        }
        const std::string check =
            dir.write("check.script", std::string("frames 30\nexpect runningScene.class == "
                                                  "\"MenuScene\"\n") +
                                          row.checks);
        for (int relaunch = 1; relaunch <= 2; ++relaunch) {
            SCOPED_TRACE("launch " + std::to_string(relaunch) + " after it");
            output.clear();
            EXPECT_EQ(launch(dir, check, output), 0) << output;
            if (*row.firstLaunchSays != '\0') {
                EXPECT_EQ(output.find(row.firstLaunchSays) != std::string::npos, relaunch == 1)
                    << output;
            }
        }
    }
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
