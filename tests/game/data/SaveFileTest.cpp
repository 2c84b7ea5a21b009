#include "data/SaveFile.h"
#include "data/LevelManager.h"
#include "game/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using gametest::getInt;
using gametest::putInt;
using gametest::readBytes;
using gametest::writeBytes;

class SaveFileTest : public gametest::GameFixture {
protected:
    std::string profile() const { return file("userdata.dat"); }
    std::string bad() const { return file("userdata.dat.bad"); }

    // A full profile with a distinct value in every field.
    static strSaveData sample() {
        strSaveData s;
        s.isFresh = false;
        s.currCoin = 123456;
        s.lastPlay = 41;
        s.playableId = 57;
        for (int i = 0; i < kMaxLevels; ++i) {
            s.highScore[i] = 1000 * i + 7;
            s.star[i] = i % 4;
        }
        s.itemState[0] = true;
        s.itemState[2] = true;
        return s;
    }
};

TEST_F(SaveFileTest, FirstLaunchCreatesAFreshProfile) {
    ASSERT_FALSE(fs::exists(profile()));
    LevelManager::getInstance();
    auto bytes = readBytes(profile());
    ASSERT_EQ(bytes.size(), 820u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(getInt(bytes, 4), 1000);
    EXPECT_EQ(bytes[4], 0xe8);
    EXPECT_EQ(bytes[5], 0x03);
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (i < 4 || i > 7) {
            ASSERT_EQ(bytes[i], 0) << "byte " << i;
        }
    }
    EXPECT_EQ(LevelManager::getInstance()->getSaveData(), strSaveData::fresh());
    EXPECT_FALSE(fs::exists(bad()));
}

TEST_F(SaveFileTest, LayoutIsLittleEndianAtFixedOffsets) {
    strSaveData s = sample();
    s.currCoin = -2; // encoding is raw; the range check is on reading
    savefile::Bytes b = savefile::encode(s);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1] | b[2] | b[3], 0);
    EXPECT_EQ(b[4], 0xfe);
    EXPECT_EQ(b[7], 0xff);
    EXPECT_EQ(b[8], 41);
    EXPECT_EQ(b[12], 57);
    EXPECT_EQ(b[16], 7);
    EXPECT_EQ(b[16 + 4 * 99], (99 * 1000 + 7) & 0xff);
    EXPECT_EQ(b[416 + 4 * 3], 3);
    EXPECT_EQ(b[816], 1);
    EXPECT_EQ(b[817], 0);
    EXPECT_EQ(b[818], 1);
    EXPECT_EQ(b[819], 0);
}

TEST_F(SaveFileTest, RoundTripRestoresEveryField) {
    strSaveData s = sample();
    ASSERT_TRUE(savefile::save(profile(), s));
    EXPECT_EQ(fs::file_size(profile()), 820u);
    savefile::Loaded loaded = savefile::load(profile());
    EXPECT_EQ(loaded.status, savefile::LoadStatus::Ok);
    EXPECT_EQ(loaded.decoded.record, s);

    // Through the game: progress made in one run is there in the next.
    LevelManager* lm = LevelManager::getInstance();
    EXPECT_EQ(lm->getSaveData(), s);
    lm->addCoin(10);
    lm->activeItem(3);
    eng::lifecycle::resetAll();
    useDataDir();
    strSaveData expected = s;
    expected.currCoin += 10;
    expected.itemState[3] = true;
    EXPECT_EQ(LevelManager::getInstance()->getSaveData(), expected);
    EXPECT_FALSE(fs::exists(bad()));
}

// The profile is written beside itself and renamed over: a save that fails half-way
// (a full disk, a crash) leaves the previous profile whole.
TEST_F(SaveFileTest, FailedSaveLeavesThePreviousProfile) {
    strSaveData s = sample();
    ASSERT_TRUE(savefile::save(profile(), s));
    auto before = readBytes(profile());

    LevelManager* lm = LevelManager::getInstance();
    savefile::testing::failWritesAfter(100);
    lm->addCoin(500);
    EXPECT_EQ(lm->getSaveData().currCoin, s.currCoin + 500); // memory stays authoritative
    EXPECT_EQ(readBytes(profile()), before);
    EXPECT_FALSE(fs::exists(profile() + ".tmp"));
    EXPECT_TRUE(eng::logcapture::contains("saving the profile failed"));

    savefile::testing::failWritesAfter(-1);
    lm->addCoin(1);
    auto after = readBytes(profile());
    ASSERT_EQ(after.size(), 820u);
    EXPECT_EQ(getInt(after, 4), s.currCoin + 501);
    EXPECT_FALSE(fs::exists(profile() + ".tmp"));
}

