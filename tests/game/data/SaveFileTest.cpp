#include "data/SaveFile.h"
#include "data/LevelManager.h"
#include "game/GameFixture.h"

#include "engine/services/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gametest::getInt;
using gametest::putInt;
using gametest::readBytes;
using gametest::writeBytes;

class SaveFileTest : public gametest::GameFixture {
protected:
    // Makes the following saves fail after `bytes` bytes, as a full disk does.
    static void failWritesAfter(std::size_t bytes) {
        eng::atomicfile::testing::setHook([bytes](eng::atomicfile::Step step, std::size_t done) {
            if (step != eng::atomicfile::Step::Write) {
                return 0L;
            }
            return done < bytes ? static_cast<long>(bytes - done) : -1L;
        });
    }
    // Makes the next keepAside fail, as a file system that can neither link nor move would.
    static void failKeepingAside() {
        eng::atomicfile::testing::setHook([](eng::atomicfile::Step step, std::size_t) {
            return step == eng::atomicfile::Step::KeepAside ? -1L : 0L;
        });
    }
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
    EXPECT_EQ(loaded.decoded.value, s);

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
    failWritesAfter(100);
    lm->addCoin(500);
    EXPECT_EQ(lm->getSaveData().currCoin, s.currCoin + 500); // memory stays authoritative
    EXPECT_EQ(readBytes(profile()), before);
    EXPECT_TRUE(eng::atomicfile::leftovers(profile()).empty());
    EXPECT_TRUE(eng::logcapture::contains("progress not saved"));

    eng::atomicfile::testing::setHook(nullptr);
    lm->addCoin(1);
    auto after = readBytes(profile());
    ASSERT_EQ(after.size(), 820u);
    EXPECT_EQ(getInt(after, 4), s.currCoin + 501);
    EXPECT_TRUE(eng::atomicfile::leftovers(profile()).empty());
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
    EXPECT_EQ(savefile::load(profile()).decoded.value, s);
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
    EXPECT_EQ(again.decoded.value, s);
    // Every reader stays in range with the repaired values.
    EXPECT_EQ(LevelManager::getInstance()->getTotalStar(), [&] {
        int t = 0;
        for (int i = 0; i < 99; ++i) {
            t += s.star[i];
        }
        return t;
    }());
}

// Boosters bought and never taken into a level live in what older versions wrote as
// padding (and skip when reading): every other byte is where it always was.
TEST_F(SaveFileTest, BoostersBoughtAreKeptInTheFormerPadding) {
    strSaveData s = sample();
    s.boostersBought = 0b0101;
    s.boostersPaid = 400;
    savefile::Bytes b = savefile::encode(s);
    EXPECT_EQ(b[1], 0b0101);
    EXPECT_EQ(b[2] | (b[3] << 8), 400);
    savefile::Bytes plain = savefile::encode(sample());
    EXPECT_TRUE(std::equal(b.begin() + 4, b.end(), plain.begin() + 4));
    savefile::Decoded d = savefile::decode(b.data(), b.size());
    EXPECT_TRUE(d.clean());
    EXPECT_EQ(d.value, s);

    // A slot that does not exist, or coins without a booster, is damage: nothing is owed.
    const std::vector<std::array<std::uint8_t, 3>> damaged = {{0x10, 0, 0}, {0, 0x90, 0x01}};
    for (const auto& bytes : damaged) {
        savefile::Bytes bad = plain;
        std::copy(bytes.begin(), bytes.end(), bad.begin() + 1);
        savefile::Decoded r = savefile::decode(bad.data(), bad.size());
        EXPECT_FALSE(r.clean());
        EXPECT_EQ(r.value.boostersBought, 0);
        EXPECT_EQ(r.value.boostersPaid, 0);
    }
}

