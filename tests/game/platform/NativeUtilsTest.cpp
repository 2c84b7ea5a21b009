/*
 * Checks the tracking call from the game to the host and the class names both sides must agree on.
 * A tracking call passes through NativeUtils to the recording host, where the tests read it back
 * both as JSON and as the raw typed arguments. The package test needs no host, since it compares
 * constants and macro expansions only.
 */
#include "RecordingHost.h"

#include "platform/HostPackage.h"
#include "platform/NativeUtils.h"

#include "engine/base/Log.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

// In JNI notation: four strings and a J, which is a 64-bit long, returning void.
constexpr const char* kTrackingSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V";

class NativeUtilsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = std::make_unique<testsupport::RecordingHost>();
    }
    std::unique_ptr<testsupport::RecordingHost> host;
};

TEST_F(NativeUtilsTest, TrackingLogsTheActionAndPassesAllFiveValues) {
    const eng::logging::ScopedDebug debugLines; // the lines checked are debug lines
    NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_GameLayer_Pause", 0);
    ASSERT_EQ(host->calls.size(), 1u);
    const auto& call = host->calls[0];
    EXPECT_EQ(call.classPath, "com/carrowdeen/fable/NativeUtils");
    EXPECT_EQ(call.method, "googleTracking");
    EXPECT_EQ(call.signature, kTrackingSignature);
    EXPECT_EQ(call.args,
              nlohmann::json::parse(R"(["", "", "Action_Ux", "ActionName_GameLayer_Pause", 0])"));
    EXPECT_TRUE(eng::logcapture::contains("ActionName_GameLayer_Pause"));
}

TEST_F(NativeUtilsTest, ValuesReachTheHostAsSignExtended64BitIntegers) {
    // The extremes matter most here: a zero-extended -1 would arrive as 4294967295, and INT32_MIN
    // as 2147483648.
    const std::int32_t values[] = {-1, 0, 1, INT32_MIN, INT32_MAX};
    for (std::int32_t v : values) {
        NativeUtils::googleTracking("", "", "Action_Gp", "ActionName_Value", v);
    }
    ASSERT_EQ(host->calls.size(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i]);
        const auto& raw = host->calls[i].raw.at(4);
        // The JSON form would not show the integer's width, so the raw variant is checked. This is
        // an ASSERT because std::get throws when another type is held.
        ASSERT_TRUE(std::holds_alternative<std::int64_t>(raw));
        EXPECT_EQ(std::get<std::int64_t>(raw), static_cast<std::int64_t>(values[i]));
    }
    EXPECT_EQ(std::get<std::int64_t>(host->calls[0].raw[4]), std::int64_t{-1});
}

TEST(HostPackage, OneMainPackageForEveryHostClass) {
    EXPECT_EQ(platform::kMainPackage, "com/carrowdeen/fable");
    EXPECT_EQ(platform::kNativeUtilsClass, "com/carrowdeen/fable/NativeUtils");
    EXPECT_EQ(platform::kAdmobHelperClass, "com/carrowdeen/fable/AdmobHelper");
    EXPECT_EQ(platform::kAppActivityClass, "com/carrowdeen/fable/AppActivity");
    EXPECT_EQ(platform::kAdmobListenerClass, "com/googleplay/services/AdmobListener");
    EXPECT_EQ(platform::kRewardedVideoListenerClass,
              "com/googleplay/services/AdmobRewardedVideoListener");
    EXPECT_EQ(platform::kServicesNativeUtilsClass, "com/googleplay/services/NativeUtils");
    // JNI finds a native method by its exported symbol: Java_, then the package, class and method
    // joined by underscores. A changed package constant must therefore go together with these
    // macros, or the lookup fails.
    EXPECT_STREQ(CARROWDEEN_STRINGIFY(CARROWDEEN_JNI_MAIN(NativeUtils, nativePurchaseItem)),
                 "Java_com_carrowdeen_fable_NativeUtils_nativePurchaseItem");
    EXPECT_STREQ(CARROWDEEN_STRINGIFY(CARROWDEEN_JNI_SERVICES(AdmobListener, nativeAdClosed)),
                 "Java_com_googleplay_services_AdmobListener_nativeAdClosed");
}

} // namespace
