// Damaged and hostile files, as an unlucky player's phone or a curious user would
// make them: every loader says what was wrong and goes on with its fallback; none
// aborts, blocks, overflows its stack or reads outside the game's folders.

#include "data/LevelManager.h"
#include "game/GameFixture.h"
#include "platform/PlatformConfig.h"

#include "engine/armature/ArmatureData.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/render/TextureCache.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/FileUtils.h"
#include "engine/services/PropertyList.h"
#include "engine/services/UserDefault.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using gametest::readBytes;

std::string hostile(const std::string& name) {
    return testsupport::dataPath("hostile/" + name);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HostileFilesTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::logcapture::setEcho(false);
    }
    void TearDown() override {
        unsetenv("CARROWDEEN_PLATFORM_CONFIG");
        eng::logcapture::setEcho(true);
        GameFixture::TearDown();
    }
    std::string store() const { return file("UserDefault.xml"); }
    eng::UserDefault* ud() { return eng::UserDefault::getInstance(); }
    // The key-value store is read afresh, as at a new launch.
    void relaunchStore() {
        eng::lifecycle::resetAll();
        useDataDir();
        eng::logcapture::clear();
    }
};

// 1. A 52-byte binary property list with a UTF-16 NUL in a key: as the key-value
// store it is kept aside and replaced (the next launch is clean); as the level table
// or an atlas it is refused.
TEST_F(HostileFilesTest, BinaryPropertyListWithANulKeyIsRefusedEverywhere) {
    fs::copy_file(hostile("utf16-nul-key.plist"), store());
    relaunchStore();
    EXPECT_TRUE(ud()->getBoolForKey("ismusic", true));
    EXPECT_TRUE(eng::logcapture::contains("binary property list"));
    EXPECT_EQ(slurp(store() + ".bad"), slurp(hostile("utf16-nul-key.plist")));
    relaunchStore();
    ud()->setBoolForKey("ismusic", false);
    EXPECT_TRUE(eng::logcapture::lines().empty());
    relaunchStore();
    EXPECT_FALSE(ud()->getBoolForKey("ismusic", true));

    eng::logcapture::clear();
    eng::ValueMap table =
        eng::FileUtils::getInstance()->getValueMapFromFile(hostile("utf16-nul-key.plist"));
    LevelManager::getInstance()->loadMapsFrom(table);
    EXPECT_EQ(LevelManager::getInstance()->getMapCount(), 0);
    EXPECT_TRUE(eng::logcapture::contains("binary property list"));

    EXPECT_FALSE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        hostile("utf16-nul-key.plist")));
}

// 2. A folder where a file should be: no exception leaves the loader.
TEST_F(HostileFilesTest, AFolderWhereAFileShouldBeIsAFailureNotAnException) {
    // The store that cannot be read is never written over (like the profile): the
    // switch lives in memory, the folder stays as it was.
    fs::create_directories(fs::path(store()) / "inside");
    relaunchStore();
    EXPECT_TRUE(ud()->getBoolForKey("ismusic", true));
    ud()->setBoolForKey("ismusic", false);
    EXPECT_FALSE(ud()->getBoolForKey("ismusic", true));
    relaunchStore();
    EXPECT_TRUE(fs::is_directory(fs::path(store()) / "inside"));
    EXPECT_TRUE(ud()->getBoolForKey("ismusic", true));

    fs::create_directories(dir.path() / "config.json");
    setenv("CARROWDEEN_PLATFORM_CONFIG", file("config.json").c_str(), 1);
    eng::lifecycle::resetAll();
    eng::logcapture::clear();
    EXPECT_EQ(platform::PlatformConfig::get().bannerAdUnit,
              platform::PlatformConfig::defaults().bannerAdUnit);
    EXPECT_TRUE(eng::logcapture::contains("a folder, not a file"));
}

// 3. Property lists nested hundreds of thousands deep are refused while being read.
TEST_F(HostileFilesTest, DeeplyNestedPropertyListsAreRefusedWhileReading) {
    std::string xml = "<plist>";
    for (int i = 0; i < 200000; ++i) {
        xml += "<array>";
    }
    for (int i = 0; i < 200000; ++i) {
        xml += "</array>";
    }
    xml += "</plist>";
    std::string binary = "bplist00";
    binary.append(100000 * 9, '\xa1'); // arrays of one, each holding the next
    for (const std::string* bytes : {&xml, &binary}) {
        const eng::Parsed<eng::Value> parsed = eng::plist::parse(*bytes);
        EXPECT_FALSE(parsed.usable());
        EXPECT_TRUE(parsed.value.isNull());
        EXPECT_FALSE(parsed.problems.empty());
    }
    dir.write("deep.plist", xml);
    eng::logcapture::clear();
    EXPECT_TRUE(eng::FileUtils::getInstance()->getValueMapFromFile(file("deep.plist")).empty());
    EXPECT_TRUE(eng::logcapture::contains("nested too deeply"));
}

