/*
 * Checks a small store of booleans and integers that is kept as a property list in the writable
 * directory and saved on each set that changes something. Most tests set values, call restart() to
 * drop the engine's state while keeping the folder, and read the values back, so what they see has
 * come from disk. Others put a damaged, foreign or unreadable store in place first. The log is
 * part of what is checked: a fresh or bad store gives one line, a good one none.
 */
#include "engine/services/UserDefault.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::FileUtils;
using eng::UserDefault;
using testsupport::TempDir;

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void TearDown() override { eng::lifecycle::resetAll(); }
    // A fresh engine pointed at the same writable directory, as a relaunch would be.
    void restart() {
        // The order matters: the reset comes first so that the path is set on the engine the test
        // will use, and the log is cleared last so that tests count only lines made after the
        // restart.
        eng::lifecycle::resetAll();
        FileUtils::getInstance()->setWritablePath(dir.str());
        eng::logcapture::clear();
    }
    UserDefault* ud() { return UserDefault::getInstance(); }
    std::string storePath() const { return dir.str() + "/" + UserDefault::kFileName; }

    // The one piece of fixture state that restart() leaves alone, which is what lets a test carry
    // a store across it.
    TempDir dir;
};

TEST_F(UserDefaultTest, AbsentKeysGiveTheDefaults) {
    EXPECT_FALSE(ud()->getBoolForKey("ismusic"));
    EXPECT_TRUE(ud()->getBoolForKey("ismusic", true));
    EXPECT_EQ(ud()->getIntegerForKey("replaylevel"), 0);
    EXPECT_EQ(ud()->getIntegerForKey("replaylevel", -1), -1);
    // A fresh profile has no store: one line says so, nothing is written by reads.
    EXPECT_EQ(eng::logcapture::lines().size(), 1u);
    EXPECT_FALSE(fs::exists(storePath()));
}

TEST_F(UserDefaultTest, ValuesSurviveARelaunch) {
    ud()->setBoolForKey("ismusic", true);
    ud()->setBoolForKey("iseffect", false);
    ud()->setIntegerForKey("replaylevel", 7);
    // Replaces the 7 just stored; the later read must find the last value.
    ud()->setIntegerForKey("replaylevel", -1);
    ud()->setIntegerForKey("big", 2147483647);
    // Written on every set: no flush before the "kill".
    restart();
    // Each default in these reads differs from the stored value, so a key lost on the way would
    // show up as a wrong answer.
    EXPECT_TRUE(ud()->getBoolForKey("ismusic"));
    EXPECT_FALSE(ud()->getBoolForKey("iseffect", true));
    EXPECT_EQ(ud()->getIntegerForKey("replaylevel", 5), -1);
    EXPECT_EQ(ud()->getIntegerForKey("big"), 2147483647);
    EXPECT_TRUE(eng::logcapture::lines().empty());
    // Only the store itself is in the folder: no temporary file is left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{UserDefault::kFileName}));
}

TEST_F(UserDefaultTest, SettingTheValueAKeyHoldsWritesNothing) {
    ud()->setBoolForKey("ismusic", true);
    ud()->setIntegerForKey("replaylevel", 7);
    restart(); // as a launch that sets what the store already says
    EXPECT_TRUE(ud()->getBoolForKey("ismusic")); // the store is loaded
    // Each case starts without the file: any write brings it back.
    struct Case {
        const char* name;
        bool writes;
        void (*set)(UserDefault*);
    };
    // The cases share one instance and run in order. The third turns "ismusic" from a boolean into
    // the integer 1, which shows that a change of type alone counts as a change.
    for (const Case& c : {
             Case{"the same boolean", false,
                  [](UserDefault* u) { u->setBoolForKey("ismusic", true); }},
             Case{"the same integer", false,
                  [](UserDefault* u) { u->setIntegerForKey("replaylevel", 7); }},
             Case{"an integer where a boolean was", true,
                  [](UserDefault* u) { u->setIntegerForKey("ismusic", 1); }},
             Case{"a new key", true, [](UserDefault* u) { u->setBoolForKey("iseffect", false); }},
         }) {
        fs::remove(storePath());
        c.set(ud());
        // A set that changes nothing must leave the file missing.
        EXPECT_EQ(fs::exists(storePath()), c.writes) << c.name;
    }
    restart();
    EXPECT_EQ(ud()->getIntegerForKey("ismusic"), 1);
    EXPECT_FALSE(ud()->getBoolForKey("iseffect", true));
    // The last two cases wrote the file without setting this key, so finding 7 shows that each
    // write puts out the whole store, not just the changed entry.
    EXPECT_EQ(ud()->getIntegerForKey("replaylevel"), 7);
}

TEST_F(UserDefaultTest, StoreIsAPropertyListOfBooleansAndIntegers) {
    ud()->setBoolForKey("hintshuffle", true);
    ud()->setIntegerForKey("replaylevel", 3);
    // Reads the file through FileUtils instead of UserDefault, so the stored types are checked
    // too: the boolean must not have become an integer.
    eng::ValueMap m = FileUtils::getInstance()->getValueMapFromFile(storePath());
    EXPECT_EQ(m,
              (eng::ValueMap{{"hintshuffle", eng::Value(true)}, {"replaylevel", eng::Value(3)}}));
}

