/*
 * Checks how the ad units and product identifiers are configured: built-in defaults, a JSON file
 * laid over them, and an environment variable that names such a file. The tests write files into
 * the fixture's data directory, load them and read the shared configuration back through get(). A
 * rejected file must leave that configuration untouched and explain itself in the log, so the log
 * is captured and checked too.
 */
#include "platform/PlatformConfig.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::PlatformConfig;

class PlatformConfigTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::logcapture::setEcho(false);
    }
    void TearDown() override {
        // The environment belongs to the whole process. A variable left set would make a later
        // test in the same process read this test's file on its first use.
        unsetenv("CARROWDEEN_PLATFORM_CONFIG");
        eng::logcapture::setEcho(true);
        EngineTest::TearDown();
    }
};

TEST_F(PlatformConfigTest, DefaultsHoldTheFourCoinPackages) {
    const auto& c = PlatformConfig::get();
    EXPECT_FALSE(c.bannerAdUnit.empty());
    EXPECT_FALSE(c.interstitialAdUnit.empty());
    EXPECT_FALSE(c.rewardedAdUnit.empty());
    EXPECT_EQ(c.productIds, (std::vector<std::string>{"com.tolvinar.pondervale.packagecoin1",
                                                      "com.tolvinar.pondervale.packagecoin2",
                                                      "com.tolvinar.pondervale.packagecoin3",
                                                      "com.tolvinar.pondervale.packagecoin4"}));
}

TEST_F(PlatformConfigTest, AFileReplacesOnlyTheKeysItNames) {
    const std::string path = dataDir().write("p.json", R"({"ads": {"rewarded": "video-9"},
        "store": {"products": ["p1", "p2", "p3", "p4"]}})");
    ASSERT_TRUE(PlatformConfig::loadFile(path));
    const auto& c = PlatformConfig::get();
    EXPECT_EQ(c.rewardedAdUnit, "video-9");
    // The file has an "ads" object but no "banner" in it, so keys are merged one by one and not
    // section by section.
    EXPECT_EQ(c.bannerAdUnit, PlatformConfig::defaults().bannerAdUnit);
    EXPECT_EQ(c.productIds, (std::vector<std::string>{"p1", "p2", "p3", "p4"}));
}

TEST_F(PlatformConfigTest, BadFilesChangeNothing) {
    struct Case {
        const char* contents;
        const char* log;
    };
    // The fifth case is the telling one: its banner is valid and only its product list is short.
    // The banner must still stay at the default, so a file is checked completely before any of it
    // is applied.
    const Case cases[] = {
        {"{ not json", "is not valid JSON"},
        {"[1, 2]", "the top level is not an object"},
        {R"({"ads": {"banner": 5}})", "\"ads\" must map"},
        {R"({"ads": {"banner": ""}})", "\"ads\" must map"},
        {R"({"ads": {"banner": "ok"}, "store": {"products": ["a", "b"]}})", "must list four"},
        {R"({"store": {"products": ["a", "b", 3, "d"]}})", "must list four"},
        {R"({"store": []})", "\"store\" is not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        // Drops the lines of the previous case, which the count of exactly one line below depends
        // on.
        eng::logcapture::clear();
        EXPECT_FALSE(PlatformConfig::loadFile(dataDir().write("bad.json", c.contents)));
        EXPECT_TRUE(eng::logcapture::contains(c.log));
        EXPECT_EQ(eng::logcapture::lines().size(), 1u);
        EXPECT_EQ(PlatformConfig::get().bannerAdUnit, PlatformConfig::defaults().bannerAdUnit);
        EXPECT_EQ(PlatformConfig::get().productIds.size(), 4u);
    }
    EXPECT_FALSE(PlatformConfig::loadFile(dataDir().str() + "/missing.json"));
    EXPECT_TRUE(eng::logcapture::contains("cannot be read"));
}

TEST_F(PlatformConfigTest, TheEnvironmentNamesAFileReadOnFirstUse) {
    const std::string path = dataDir().write("env.json", R"({"ads": {"banner": "from-env"}})");
    // The variable has to be set before the reset: the reset discards the loaded configuration,
    // and the next get() then counts as a first use and reads the variable.
    setenv("CARROWDEEN_PLATFORM_CONFIG", path.c_str(), 1);
    eng::lifecycle::resetAll();
    EXPECT_EQ(PlatformConfig::get().bannerAdUnit, "from-env");
}

} // namespace