// 4. A particle file asking for ten thousand particles the size of a million units
// gets what a screen can show.
TEST_F(HostileFilesTest, HugeParticlesAreCappedOnLoad) {
    std::optional<eng::ParticleConfig> c = eng::loadParticleConfig(hostile("huge-particles.plist"));
    ASSERT_TRUE(c.has_value());
    EXPECT_LE(c->maxParticles, eng::kMaxParticlesPerSystem);
    EXPECT_LE(c->maxParticles, 2000);
    EXPECT_LE(c->startSize, eng::kMaxParticleSize);
    EXPECT_LE(c->endSize, eng::kMaxParticleSize);
    EXPECT_TRUE(eng::logcapture::contains("startParticleSize 1e+06 capped"));
}

// 5. Numbers beyond what their field can hold refuse the armature, saying which.
TEST_F(HostileFilesTest, ArmatureNumbersOutOfRangeAreRefused) {
    const std::string original = slurp(hostile("DogAnim-z1e20.ExportJson"));
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = original;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {original, "\"x\" is out of range"},
        {replaced("\"x\": 1e+39", "\"x\": 0"), "\"z\" is out of range"},
        {replaced("\"version\": 1", "\"version\": 1e20"), "unsupported version 1e+20"},
    };
    for (const Case& c : cases) {
        const eng::Parsed<eng::ArmatureData> parsed = eng::parseArmatureJson(c.text);
        EXPECT_FALSE(parsed.usable()) << c.error;
        EXPECT_NE(parsed.summary().find(c.error), std::string::npos) << parsed.summary();
    }
}

// 6. A link to an endless device, or a pipe where the profile should be, never stops
// the launch.
TEST_F(HostileFilesTest, DevicesAndPipesAreNotRead) {
    fs::create_symlink("/dev/zero", store());
    relaunchStore();
    EXPECT_TRUE(ud()->getBoolForKey("ismusic", true));
    EXPECT_TRUE(eng::logcapture::contains("not a regular file"));
    EXPECT_TRUE(fs::is_symlink(store() + ".bad"));

    ASSERT_EQ(::mkfifo(file("userdata.dat").c_str(), 0600), 0);
    EXPECT_EQ(LevelManager::getInstance()->getSaveData(), strSaveData::fresh());
    EXPECT_TRUE(fs::is_regular_file(file("userdata.dat")));
    EXPECT_EQ(fs::file_size(file("userdata.dat")), 820u);
    EXPECT_EQ(fs::status(file("userdata.dat.bad")).type(), fs::file_type::fifo);
}

// 7. An atlas naming a texture outside the resource folders does not open it.
TEST_F(HostileFilesTest, AtlasTextureOutsideTheResourceFoldersIsNotOpened) {
    fs::create_directories(dir.path() / "res" / "a" / "b");
    fs::create_directories(dir.path() / "outside");
    fs::copy_file(hostile("atlas-texture-traversal.plist"), dir.path() / "res/a/b/atlas.plist");
    fs::copy_file(testsupport::dataPath("sprite/sheet.png"), dir.path() / "outside/secret.png");
    eng::FileUtils::getInstance()->setResourceRoot(file("res"));
    EXPECT_FALSE(
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(file("res/a/b/atlas.plist")));
    EXPECT_TRUE(eng::logcapture::contains("outside the resource folders"));
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey(file("outside/secret.png")),
              nullptr);
}

// 8. A platform configuration with only misspelled keys is not reported as read.
TEST_F(HostileFilesTest, PlatformConfigWithUnknownKeysNamesThem) {
    EXPECT_FALSE(platform::PlatformConfig::loadFile(hostile("platform-typo.json")));
    EXPECT_TRUE(eng::logcapture::contains("unknown key \"ad\""));
    EXPECT_TRUE(eng::logcapture::contains("unknown key \"stor\""));
    EXPECT_TRUE(eng::logcapture::contains("holds no known key"));
    EXPECT_FALSE(eng::logcapture::contains("read from"));
    const std::string mixed =
        dir.write("mixed.json", R"({"ads": {"banner": "b-1", "baner": "x"}, "extra": 1})");
    EXPECT_TRUE(platform::PlatformConfig::loadFile(mixed));
    EXPECT_EQ(platform::PlatformConfig::get().bannerAdUnit, "b-1");
    EXPECT_TRUE(eng::logcapture::contains("unknown key \"ads.baner\""));
    EXPECT_TRUE(eng::logcapture::contains("unknown key \"extra\""));
}

// 9. Temporaries the key-value store's writes left behind after crashes are cleared.
TEST_F(HostileFilesTest, LeftoverStoreTemporariesAreRemoved) {
    ud()->setIntegerForKey("replaylevel", 2);
    dir.write("UserDefault.xml.tmp-a1b2c3", "<plist><dict>");
    dir.write("UserDefault.xml.tmp-zzzzzz", "");
    relaunchStore();
    EXPECT_EQ(ud()->getIntegerForKey("replaylevel"), 2);
    EXPECT_TRUE(eng::atomicfile::leftovers(store()).empty());
    EXPECT_FALSE(fs::exists(file("UserDefault.xml.tmp-a1b2c3")));
}

} // namespace