TEST_F(UserDefaultTest, BadStoreIsKeptAsideAndTheStoreStartsEmpty) {
    // In turn: a document cut off early, an empty file, bytes that are not XML, and a well-formed
    // property list whose top value is an array instead of a dictionary.
    const std::vector<std::string> contents = {
        "<?xml version=\"1.0\"?><plist><dict><key>ismusic</key><true/>",
        "",
        "\x01\x02 not xml",
        "<?xml version=\"1.0\"?><plist><array><true/></array></plist>",
    };
    for (const std::string& bad : contents) {
        SCOPED_TRACE(bad);
        // The bad file must be in place before the restart, so that the new instance meets it on
        // its first access.
        dir.write(UserDefault::kFileName, bad);
        restart();
        EXPECT_TRUE(ud()->getBoolForKey("ismusic", true));
        EXPECT_EQ(ud()->getIntegerForKey("replaylevel", -1), -1);
        // Two reads but one line: the bad store is reported once, not on each access.
        ASSERT_EQ(eng::logcapture::lines().size(), 1u);
        EXPECT_NE(eng::logcapture::lines()[0].find(UserDefault::kFileName), std::string::npos);
        // The copy set aside must hold the same bytes as the bad file.
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(storePath() + ".bad"), bad);
        // The next set writes a good store again.
        ud()->setIntegerForKey("replaylevel", 4);
        restart();
        EXPECT_EQ(ud()->getIntegerForKey("replaylevel"), 4);
        EXPECT_TRUE(eng::logcapture::lines().empty());
        // Both files go, so the next case cannot pass on a copy left by this one.
        fs::remove(storePath());
        fs::remove(storePath() + ".bad");
    }
}

TEST_F(UserDefaultTest, OutOfRangeAndForeignValuesAreReadSafely) {
    dir.write(UserDefault::kFileName, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>huge</key><integer>99999999999</integer>
  <key>tiny</key><integer>-99999999999</integer>
  <key>text</key><string>hello</string>
  <key>flagAsInt</key><integer>1</integer>
</dict></plist>)");
    restart();
    // Integers beyond 32 bits are clamped to the nearest end: 99999999999 reads as 2147483647 and
    // -99999999999 as -2147483648.
    EXPECT_EQ(ud()->getIntegerForKey("huge"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int, so the minimum cannot be
    // spelled as one negated int literal.
    EXPECT_EQ(ud()->getIntegerForKey("tiny"), -2147483647 - 1);
    // A string is not converted to a number; the caller's default comes back.
    EXPECT_EQ(ud()->getIntegerForKey("text", 9), 9);
    EXPECT_TRUE(ud()->getBoolForKey("flagAsInt"));
}

TEST_F(UserDefaultTest, UnwritableDirectoryKeepsValuesForTheSession) {
    std::string blocker = dir.write("blocker", "x");
    // The parent of this path is a plain file, so no directory can be made there and saving has to
    // fail.
    FileUtils::getInstance()->setWritablePath(blocker + "/data");
    ud()->setBoolForKey("ismusic", true);
    EXPECT_TRUE(ud()->getBoolForKey("ismusic"));
    // The value can be read back from memory, yet flush still reports that it is not on disk.
    EXPECT_FALSE(ud()->flush());
}

TEST_F(UserDefaultTest, FollowsTheWritableDirectory) {
    ud()->setIntegerForKey("replaylevel", 2);
    TempDir other;
    FileUtils::getInstance()->setWritablePath(other.str());
    // Changing the directory switches stores without a restart: the 2 saved in the first folder
    // must not show through in the second.
    EXPECT_EQ(ud()->getIntegerForKey("replaylevel", -1), -1);
    ud()->setIntegerForKey("replaylevel", 9);
    FileUtils::getInstance()->setWritablePath(dir.str());
    // The 9 went to the other folder only, so the first store still holds its 2.
    EXPECT_EQ(ud()->getIntegerForKey("replaylevel", -1), 2);
    EXPECT_TRUE(ud()->flush());
}

// A store that is there but cannot be read is never written over or moved, like the
// profile; once it can be read, the session's switches are added to what it holds.
TEST_F(UserDefaultTest, AnUnreadableStoreIsNeverWrittenOver) {
    fs::create_directory(storePath()); // a folder cannot be read as a file
    ud()->setBoolForKey("ismusic", true);
    EXPECT_TRUE(ud()->getBoolForKey("ismusic"));
    EXPECT_TRUE(eng::logcapture::contains("cannot be read"));
    EXPECT_TRUE(fs::is_directory(storePath()));
    // Unlike a store that can be read but not parsed, this one is not moved aside.
    EXPECT_FALSE(fs::exists(storePath() + ".bad"));

    fs::remove(storePath());
    // With the folder out of the way this set can write, and it must save "ismusic" as well, which
    // until now was held only in memory. The restart below proves that both reached the disk.
    ud()->setIntegerForKey("replaylevel", 4);
    restart();
    EXPECT_TRUE(ud()->getBoolForKey("ismusic"));
    EXPECT_EQ(ud()->getIntegerForKey("replaylevel"), 4);
}

} // namespace
