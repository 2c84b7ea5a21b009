// The saved profile never loses progress: a save cut off at any step (a crash, a full
// disk), a damaged file, a second damaged file, a kill at any moment — the next launch
// always finds the last good progress or the new one, never a fresh profile.

#include "data/LevelManager.h"
#include "data/SaveFile.h"
#include "game/GameFixture.h"

#include "engine/services/AtomicFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::atomicfile::Step;
using gametest::readBytes;
using gametest::writeBytes;

class ProfileRecoveryTest : public gametest::GameFixture {
protected:
    std::string profile() const { return file("userdata.dat"); }

    static strSaveData progress() {
        strSaveData s;
        s.currCoin = 4321;
        s.lastPlay = 11;
        s.playableId = 12;
        for (int i = 0; i < 12; ++i) {
            s.highScore[i] = 5000 + i;
            s.star[i] = 1 + i % 3;
        }
        s.itemState[2] = true;
        return s;
    }
    // The first 300 bytes of progress(): what a save cut off by an old build leaves.
    static std::vector<std::uint8_t> damaged() {
        savefile::Bytes b = savefile::encode(progress());
        return {b.begin(), b.begin() + 300};
    }
    // A fresh engine on the same folder, as a new launch of the game.
    strSaveData relaunch() {
        eng::lifecycle::resetAll();
        useDataDir();
        return LevelManager::getInstance()->getSaveData();
    }
    // Starts over in an empty folder holding `bytes` as the profile (none when empty).
    void startWith(const std::vector<std::uint8_t>& bytes) {
        eng::lifecycle::resetAll();
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        if (!bytes.empty()) {
            writeBytes(profile(), bytes);
        }
        useDataDir();
        eng::logcapture::clear();
    }
    // Runs `body` in a child process on a fresh engine, and waits for it to end.
    // Returns true when the child was killed by SIGKILL.
    template <class Body> bool inChild(Body body) {
        pid_t pid = ::fork();
        if (pid == 0) {
            eng::logcapture::setEcho(false);
            eng::lifecycle::resetAll();
            useDataDir();
            body();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
};

savefile::Bytes validBytes(const strSaveData& s) {
    return savefile::encode(s);
}

std::vector<std::uint8_t> asVector(const savefile::Bytes& b) {
    return {b.begin(), b.end()};
}

// How a save is cut off at one step.
enum class Cut { Kill, Fail, PartialWriteThenKill };

// Every save step, in both starting points, killed or failing: the next launch plays
// with the old progress or the new one.
TEST_F(ProfileRecoveryTest, SaveCutAtEveryStepKeepsTheOldOrTheNewProgress) {
    struct Start {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Start starts[] = {{"valid profile", asVector(validBytes(progress()))},
                            {"damaged profile", damaged()}};
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        startWith(start.bytes);
        const strSaveData old = savefile::decode(start.bytes.data(), start.bytes.size()).value;
        strSaveData updated = old;
        updated.currCoin += 7;

        // How many steps the launch and one save take, counted on a dry run.
        pid_t probe = ::fork();
        if (probe == 0) {
            long n = 0;
            eng::logcapture::setEcho(false);
            eng::lifecycle::resetAll();
            useDataDir();
            eng::atomicfile::testing::setHook([&](Step, std::size_t) {
                ++n;
                return 0L;
            });
            LevelManager::getInstance()->addCoin(7);
            ::_exit(static_cast<int>(n));
        }
        int probeStatus = 0;
        ::waitpid(probe, &probeStatus, 0);
        ASSERT_TRUE(WIFEXITED(probeStatus));
        const long steps = WEXITSTATUS(probeStatus);
        ASSERT_GE(steps, 7); // create, write, sync, close, rename, sync folder, done
        startWith(start.bytes);

        for (Cut cut : {Cut::Kill, Cut::Fail, Cut::PartialWriteThenKill}) {
            for (long at = 0; at < steps; ++at) {
                SCOPED_TRACE(::testing::Message()
                             << "cut " << static_cast<int>(cut) << " at " << at);
                startWith(start.bytes);
                bool killed = inChild([&] {
                    long call = 0;
                    eng::atomicfile::testing::setHook([&](Step step, std::size_t done) {
                        long here = call++;
                        if (here < at) {
                            return 0L;
                        }
                        switch (cut) {
                        case Cut::Fail:
                            return here == at ? -1L : 0L;
                        case Cut::Kill:
                            ::raise(SIGKILL);
                            return 0L;
                        case Cut::PartialWriteThenKill:
                            if (here == at && step == Step::Write && done == 0) {
                                return 410L;
                            }
                            ::raise(SIGKILL);
                            return 0L;
                        }
                        return 0L;
                    });
                    LevelManager::getInstance()->addCoin(7);
                });
                EXPECT_EQ(killed, cut != Cut::Fail);
                eng::logcapture::clear();
                strSaveData loaded = relaunch();
                EXPECT_TRUE(loaded == old || loaded == updated)
                    << "coins " << loaded.currCoin << " playable " << loaded.playableId;
                // The launch after leaves a whole profile and no temporaries behind.
                EXPECT_EQ(savefile::load(profile()).status, savefile::LoadStatus::Ok);
                EXPECT_TRUE(eng::atomicfile::leftovers(profile()).empty());
            }
        }
    }
}

// A thousand real kills of a game saving in a loop, each at whatever moment it lands.
TEST_F(ProfileRecoveryTest, ThousandKillsNeverLoseProgress) {
    startWith(asVector(validBytes(progress())));
    int confirmed = progress().currCoin;
    for (int round = 0; round < 1000; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            eng::logcapture::setEcho(false);
            eng::lifecycle::resetAll();
            useDataDir();
            LevelManager* lm = LevelManager::getInstance();
            for (;;) {
                lm->addCoin(1);
                char saved = 1;
                if (::write(pipeFds[1], &saved, 1) != 1) {
                    ::_exit(1);
                }
            }
        }
        ::close(pipeFds[1]);
        // Wait for 0, 1 or 2 saves to be confirmed, then kill in the middle of the next.
        int acks = round % 3;
        for (int i = 0; i < acks; ++i) {
            char c = 0;
            ASSERT_EQ(::read(pipeFds[0], &c, 1), 1);
            ++confirmed;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(pipeFds[0]);

        strSaveData loaded = relaunch();
        ASSERT_FALSE(loaded.isFresh) << "round " << round;
        ASSERT_GE(loaded.currCoin, confirmed) << "round " << round;
        strSaveData expected = progress();
        expected.currCoin = loaded.currCoin;
        ASSERT_EQ(loaded, expected) << "round " << round;
        confirmed = loaded.currCoin;
    }
}

// A full disk at every byte of the record: the old profile stays, the log says the
// progress was not saved, nothing half-written is left.
TEST_F(ProfileRecoveryTest, FullDiskAtEveryByteKeepsTheProfile) {
    const auto valid = asVector(validBytes(progress()));
    for (std::size_t limit = 0; limit < savefile::kRecordSize; ++limit) {
        SCOPED_TRACE(limit);
        startWith(valid);
        LevelManager* lm = LevelManager::getInstance();
        eng::atomicfile::testing::setHook([limit](Step step, std::size_t done) {
            if (step != Step::Write) {
                return 0L;
            }
            return done < limit ? static_cast<long>(limit - done) : -1L;
        });
        lm->addCoin(3);
        ASSERT_EQ(readBytes(profile()), valid);
        ASSERT_TRUE(eng::atomicfile::leftovers(profile()).empty());
        ASSERT_TRUE(eng::logcapture::contains("progress not saved"));
        ASSERT_EQ(lm->getSaveData().currCoin, progress().currCoin + 3);
        ASSERT_EQ(relaunch(), progress());
    }
    // The repair of a damaged profile on a full disk: the damaged file stays in place
    // and is kept aside, and the next launch repairs it again.
    const strSaveData repaired = savefile::decode(damaged().data(), damaged().size()).value;
    for (std::size_t limit : {0, 1, 300, 819}) {
        SCOPED_TRACE(limit);
        startWith(damaged());
        eng::atomicfile::testing::setHook([limit](Step step, std::size_t done) {
            if (step != Step::Write) {
                return 0L;
            }
            return done < limit ? static_cast<long>(limit - done) : -1L;
        });
        EXPECT_EQ(LevelManager::getInstance()->getSaveData(), repaired);
        EXPECT_EQ(readBytes(profile()), damaged());
        EXPECT_EQ(readBytes(profile() + ".bad"), damaged());
        EXPECT_FALSE(eng::logcapture::contains("unchanged"));
        EXPECT_EQ(relaunch(), repaired);
        EXPECT_EQ(fs::file_size(profile()), savefile::kRecordSize);
    }
}

TEST_F(ProfileRecoveryTest, TwoDamagedProfilesInARowKeepBothOriginals) {
    std::vector<std::uint8_t> first = damaged();
    std::vector<std::uint8_t> second(first.begin(), first.begin() + 20);
    startWith(first);
    LevelManager::getInstance();
    eng::lifecycle::resetAll();
    writeBytes(profile(), second);
    useDataDir();
    LevelManager::getInstance();
    EXPECT_EQ(readBytes(profile() + ".bad"), first);
    EXPECT_EQ(readBytes(profile() + ".bad-2"), second);
    // A launch that finds the same damaged file again does not keep it twice.
    eng::lifecycle::resetAll();
    fs::remove(profile());
    fs::create_hard_link(profile() + ".bad-2", profile());
    useDataDir();
    LevelManager::getInstance();
    EXPECT_FALSE(fs::exists(profile() + ".bad-3"));
}

// With the profile missing or damaged, a launch takes what a crash left before it
// considers a fresh profile, and says where the progress came from.
TEST_F(ProfileRecoveryTest, LaunchRecoversWhatACrashLeft) {
    strSaveData newer = progress();
    newer.currCoin = 9999;
    const auto newerBytes = asVector(validBytes(newer));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> profile; // empty: none
        std::vector<std::uint8_t> temp;    // a leftover temporary, empty: none
        std::vector<std::uint8_t> kept;    // "userdata.dat.bad", empty: none
        strSaveData expected;
        const char* logged;
    };
    const strSaveData repaired = savefile::decode(damaged().data(), damaged().size()).value;
    const Case cases[] = {
        {"missing, whole temporary", {}, newerBytes, {}, newer, "using the whole save left in"},
        {"damaged, whole temporary", damaged(), newerBytes, {}, newer, "using the whole save"},
        {"missing, kept original", {}, {}, damaged(), repaired, "going on with the progress kept"},
        {"missing, cut-off temporary, kept original",
         {},
         {newerBytes.begin(), newerBytes.begin() + 819},
         damaged(),
         repaired,
         "kept in"},
        {"damaged, cut-off temporary",
         damaged(),
         {newerBytes.begin(), newerBytes.begin() + 5},
         {},
         repaired,
         "going on with what could be read"},
        {"nothing at all", {}, {}, {}, strSaveData::fresh(), "starting a fresh profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.profile);
        if (!c.temp.empty()) {
            writeBytes(profile() + ".tmp-AbC123", c.temp);
        }
        if (!c.kept.empty()) {
            writeBytes(profile() + ".bad", c.kept);
        }
        EXPECT_EQ(LevelManager::getInstance()->getSaveData(), c.expected);
        EXPECT_TRUE(eng::logcapture::contains(c.logged));
        EXPECT_EQ(savefile::load(profile()).decoded.value, c.expected);
        EXPECT_TRUE(eng::atomicfile::leftovers(profile()).empty());
        if (!c.kept.empty()) {
            EXPECT_EQ(readBytes(profile() + ".bad"), c.kept);
        }
    }
}

// Leftover temporaries beside a good profile are cleared at launch.
TEST_F(ProfileRecoveryTest, LeftoverTemporariesAreClearedAtLaunch) {
    startWith(asVector(validBytes(progress())));
    writeBytes(profile() + ".tmp-111111", {1, 2, 3});
    writeBytes(profile() + ".tmp-222222", asVector(validBytes(strSaveData::fresh())));
    EXPECT_EQ(LevelManager::getInstance()->getSaveData(), progress());
    EXPECT_TRUE(eng::atomicfile::leftovers(profile()).empty());
}

// Two saves never share a temporary: each write picks a name of its own.
TEST_F(ProfileRecoveryTest, EachSaveUsesItsOwnTemporary) {
    std::vector<std::string> names;
    eng::atomicfile::testing::setHook([&](Step step, std::size_t) {
        if (step == Step::Sync) {
            names.push_back(eng::atomicfile::leftovers(profile()).front());
        }
        return 0L;
    });
    LevelManager* lm = LevelManager::getInstance();
    lm->addCoin(1);
    lm->addCoin(1);
    ASSERT_EQ(names.size(), 3u); // the fresh profile, then two coin saves
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
}

// An impossible playable level is rebuilt from the stars and scores, not raised to
// the last level; the last level played stays within the playable ones.
TEST_F(ProfileRecoveryTest, PlayableLevelIsRebuiltFromTheRecord) {
    struct Case {
        const char* rule;
        int playableId;
        int lastPlay;
        int lastWon;    // stars on levels 0..lastWon (-1: none)
        int lastScored; // a score without stars on this level (-1: none)
        int expectedPlayable;
        int expectedLast;
    };
    const Case cases[] = {
        {"the level after the last one won", 250, 3, 11, -1, 12, 3},
        {"a level played but not won", -5, 3, 4, 8, 8, 3},
        {"nothing played", 1000000, 0, -1, -1, 0, 0},
        {"the last level won is the last level", 100, 99, 99, -1, 99, 99},
        {"last played beyond the playable level", 6, 40, 5, -1, 6, 6},
        {"last played negative", 6, -2, 5, -1, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        strSaveData s;
        for (int i = 0; i <= c.lastWon; ++i) {
            s.star[i] = 2;
            s.highScore[i] = 100;
        }
        if (c.lastScored >= 0) {
            s.highScore[c.lastScored] = 50;
        }
        savefile::Bytes b = savefile::encode(s);
        std::vector<std::uint8_t> bytes(b.begin(), b.end());
        gametest::putInt(bytes, 12, c.playableId);
        gametest::putInt(bytes, 8, c.lastPlay);
        savefile::Decoded d = savefile::decode(bytes.data(), bytes.size());
        EXPECT_FALSE(d.clean());
        EXPECT_EQ(d.value.playableId, c.expectedPlayable);
        EXPECT_EQ(d.value.lastPlay, c.expectedLast);
    }
}

// A profile cut short beside a whole kept original: the original's progress is
// played, for every length, never a fresh profile; the cut file is kept too.
TEST_F(ProfileRecoveryTest, AShortProfileBesideAKeptOriginalKeepsTheOriginal) {
    strSaveData kept = strSaveData::fresh();
    kept.isFresh = false;
    kept.currCoin = 123456;
    kept.playableId = 20;
    kept.lastPlay = 20;
    for (int i = 0; i < 20; ++i) {
        kept.star[i] = 3;
        kept.highScore[i] = 9000;
    }
    const savefile::Bytes original = savefile::encode(kept);
    for (std::size_t length : {0, 1, 3, 7, 8, 15, 16, 300, 819}) {
        SCOPED_TRACE(length);
        // The short file is the start of an older, smaller record.
        strSaveData older = kept;
        older.currCoin = 500;
        older.playableId = 2;
        older.lastPlay = 2;
        const savefile::Bytes olderBytes = savefile::encode(older);
        startWith({});
        writeBytes(profile(),
                   std::vector<std::uint8_t>(olderBytes.begin(), olderBytes.begin() + length));
        writeBytes(profile() + ".bad", {original.begin(), original.end()});
        const strSaveData s = relaunch();
        EXPECT_EQ(s.playableId, 20);
        EXPECT_EQ(s.star[19], 3);
        EXPECT_EQ(s.highScore[19], 9000);
        EXPECT_EQ(s.currCoin, length >= 8 ? 500 : 123456); // a whole balance is the newer
        EXPECT_EQ(readBytes(profile() + ".bad"),
                  std::vector<std::uint8_t>(original.begin(), original.end()));
        EXPECT_EQ(relaunch(), s) << "what was played with was saved";
    }
}

} // namespace