TEST_F(SaveFileTest, UnwritableDirectoryIsLoggedNotFatal) {
    // The writable directory lies under a plain file, so nothing can be written there.
    dir.write("blocker", "x");
    eng::FileUtils::getInstance()->setWritablePath((dir.path() / "blocker" / "dir").string());
    LevelManager* lm = LevelManager::getInstance();
    EXPECT_EQ(lm->getSaveData(), strSaveData::fresh());
    EXPECT_TRUE(eng::logcapture::contains("cannot write"));
}

// A short file is a profile cut off while being written: the complete fields before
// the cut are kept, the rest are fresh, and the damaged file stays beside the new one.
TEST_F(SaveFileTest, ShortFileKeepsWhatItHolds) {
    savefile::Bytes b = savefile::encode(sample());
    std::vector<std::uint8_t> bytes(b.begin(), b.end());
    bytes.resize(26); // header, coins, indexes, two and a half best scores
    writeBytes(profile(), bytes);

    strSaveData s = LevelManager::getInstance()->getSaveData();
    EXPECT_FALSE(s.isFresh);
    EXPECT_EQ(s.currCoin, 123456);
    EXPECT_EQ(s.lastPlay, 41);
    EXPECT_EQ(s.playableId, 57);
    EXPECT_EQ(s.highScore[0], 7);
    EXPECT_EQ(s.highScore[1], 1007);
    EXPECT_EQ(s.highScore[2], 0); // cut off
    EXPECT_EQ(s.star[1], 0);
    EXPECT_FALSE(s.itemState[0]);

    EXPECT_EQ(readBytes(bad()), bytes);
    EXPECT_EQ(fs::file_size(profile()), 820u);
    EXPECT_EQ(savefile::load(profile()).decoded.record, s);
    EXPECT_TRUE(eng::logcapture::contains("size 26 bytes instead of 820"));
}

TEST_F(SaveFileTest, EmptyFileGivesAFreshProfile) {
    writeBytes(profile(), {});
    EXPECT_EQ(LevelManager::getInstance()->getSaveData(), strSaveData::fresh());
    EXPECT_TRUE(fs::exists(bad()));
    EXPECT_EQ(fs::file_size(bad()), 0u);
    EXPECT_EQ(fs::file_size(profile()), 820u);
}

TEST_F(SaveFileTest, LongFileKeepsItsRecord) {
    savefile::Bytes b = savefile::encode(sample());
    std::vector<std::uint8_t> bytes(b.begin(), b.end());
    bytes.resize(900, 0xab);
    writeBytes(profile(), bytes);
    EXPECT_EQ(LevelManager::getInstance()->getSaveData(), sample());
    EXPECT_EQ(readBytes(bad()), bytes);
    EXPECT_EQ(fs::file_size(profile()), 820u);
    EXPECT_TRUE(eng::logcapture::contains("size 900 bytes instead of 820"));
}

TEST_F(SaveFileTest, OutOfRangeValuesAreBroughtIntoRange) {
    savefile::Bytes b = savefile::encode(sample());
    std::vector<std::uint8_t> bytes(b.begin(), b.end());
    putInt(bytes, 4, -50);          // coins
    putInt(bytes, 8, -3);           // lastPlay
    putInt(bytes, 12, 250);         // playableId
    putInt(bytes, 16 + 4 * 5, -9);  // highScore[5]
    putInt(bytes, 416 + 4 * 2, 7);  // star[2]
    putInt(bytes, 416 + 4 * 9, -1); // star[9]
    bytes[817] = 5;                 // itemState[1]
    writeBytes(profile(), bytes);

    strSaveData s = LevelManager::getInstance()->getSaveData();
    EXPECT_EQ(s.currCoin, 1000);
    EXPECT_EQ(s.lastPlay, 0);
    EXPECT_EQ(s.playableId, 99);
    EXPECT_EQ(s.highScore[5], 0);
    EXPECT_EQ(s.highScore[6], 6007);
    EXPECT_EQ(s.star[2], 3);
    EXPECT_EQ(s.star[9], 0);
    EXPECT_EQ(s.star[3], 3);
    EXPECT_TRUE(s.itemState[1]);
    EXPECT_EQ(readBytes(bad()), bytes);
    EXPECT_TRUE(eng::logcapture::contains("coins -50 out of range"));
    EXPECT_TRUE(eng::logcapture::contains("star[2] 7 out of range"));
    EXPECT_TRUE(eng::logcapture::contains("damaged profile kept as"));

    // The repaired profile is what is on disk now, and reads back clean.
    savefile::Loaded again = savefile::load(profile());
    EXPECT_EQ(again.status, savefile::LoadStatus::Ok);
    EXPECT_EQ(again.decoded.record, s);
    // Every reader stays in range with the repaired values.
    EXPECT_EQ(LevelManager::getInstance()->getTotalStar(), [&] {
        int t = 0;
        for (int i = 0; i < 99; ++i) {
            t += s.star[i];
        }
        return t;
    }());
}