// A launch that finds boosters bought and never taken into a level pays them back,
// says so, and saves the refund with its end, so the next launch pays nothing more.
TEST_F(SaveFileTest, ALaunchPaysBackBoostersNeverTakenIntoALevelOnce) {
    strSaveData s = sample();
    s.currCoin = 600;
    s.boostersBought = 0b0011;
    s.boostersPaid = 400;
    ASSERT_TRUE(savefile::save(profile(), s));
    EXPECT_EQ(LevelManager::getInstance()->getSaveData().currCoin, 1000);
    EXPECT_TRUE(eng::logcapture::contains("400 coins paid back"));
    const strSaveData stored = savefile::load(profile()).decoded.value;
    EXPECT_EQ(stored.currCoin, 1000);
    EXPECT_EQ(stored.boostersBought, 0);
    EXPECT_EQ(stored.boostersPaid, 0);

    eng::lifecycle::resetAll();
    eng::logcapture::clear();
    useDataDir();
    EXPECT_EQ(LevelManager::getInstance()->getSaveData().currCoin, 1000);
    EXPECT_FALSE(eng::logcapture::contains("paid back"));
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

// A profile that is there but cannot be read may still hold everything the player
// has: it is never written over, and the game says so once.
TEST_F(SaveFileTest, UnreadableProfileIsNeverWrittenOver) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"a link to itself", [](const std::string& p) { fs::create_symlink("userdata.dat", p); }},
        {"a folder", [](const std::string& p) { fs::create_directories(fs::path(p) / "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::lifecycle::resetAll();
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        useDataDir();
        eng::logcapture::clear();
        c.make(profile());
        const auto before = fs::symlink_status(profile()).type();

        LevelManager* lm = LevelManager::getInstance();
        EXPECT_EQ(lm->getSaveData(), strSaveData::fresh());
        lm->addCoin(5);
        lm->playLevel(0);
        lm->saveScore(true, false);
        EXPECT_EQ(fs::symlink_status(profile()).type(), before);
        EXPECT_FALSE(fs::exists(bad()));
        EXPECT_TRUE(eng::atomicfile::leftovers(profile()).empty());
        std::size_t said = 0;
        for (const std::string& line : eng::logcapture::lines()) {
            said += line.find("cannot be read; playing on in memory") != std::string::npos;
            EXPECT_EQ(line.find("kept as"), std::string::npos) << line;
        }
        EXPECT_EQ(said, 1u);
        EXPECT_EQ(lm->getSaveData().currCoin, 1005);
    }
}

// Once the profile can be read again, the next save point adds the session's progress
// to it: nothing it held and nothing won meanwhile is lost.
TEST_F(SaveFileTest, ProfileReadableAgainGetsTheSessionAddedToIt) {
    fs::create_symlink("userdata.dat", profile());
    LevelManager* lm = LevelManager::getInstance();
    lm->addCoin(-200); // spent 200 in the session
    lm->activeItem(1);
    lm->playLevel(0);
    lm->countUpScore(123456);
    lm->saveScore(false, false);

    fs::remove(profile());
    ASSERT_TRUE(savefile::save(profile(), sample()));
    eng::logcapture::clear();
    lm->addCoin(1);
    EXPECT_TRUE(eng::logcapture::contains("can be read again"));
    strSaveData now = savefile::load(profile()).decoded.value;
    EXPECT_EQ(now, lm->getSaveData());
    EXPECT_EQ(now.currCoin, sample().currCoin - 200 + 1);
    EXPECT_EQ(now.playableId, sample().playableId);
    EXPECT_EQ(now.highScore[0], 123456);
    EXPECT_EQ(now.star[0], 3);
    EXPECT_EQ(now.highScore[5], sample().highScore[5]);
    EXPECT_TRUE(now.itemState[0]);
    EXPECT_TRUE(now.itemState[1]);
}

TEST_F(SaveFileTest, DamagedProfileThatCannotBeKeptAsideIsNotWrittenOver) {
    savefile::Bytes b = savefile::encode(sample());
    std::vector<std::uint8_t> bytes(b.begin(), b.begin() + 300);
    writeBytes(profile(), bytes);
    failKeepingAside();
    LevelManager* lm = LevelManager::getInstance();
    EXPECT_EQ(lm->getSaveData().currCoin, sample().currCoin);
    lm->addCoin(5);
    lm->activeItem(1);
    lm->playLevel(0);
    lm->saveScore(true, false);
    EXPECT_EQ(readBytes(profile()), bytes);
    EXPECT_TRUE(eng::atomicfile::leftovers(profile()).empty());
    EXPECT_TRUE(eng::logcapture::contains("could not be kept aside"));
    EXPECT_TRUE(eng::logcapture::contains("progress not saved"));

    // The way is clear again: the damaged file is kept aside and progress is saved.
    eng::atomicfile::testing::setHook(nullptr);
    lm->addCoin(1);
    EXPECT_EQ(readBytes(bad()), bytes);
    EXPECT_EQ(savefile::load(profile()).decoded.value, lm->getSaveData());
    EXPECT_TRUE(lm->getSaveData().itemState[1]);
}

} // namespace
