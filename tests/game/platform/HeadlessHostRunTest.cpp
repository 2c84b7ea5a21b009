// The carrowdeen executable with its simulated host, run end to end (CTest sets CARROWDEEN_BIN).
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

using testsupport::TempDir;

// Runs the executable with `args`; returns its exit code (output goes to the test log).
int runCarrowdeen(const std::string& args) {
    // A missing variable fails the test here and yields -1, a value that no test expects, so the
    // caller's comparison of exit codes fails as well.
    const char* bin = std::getenv("CARROWDEEN_BIN");
    if (!bin) {
        ADD_FAILURE() << "CARROWDEEN_BIN is not set";
        return -1;
    }
    // The quotes keep a program path with spaces as one shell word. The arguments are pasted in as
    // they are, so callers quote their own paths. Both output streams are discarded, which leaves
    // the exit code and the state file as the only evidence of a run.
    const std::string cmd = std::string("'") + bin + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code. On Linux a program that exits with 2
    // gives status 512, which WEXITSTATUS turns back into 2; a run ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs 60 frames with a data directory and state file inside `dir`, then returns the dump's "host"
// object. On failure it returns an empty object, so the caller's first at() throws and ends that
// test.
nlohmann::json hostSection(const TempDir& dir, const std::string& extra) {
    const std::string state = dir.str() + "/state.json";
    const int code = runCarrowdeen("--headless --frames 60 --data-dir '" + dir.str() + "/data'" +
                                   " --state-out '" + state + "' " + extra);
    EXPECT_EQ(code, 0);
    std::ifstream in(state);
    // The last argument turns parse exceptions off: a missing or broken file gives a discarded
    // value, which the next check reports together with the path.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("host")) {
        ADD_FAILURE() << "no host section in " << state;
        return nlohmann::json::object();
    }
    return doc.at("host");
}

TEST(HeadlessHostRun, StartUpPreloadsTheThreeConfiguredAdsInOrder) {
    TempDir dir;
    const std::string config = dir.write(
        "platform.json",
        R"({"ads": {"banner": "cfg-banner", "interstitial": "cfg-inter", "rewarded": "cfg-video"}})");
    const nlohmann::json host = hostSection(dir, "--platform-config '" + config + "'");
    const auto& calls = host.at("calls");
    // Must be an ASSERT, since the loop below indexes the first three calls.
    ASSERT_GE(calls.size(), 3u);
    const char* expected[][2] = {
        {"LoadBannerAd", "cfg-banner"},
        {"LoadInterstitialAd", "cfg-inter"},
        {"LoadRewardAd", "cfg-video"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].at("class"), "com/carrowdeen/fable/AdmobHelper");
        EXPECT_EQ(calls[i].at("method"), expected[i][0]);
        EXPECT_EQ(calls[i].at("signature"), "(Ljava/lang/String;)V");
        EXPECT_EQ(calls[i].at("args"), nlohmann::json::array({expected[i][1]}));
        EXPECT_EQ(calls[i].at("reached"), true);
    }
    // Within the 60 frames all three ads have loaded; the main menu shows the banner,
    // which makes an impression once it is there.
    std::vector<std::string> events;
    for (const auto& e : host.at("events")) {
        events.push_back(e.at("event"));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"nativeAdLoaded", "nativeAdImpression",
                                                "nativeAdLoaded", "nativeRewardedVideoAdLoaded"}));
    EXPECT_EQ(host.at("ads").at("rewardLoaded"), true);
}

TEST(HeadlessHostRun, FlagsSelectTheHostsBehaviour) {
    TempDir dir;
    const nlohmann::json host = hostSection(dir, "--ads nofill --store cancel");
    EXPECT_EQ(host.at("ads").at("mode"), "nofill");
    EXPECT_EQ(host.at("store").at("mode"), "cancel");
    std::vector<std::string> events;
    for (const auto& e : host.at("events")) {
        events.push_back(e.at("event"));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"nativeAdFailedToLoad", "nativeAdFailedToLoad",
                                                "nativeRewardedVideoAdFailedToLoad"}));
}

TEST(HeadlessHostRun, UnknownModesAreRefused) {
    TempDir dir;
    // Exit code 2 is the refusal; it differs from the -1 that runCarrowdeen gives for a run that
    // did not exit normally.
    EXPECT_EQ(runCarrowdeen("--headless --frames 1 --ads sometimes"), 2);
    EXPECT_EQ(runCarrowdeen("--headless --frames 1 --store maybe"), 2);
    EXPECT_EQ(
        runCarrowdeen("--headless --frames 1 --platform-config '" + dir.str() + "/none.json'"), 2);
}

} // namespace
