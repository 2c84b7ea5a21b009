/*
 * Follows ad traffic both ways between the game and its Java host. Host callbacks pass through
 * AdmobHelper to the one registered listener, here a Screen, which hands some of them to
 * VideoAdRelay; notifications are posted from there, and a close also loads the next rewarded
 * video. In the other direction AdmobHelper's calls land in a RecordingHost, which keeps class
 * path, method, signature and arguments in order. AdmobHelper is a singleton that holds the
 * listener's pointer, so a screen has to register before an event arrives and let go before it is
 * gone.
 */
#include "RecordingHost.h"

#include "platform/AdmobHelper.h"
#include "platform/HostCallbacks.h"
#include "platform/PlatformConfig.h"
#include "platform/VideoAdRelay.h"

#include "engine/base/Log.h"
#include "engine/services/NotificationCenter.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

// A screen as the game's screens are: registers on construction, lets go on
// destruction, handles the rewarded-video events like the gameplay scene and
// records every event it receives.
class Screen : public AdmobListener {
public:
    // Takes over from whichever screen was registered before, with no need for that one to let go
    // first.
    explicit Screen(std::string name) : name(std::move(name)) {
        AdmobHelper::getInstance()->setListener(this);
    }
    // Passes itself, so that a screen destroyed after its successor registered does not remove the
    // successor.
    ~Screen() override { AdmobHelper::getInstance()->releaseListener(this); }

    // This, the close and the loaded event are the three handed on to VideoAdRelay; the others are
    // recorded and end here.
    void onRewarded() override {
        seen.push_back("onRewarded");
        VideoAdRelay::rewarded();
    }
    void onRewardedVideoAdClosed() override {
        seen.push_back("onRewardedVideoAdClosed");
        VideoAdRelay::closed();
    }
    void onRewardedVideoAdFailedToLoad() override {
        seen.push_back("onRewardedVideoAdFailedToLoad");
    }
    void onRewardedVideoAdLoaded() override {
        seen.push_back("onRewardedVideoAdLoaded");
        VideoAdRelay::loaded();
    }
    void onRewardedVideoAdOpened() override { seen.push_back("onRewardedVideoAdOpened"); }
    void onRewardedVideoStarted() override { seen.push_back("onRewardedVideoStarted"); }
    void onRewardedVideoAdLeftApplication() override {
        seen.push_back("onRewardedVideoAdLeftApplication");
    }
    // The identifier follows one space, so an empty one leaves the entry with a trailing space.
    void onAdClosed(const std::string& id) override { seen.push_back("onAdClosed " + id); }
    void onAdFailedToLoad(const std::string& id) override {
        seen.push_back("onAdFailedToLoad " + id);
    }
    void onAdLeftApplication(const std::string& id) override {
        seen.push_back("onAdLeftApplication " + id);
    }
    void onAdOpened(const std::string& id) override { seen.push_back("onAdOpened " + id); }
    void onAdLoaded(const std::string& id) override { seen.push_back("onAdLoaded " + id); }
    void onAdClicked(const std::string& id) override { seen.push_back("onAdClicked " + id); }
    void onAdImpression(const std::string& id) override { seen.push_back("onAdImpression " + id); }

    std::string name;
    std::vector<std::string> seen;
};

// Wires a recorder to each end: host takes the calls going out to Java, notifications collects
// what is posted into the game. Both are made anew for each test, so counts start from nothing.
class AdmobBridgeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = std::make_unique<testsupport::RecordingHost>();
        notifications = std::make_unique<testsupport::VideoAdNotifications>();
    }
    std::unique_ptr<testsupport::RecordingHost> host;
    std::unique_ptr<testsupport::VideoAdNotifications> notifications;
    // A reference to the live list, not a copy, and valid only once SetUp has made notifications.
    std::vector<std::string>& posted() { return notifications->posted; }
};