TEST_F(SaveFileTest, GoodFileIsReadAsItStands) {
    ASSERT_TRUE(savefile::save(profile(), sample()));
    auto before = readBytes(profile());
    EXPECT_EQ(LevelManager::getInstance()->getSaveData(), sample());
    EXPECT_EQ(readBytes(profile()), before);
    EXPECT_FALSE(fs::exists(bad()));
}

} // namespace

namespace {

TEST_F(SaveFileTest, UnreadableProfileIsMovedAsideBeforeAFreshOneIsWritten) {
    // A link to itself cannot be opened: the file is there, its content is not.
    fs::create_symlink("userdata.dat", profile());
    EXPECT_EQ(LevelManager::getInstance()->getSaveData(), strSaveData::fresh());
    EXPECT_TRUE(fs::is_symlink(bad()));
    EXPECT_EQ(fs::read_symlink(bad()), "userdata.dat");
    EXPECT_EQ(fs::file_size(profile()), 820u);
    EXPECT_TRUE(eng::logcapture::contains("Too many levels of symbolic links"));
}

TEST_F(SaveFileTest, DamagedProfileThatCannotBeMovedAsideIsNotWrittenOver) {
    savefile::Bytes b = savefile::encode(sample());
    std::vector<std::uint8_t> bytes(b.begin(), b.begin() + 300);
    writeBytes(profile(), bytes);
    fs::create_directories(fs::path(bad()) / "taken");
    EXPECT_EQ(LevelManager::getInstance()->getSaveData().currCoin, sample().currCoin);
    EXPECT_EQ(readBytes(profile()), bytes);
    EXPECT_TRUE(eng::logcapture::contains("could not be kept"));
}

} // namespace

namespace {

// A damaged profile that could not be moved aside at start-up is not written over at
// the later save points either; once it can be moved aside, saving goes on.
TEST_F(SaveFileTest, DamagedProfileInPlaceIsNotWrittenOverLater) {
    struct Case {
        const char* name;
        bool unreadable; // a profile that cannot be opened, else a short one
    };
    for (Case c : {Case{"unreadable", true}, Case{"short", false}}) {
        eng::lifecycle::resetAll();
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        useDataDir();
        eng::logcapture::clear();
        std::vector<std::uint8_t> bytes;
        if (c.unreadable) {
            fs::create_symlink("userdata.dat", profile()); // cannot be opened
        } else {
            savefile::Bytes b = savefile::encode(sample());
            bytes.assign(b.begin(), b.begin() + 300);
            writeBytes(profile(), bytes);
        }
        fs::create_directories(fs::path(bad()) / "taken");
        auto unchanged = [&] {
            return c.unreadable ? fs::is_symlink(profile()) : readBytes(profile()) == bytes;
        };

        LevelManager* lm = LevelManager::getInstance();
        lm->addCoin(5);
        lm->activeItem(1);
        lm->playLevel(0);
        lm->saveScore(true, false);
        EXPECT_TRUE(unchanged()) << c.name;
        EXPECT_FALSE(fs::exists(profile() + ".tmp")) << c.name;
        EXPECT_TRUE(eng::logcapture::contains("not saved")) << c.name;

        // The way is clear again: the damaged file goes aside and progress is saved.
        fs::remove_all(bad());
        lm->addCoin(1);
        EXPECT_EQ(c.unreadable ? fs::is_symlink(bad()) : readBytes(bad()) == bytes, true) << c.name;
        EXPECT_EQ(savefile::load(profile()).decoded.record, lm->getSaveData()) << c.name;
        EXPECT_TRUE(lm->getSaveData().itemState[1]) << c.name;
    }
}

} // namespace
