/*
 * Checks how an effect file becomes a parsed configuration and how particle systems are made from
 * it. The path runs from a file name, through the search paths, to the parsed dictionary and then
 * to a texture looked up beside the file. A configuration parsed for a system is kept by the
 * engine and shared until the engine is reset, so the fixture resets before and after each test.
 * Bad input gives an empty result and a log line, and some tests count those lines.
 */
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/services/FileUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class ParticleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::lifecycle::resetAll();
        eng::logcapture::clear();
    }
    void TearDown() override { eng::lifecycle::resetAll(); }
};

TEST_F(ParticleLoaderTest, LoadsADesignerFileAndFindsItsTexture) {
    auto c = eng::loadParticleConfig(testsupport::dataPath("particles/sparks.plist"));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->maxParticles, 40);
    EXPECT_FLOAT_EQ(c->duration, 0.5f);
    EXPECT_EQ(c->mode, eng::EmitterMode::Gravity);
    EXPECT_EQ(c->gravity, (eng::Vec2{0.f, -300.f}));
    EXPECT_FLOAT_EQ(c->speed, 400.f);
    EXPECT_FLOAT_EQ(c->startSize, 48.f);
    EXPECT_EQ(c->endSize, eng::kParticleSizeSameAsStart);
    EXPECT_FLOAT_EQ(c->endSpin, 180.f);
    EXPECT_FLOAT_EQ(c->startColor.g, 0.9f);
    EXPECT_EQ(c->blend, eng::BlendMode::Additive);
    EXPECT_EQ(c->textureFileName, "spark.png");
    EXPECT_EQ(std::filesystem::path(c->texturePath),
              std::filesystem::path(testsupport::dataPath("particles/spark.png")));
}

TEST_F(ParticleLoaderTest, ABurstFileIsReadAndParsedOnceForEverySystemMadeFromIt) {
    testsupport::TempDir dir;
    std::ifstream in(testsupport::dataPath("particles/sparks.plist"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The path held in broken stays the same for the whole test; only the contents change, from
    // bad to good to bad again.
    const std::string broken = dir.write("burst.plist", "not a property list");
    // A file that fails is tried again at the next burst.
    EXPECT_EQ(eng::ParticleSystem::create(broken), nullptr);
    dir.write("burst.plist", text);
    eng::RefPtr<eng::ParticleSystem> first = eng::ParticleSystem::create(broken);
    ASSERT_NE(first, nullptr);
    // Later bursts share what was parsed: the file is not read again.
    dir.write("burst.plist", "not a property list");
    // Clears what was logged so far, so that an empty log shows the second system was made without
    // a complaint about the now broken text.
    eng::logcapture::clear();
    eng::RefPtr<eng::ParticleSystem> second = eng::ParticleSystem::create(broken);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTotalParticles(), 40);
    EXPECT_TRUE(eng::logcapture::lines().empty());
    // A fresh engine reads it again.
    first = second = nullptr;
    // The file still holds broken text, so the null below shows that the reset dropped the kept
    // configuration and the file was read again.
    eng::lifecycle::resetAll();
    EXPECT_EQ(eng::ParticleSystem::create(broken), nullptr);
}

TEST_F(ParticleLoaderTest, SystemsMadeFromAParsedConfigurationLookNoFileUp) {
    testsupport::TempDir dir;
    std::ifstream in(testsupport::dataPath("particles/sparks.plist"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string file = dir.write("burst.plist", text);
    // The picture must lie beside the plist, where its texture name is looked up; without it there
    // would be no texture to compare at the end.
    std::filesystem::copy_file(testsupport::dataPath("particles/spark.png"),
                               std::filesystem::path(file).parent_path() / "spark.png");
    std::shared_ptr<eng::ParticleConfig> config = eng::ParticleSystem::parsed(file);
    ASSERT_NE(config, nullptr);
    eng::RefPtr<eng::ParticleSystem> fromFile = eng::ParticleSystem::create(file);
    ASSERT_NE(fromFile, nullptr);
    // The file goes away: a system made by name is gone with it, one made from the
    // configuration is the file's system all the same.
    std::filesystem::remove(file);
    eng::logcapture::clear();
    // Creating by name looks the file up even when a parsed configuration is kept: rewritten
    // contents go unnoticed, but a file that is gone gives null.
    EXPECT_EQ(eng::ParticleSystem::create(file), nullptr);
    eng::logcapture::clear();
    eng::RefPtr<eng::ParticleSystem> fromConfig = eng::ParticleSystem::create(config);
    ASSERT_NE(fromConfig, nullptr);
    EXPECT_TRUE(eng::logcapture::lines().empty());
    EXPECT_EQ(fromConfig->getTotalParticles(), fromFile->getTotalParticles());
    // Compares pointers: both systems use one texture object, not two copies of the picture.
    EXPECT_EQ(fromConfig->getTexture(), fromFile->getTexture());
    EXPECT_NE(fromConfig->getTexture(), nullptr);
    // The typed empty pointer picks the overload that takes a configuration; an empty one gives
    // null.
    EXPECT_EQ(eng::ParticleSystem::create(std::shared_ptr<eng::ParticleConfig>()), nullptr);
}

TEST_F(ParticleLoaderTest, ResolvesThroughTheSearchPaths) {
    eng::FileUtils::getInstance()->setSearchPaths({testsupport::dataPath("particles")});
    auto c = eng::loadParticleConfig("sparks.plist");
    ASSERT_TRUE(c.has_value());
    EXPECT_FALSE(c->texturePath.empty());
}

TEST_F(ParticleLoaderTest, BadFilesGiveNothingAndOneLine) {
    const char* files[] = {"particles/not_a_dict.plist", "particles/truncated.plist",
                           "particles/missing.plist"};
    for (const char* f : files) {
        // Emptied for each file, so the count of one line belongs to this file alone.
        eng::logcapture::clear();
        EXPECT_FALSE(eng::loadParticleConfig(testsupport::dataPath(f)).has_value()) << f;
        EXPECT_EQ(eng::logcapture::lines().size(), 1u) << f;
    }
}

TEST_F(ParticleLoaderTest, TextureNamesDoNotLeaveTheFilesFolder) {
    testsupport::TempDir dir;
    // The picture really exists one folder above the plist, so an empty texturePath shows that the
    // name was refused and not merely that the file was missing. The configuration itself still
    // loads, without a texture.
    dir.write("secret.png", "not really a picture");
    std::string plist = dir.write("fx/escape.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>5</integer>
<key>textureFileName</key><string>../secret.png</string>
</dict></plist>)");
    auto c = eng::loadParticleConfig(plist);
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(c->texturePath.empty());
    EXPECT_TRUE(eng::logcapture::contains("not found"));
}

} // namespace