TEST_F(AdmobBridgeTest, RewardThenClosePostsBothInOrderAndLoadsTheNextVideo) {
    Screen screen("gameplay");
    // True means that a listener took the event.
    EXPECT_TRUE(HostCallbacks::nativeRewarded());
    EXPECT_TRUE(HostCallbacks::nativeRewardedVideoAdClosed());
    EXPECT_EQ(posted(),
              (std::vector<std::string>{"notifi_videoadsrewarded", "notifi_videoadsclosed"}));
    // One load for the two events: the close asks for it, the reward does not.
    auto loads = host->callsOf("LoadRewardAd");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].classPath, "com/carrowdeen/fable/AdmobHelper");
    // JNI notation for one String argument and no result.
    EXPECT_EQ(loads[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(loads[0].args, nlohmann::json::array({AdmobHelper::rewardedAdUnit()}));

    EXPECT_TRUE(HostCallbacks::nativeRewardedVideoAdLoaded());
    EXPECT_EQ(posted().back(), "notifi_videoadsloaded");
}

TEST_F(AdmobBridgeTest, CancelledVideoPostsOnlyTheCloseAndStillLoadsTheNext) {
    Screen screen("map");
    // Opened and started reach the screen but post nothing; a video without nativeRewarded counts
    // as cancelled.
    HostCallbacks::nativeRewardedVideoAdOpened();
    HostCallbacks::nativeRewardedVideoStarted();
    HostCallbacks::nativeRewardedVideoAdClosed();
    EXPECT_EQ(posted(), (std::vector<std::string>{"notifi_videoadsclosed"}));
    EXPECT_EQ(host->callsOf("LoadRewardAd").size(), 1u);
}

TEST_F(AdmobBridgeTest, EventsBeforeAnyListenerAreDropped) {
    // No Screen exists in this test, so each callback has to report false, with or without an
    // identifier.
    EXPECT_FALSE(HostCallbacks::nativeRewarded());
    EXPECT_FALSE(HostCallbacks::nativeRewardedVideoAdClosed());
    EXPECT_FALSE(HostCallbacks::nativeRewardedVideoAdFailedToLoad());
    EXPECT_FALSE(HostCallbacks::nativeRewardedVideoAdLoaded());
    EXPECT_FALSE(HostCallbacks::nativeRewardedVideoAdOpened());
    EXPECT_FALSE(HostCallbacks::nativeRewardedVideoStarted());
    EXPECT_FALSE(HostCallbacks::nativeRewardedVideoAdLeftApplication());
    EXPECT_FALSE(HostCallbacks::nativeAdClosed("x"));
    EXPECT_FALSE(HostCallbacks::nativeAdFailedToLoad("x"));
    EXPECT_FALSE(HostCallbacks::nativeAdLeftApplication("x"));
    EXPECT_FALSE(HostCallbacks::nativeAdOpened("x"));
    EXPECT_FALSE(HostCallbacks::nativeAdLoaded("x"));
    EXPECT_FALSE(HostCallbacks::nativeAdClicked("x"));
    EXPECT_FALSE(HostCallbacks::nativeAdImpression("x"));
    EXPECT_TRUE(posted().empty());
    // The dropped close loads no further video either, since the load hangs on the screen relaying
    // the close.
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(AdmobBridgeTest, EveryEventReachesItsOperationWithTheIdentifier) {
    Screen screen("map");
    HostCallbacks::nativeRewarded();
    HostCallbacks::nativeRewardedVideoAdClosed();
    HostCallbacks::nativeRewardedVideoAdFailedToLoad();
    HostCallbacks::nativeRewardedVideoAdLoaded();
    HostCallbacks::nativeRewardedVideoAdOpened();
    HostCallbacks::nativeRewardedVideoStarted();
    HostCallbacks::nativeRewardedVideoAdLeftApplication();
    // Different identifiers show that each callback passes on its own argument.
    HostCallbacks::nativeAdClosed("b1");
    HostCallbacks::nativeAdFailedToLoad("b2");
    HostCallbacks::nativeAdLeftApplication("b3");
    HostCallbacks::nativeAdOpened("b4");
    HostCallbacks::nativeAdLoaded("b5");
    HostCallbacks::nativeAdClicked("b6");
    // An empty identifier is still delivered, not dropped.
    HostCallbacks::nativeAdImpression("");
    EXPECT_EQ(screen.seen,
              (std::vector<std::string>{
                  "onRewarded", "onRewardedVideoAdClosed", "onRewardedVideoAdFailedToLoad",
                  "onRewardedVideoAdLoaded", "onRewardedVideoAdOpened", "onRewardedVideoStarted",
                  "onRewardedVideoAdLeftApplication", "onAdClosed b1", "onAdFailedToLoad b2",
                  "onAdLeftApplication b3", "onAdOpened b4", "onAdLoaded b5", "onAdClicked b6",
                  "onAdImpression "}));
}

TEST_F(AdmobBridgeTest, ListenerPassesToTheNewScreenWhenOneReplacesAnother) {
    auto map = std::make_unique<Screen>("map");
    // The gameplay scene is built before the map is destroyed.
    auto gameplay = std::make_unique<Screen>("gameplay");
    // The map's destructor releases a listener that is no longer the registered one; gameplay must
    // stay.
    map.reset();
    EXPECT_EQ(AdmobHelper::getInstance()->getListener(), gameplay.get());
    HostCallbacks::nativeRewarded();
    EXPECT_EQ(gameplay->seen, (std::vector<std::string>{"onRewarded"}));

    // Back to the main menu, which registers no listener: events are dropped.
    gameplay.reset();
    EXPECT_EQ(AdmobHelper::getInstance()->getListener(), nullptr);
    EXPECT_FALSE(HostCallbacks::nativeRewardedVideoAdClosed());
}

TEST_F(AdmobBridgeTest, HostCallsUseTheContractNamesAndSignatures) {
    const eng::logging::ScopedDebug debugLines; // the lines checked are debug lines
    AdmobHelper* ads = AdmobHelper::getInstance();
    ads->loadBannerAd();
    ads->loadInterstitialAd();
    ads->loadRewardAd();
    ads->showBanner(true);
    ads->showBanner(false);
    ads->showInterstitial();
    ads->showRewardAd();
    // Asked twice with the host's answer changed between, so the helper has to query each time and
    // may not keep the first answer.
    EXPECT_FALSE(ads->isRewardLoaded());
    host->rewardLoaded = true;
    EXPECT_TRUE(ads->isRewardLoaded());
    // canShowAds() has no row in the table below, so it must answer without calling the host.
    EXPECT_TRUE(ads->canShowAds());

    struct Expected {
        const char* method;
        const char* signature;
        nlohmann::json args;
    };
    const auto& config = platform::PlatformConfig::get();
    // In call order. JNI writes Z for boolean and V for void. Braces around one value make a JSON
    // array of one; calls without arguments need json::array(), as empty braces would make null.
    const Expected expected[] = {
        {"LoadBannerAd", "(Ljava/lang/String;)V", {config.bannerAdUnit}},
        {"LoadInterstitialAd", "(Ljava/lang/String;)V", {config.interstitialAdUnit}},
        {"LoadRewardAd", "(Ljava/lang/String;)V", {config.rewardedAdUnit}},
        {"ShowBanner", "(Z)V", {true}},
        {"ShowBanner", "(Z)V", {false}},
        {"ShowInterstitial", "()V", nlohmann::json::array()},
        {"ShowRewardVideo", "()V", nlohmann::json::array()},
        {"IsRewardLoaded", "()Z", nlohmann::json::array()},
        {"IsRewardLoaded", "()Z", nlohmann::json::array()},
    };
    // Stops here on a mismatch, since the loop indexes calls by the table's length.
    ASSERT_EQ(host->calls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(host->calls[i].classPath, platform::kAdmobHelperClass);
        EXPECT_EQ(host->calls[i].method, expected[i].method);
        EXPECT_EQ(host->calls[i].signature, expected[i].signature);
        EXPECT_EQ(host->calls[i].args, expected[i].args);
    }
    EXPECT_TRUE(eng::logcapture::contains("cpp AdmobHelper showBanner visible 1"));
    EXPECT_TRUE(eng::logcapture::contains("cpp AdmobHelper showBanner visible 0"));
    EXPECT_TRUE(eng::logcapture::contains("cpp AdmobHelper showInterstitial"));
}

TEST_F(AdmobBridgeTest, WithoutTheHostMethodNoVideoIsOffered) {
    // The host would say yes, so the false below can come only from the missing method.
    host->rewardLoaded = true;
    // The method is removed by class, name and signature together, the key under which JNI finds
    // one.
    host->backend->remove(platform::kAdmobHelperClass, "IsRewardLoaded", "()Z");
    EXPECT_FALSE(AdmobHelper::getInstance()->isRewardLoaded());
    EXPECT_TRUE(eng::logcapture::contains("IsRewardLoaded()Z not found"));
}

TEST_F(AdmobBridgeTest, PreloadUsesTheConfiguredIdentifiers) {
    const std::string path = dataDir().write(
        "platform.json",
        R"({"ads": {"banner": "b-77", "interstitial": "i-77", "rewarded": "r-77"}})");
    // Has to come before the three requests, which must carry the identifiers of this file.
    ASSERT_TRUE(platform::PlatformConfig::loadFile(path));
    AdmobHelper* ads = AdmobHelper::getInstance();
    ads->loadBannerAd();
    ads->loadInterstitialAd();
    ads->loadRewardAd();
    // methods() gives the names in call order, so calls[0] to calls[2] below belong to banner,
    // interstitial and rewarded video.
    EXPECT_EQ(host->methods(),
              (std::vector<std::string>{"LoadBannerAd", "LoadInterstitialAd", "LoadRewardAd"}));
    EXPECT_EQ(host->calls[0].args[0], "b-77");
    EXPECT_EQ(host->calls[1].args[0], "i-77");
    EXPECT_EQ(host->calls[2].args[0], "r-77");
}

} // namespace
