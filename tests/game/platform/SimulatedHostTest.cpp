/*
 * Drives the simulated host as the game would: requests go through AdmobHelper, IAPInventory and
 * NativeUtils, and answers come back as listener events or store callbacks once enough frames have
 * been stepped. The host's delays are constants counted in frames, so tests step to just before a
 * deadline, check that nothing has happened, then step one more. A Screen records the ad events it
 * hears, while the "host" section of the state dump shows what the host itself saw. Each test
 * installs the host through start() before making requests.
 */
#include "host/SimulatedHost.h"

#include "platform/AdmobHelper.h"
#include "platform/IAPInventory.h"
#include "platform/NativeUtils.h"
#include "platform/VideoAdRelay.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using host::AdFill;
using host::SimulatedHost;
using host::StoreOutcome;

const std::string kCoin1 = "com.tolvinar.pondervale.packagecoin1";

// A screen that handles the video events like the game's screens and records every event.
class Screen : public AdmobListener {
public:
    // Being constructed makes this the current ad listener, and being destroyed releases it;
    // events outside that span are not delivered to it.
    Screen() { AdmobHelper::getInstance()->setListener(this); }
    ~Screen() override { AdmobHelper::getInstance()->releaseListener(this); }
    void onRewarded() override {
        // Recorded before relaying, because the relay can set off further work, such as the next
        // load after a close.
        seen.push_back("rewarded");
        VideoAdRelay::rewarded();
    }
    void onRewardedVideoAdClosed() override {
        seen.push_back("closed");
        VideoAdRelay::closed();
    }
    void onRewardedVideoAdFailedToLoad() override { seen.push_back("videoFailed"); }
    void onRewardedVideoAdLoaded() override {
        seen.push_back("videoLoaded");
        VideoAdRelay::loaded();
    }
    void onRewardedVideoAdOpened() override { seen.push_back("opened"); }
    void onRewardedVideoStarted() override { seen.push_back("started"); }
    void onRewardedVideoAdLeftApplication() override { seen.push_back("left"); }
    // Banner and interstitial events share these handlers, so the ad unit is recorded with the
    // name to tell them apart.
    void onAdClosed(const std::string& id) override { seen.push_back("adClosed " + id); }
    void onAdFailedToLoad(const std::string& id) override { seen.push_back("adFailed " + id); }
    void onAdLeftApplication(const std::string& id) override { seen.push_back("adLeft " + id); }
    void onAdOpened(const std::string& id) override { seen.push_back("adOpened " + id); }
    void onAdLoaded(const std::string& id) override { seen.push_back("adLoaded " + id); }
    void onAdClicked(const std::string& id) override { seen.push_back("adClicked " + id); }
    void onAdImpression(const std::string& id) override { seen.push_back("impression " + id); }
    std::vector<std::string> seen;
};

class SimulatedHostTest : public testsupport::EngineTest {
protected:
    // Called by each test instead of SetUp, so that a test can pick the ad and store modes before
    // the host exists.
    void start(AdFill ads = AdFill::Fill, StoreOutcome store = StoreOutcome::Ok) {
        eng::logcapture::setEcho(false);
        // The fixture only borrows this pointer. An engine reset ends the host, and after that
        // `sim` must not be used until start() has run again.
        sim = SimulatedHost::install({ads, store});
    }
    void TearDown() override {
        eng::logcapture::setEcho(true);
        EngineTest::TearDown();
    }
    void step(int frames) { testsupport::stepFrames(frames); }
    // Collects a fresh dump on each call, so a section taken earlier does not follow later events.
    nlohmann::json section() { return eng::statedump::collect().at("host"); }

    SimulatedHost* sim = nullptr;
    AdmobHelper* ads() { return AdmobHelper::getInstance(); }
};

TEST_F(SimulatedHostTest, RewardedVideoLoadsPlaysRewardsClosesAndLoadsTheNext) {
    start();
    Screen screen;
    std::vector<std::string> posted;
    for (const char* n : {kNotifyVideoAdsRewarded, kNotifyVideoAdsClosed, kNotifyVideoAdsLoaded}) {
        // A copy per observer, so that each one reports its own name.
        std::string name = n;
        eng::NotificationCenter::getInstance()->addObserver(
            nullptr, [&posted, name](eng::Ref*) { posted.push_back(name); }, name);
    }

    ads()->loadRewardAd();
    // One frame short of the load delay: neither the flag nor an event may appear yet.
    step(SimulatedHost::kAdLoadFrames - 1);
    EXPECT_FALSE(ads()->isRewardLoaded());
    EXPECT_TRUE(screen.seen.empty());
    step(1);
    EXPECT_TRUE(ads()->isRewardLoaded());
    EXPECT_EQ(screen.seen, (std::vector<std::string>{"videoLoaded"}));

    ads()->showRewardAd();
    // Nothing is answered inside the call: callbacks wait for a frame boundary.
    EXPECT_EQ(screen.seen.size(), 1u);
    // Showing uses up the loaded video at once, even though its events wait for later frames.
    EXPECT_FALSE(ads()->isRewardLoaded());
    // These two frames deliver "opened" and "started". With K play frames, counted from the show
    // call, the video is still running after frame K + 1, the reward comes on frame K + 2 and the
    // close on frame K + 3.
    step(2);
    EXPECT_TRUE(sim->isVideoPlaying());
    step(SimulatedHost::kVideoPlayFrames - 1);
    EXPECT_GT(sim->videoSeconds(), 2.9f);
    EXPECT_EQ(screen.seen.back(), "started");
    step(1);
    EXPECT_EQ(screen.seen.back(), "rewarded");
    step(1);
    EXPECT_EQ(screen.seen,
              (std::vector<std::string>{"videoLoaded", "opened", "started", "rewarded", "closed"}));
    EXPECT_FALSE(sim->isVideoPlaying());
    // The relay's order matches the listener's: loaded, rewarded, closed. "opened" and "started"
    // are heard by the screen but post nothing here.
    EXPECT_EQ(posted, (std::vector<std::string>{"notifi_videoadsloaded", "notifi_videoadsrewarded",
                                                "notifi_videoadsclosed"}));
    // The close asked for the next video, which is ready after the load delay.
    step(SimulatedHost::kAdLoadFrames);
    EXPECT_TRUE(ads()->isRewardLoaded());
    EXPECT_EQ(screen.seen.back(), "videoLoaded");

    int loads = 0;
    const nlohmann::json host = section();
    for (const auto& c : host.at("calls")) {
        // The comparison adds 1 or 0. The expected 2 is the test's own request plus the one that
        // followed the close.
        loads += c.at("method") == "LoadRewardAd";
    }
    EXPECT_EQ(loads, 2);
}

TEST_F(SimulatedHostTest, ClosingTheVideoEarlyGivesOnlyTheClose) {
    start();
    Screen screen;
    ads()->loadRewardAd();
    step(SimulatedHost::kAdLoadFrames);
    ads()->showRewardAd();
    // Far enough in for "opened" and "started" to have arrived, but before the video's end.
    step(60);
    sim->cancelVideo();
    sim->cancelVideo(); // a second press while closing changes nothing
    step(1);
    // This wait is also long enough for the next video to load, which is why the list ends in a
    // second "videoLoaded" and holds no "rewarded".
    step(SimulatedHost::kVideoPlayFrames); // the video's own end never comes
    EXPECT_EQ(screen.seen, (std::vector<std::string>{"videoLoaded", "opened", "started", "closed",
                                                     "videoLoaded"}));
}

TEST_F(SimulatedHostTest, PlayingVideoCoversTheSceneAndATapClosesItWithoutReward) {
    start();
    eng::Director* director = eng::Director::getInstance();
    // Twice the frame size on both axes. Taps below are given in design units, so {768, 1024} is
    // the centre of the 1536 by 2048 area and not its far corner.
    director->setDesignResolution({1536.f, 2048.f});
    director->setFrameSize({768.f, 1024.f});
    eng::Scene* scene = eng::Scene::create();
    director->runWithScene(scene);
    // The game's own touch handler underneath: it must not hear taps on the video.
    int gameTouches = 0;
    eng::TouchListener* game = eng::TouchListener::create();
    game->onTouchBegan = [&](eng::Touch*) {
        ++gameTouches;
        // Claims the touch, as a real game control would.
        return true;
    };
    director->getTouchDispatcher()->addListener(game, scene);
    // Looked up by name at each use, because the overlay comes and goes; null means that no video
    // covers the scene.
    auto overlay = [&] { return scene->getChildByName("SimulatedRewardedVideo"); };
    auto tap = [&] {
        // Touches are queued and only dispatched by the frame that follows, so this helper itself
        // uses up one frame.
        director->queueDesignTouch(eng::TouchPhase::Began, 1, {768.f, 1024.f});
        director->queueDesignTouch(eng::TouchPhase::Ended, 1, {768.f, 1024.f});
        step(1);
    };

    Screen screen;
    ads()->loadRewardAd();
    step(SimulatedHost::kAdLoadFrames);
    EXPECT_EQ(overlay(), nullptr);

    // A full video: the overlay covers the visible area while it plays, then goes.
    ads()->showRewardAd();
    step(1);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->getContentSize().width, director->getVisibleSize().width);
    EXPECT_EQ(overlay()->getContentSize().height, director->getVisibleSize().height);
    // Together with the single frame above, this makes K + 2 frames since the show call, the frame
    // of the reward. The overlay is gone one frame later, with the close.
    step(SimulatedHost::kVideoPlayFrames + 1);
    EXPECT_EQ(screen.seen.back(), "rewarded");
    step(1);
    EXPECT_EQ(screen.seen.back(), "closed");
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(sim->isVideoPlaying());

    // A tap while the next video plays closes it early: no reward, and the game
    // underneath never sees the tap.
    step(SimulatedHost::kAdLoadFrames);
    ads()->showRewardAd();
    step(60);
    ASSERT_NE(overlay(), nullptr);
    // Drops the load and start events, so the next check sees only what the tap caused.
    screen.seen.clear();
    tap();
    step(1);
    EXPECT_EQ(screen.seen, std::vector<std::string>{"closed"});
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(gameTouches, 0);
    // Runs past the point where the cancelled video would have ended. No late reward appears, only
    // the load of the following video.
    step(SimulatedHost::kVideoPlayFrames);
    EXPECT_EQ(screen.seen, (std::vector<std::string>{"closed", "videoLoaded"}));

    // With no video playing, taps reach the game again.
    tap();
    // Also proves that the handler works, so the zero above means the overlay kept the tap away
    // and not that the game could never hear it.
    EXPECT_EQ(gameTouches, 1);
}

TEST_F(SimulatedHostTest, WithoutFillEveryLoadFailsAndNoVideoIsShown) {
    start(AdFill::NoFill);
    Screen screen;
    ads()->loadBannerAd();
    ads()->loadInterstitialAd();
    ads()->loadRewardAd();
    step(SimulatedHost::kAdLoadFrames);
    EXPECT_FALSE(ads()->isRewardLoaded());
    // Neither show call has anything loaded to present, so the long wait after them must add no
    // event beyond the three failures.
    ads()->showRewardAd();
    ads()->showInterstitial();
    step(SimulatedHost::kVideoPlayFrames + 10);
    EXPECT_EQ(screen.seen, (std::vector<std::string>{
                               "adFailed " + AdmobHelper::bannerAdUnit(),
                               "adFailed " + AdmobHelper::interstitialAdUnit(), "videoFailed"}));
    // Nothing may remain queued, such as the end of a video that never started.
    EXPECT_EQ(sim->pendingCount(), 0u);
}

TEST_F(SimulatedHostTest, BannerAndInterstitial) {
    start();
    Screen screen;
    const std::string banner = AdmobHelper::bannerAdUnit();
    const std::string inter = AdmobHelper::interstitialAdUnit();
    ads()->loadBannerAd();
    ads()->loadInterstitialAd();
    // Asked for while the banner is still loading. The wish is kept: once the load completes the
    // banner is visible, and its impression follows the load event before the interstitial
    // reports.
    ads()->showBanner(true);
    step(SimulatedHost::kAdLoadFrames);
    EXPECT_TRUE(sim->isBannerVisible());
    ads()->showBanner(false);
    // Hiding takes effect inside the call, without a frame in between.
    EXPECT_FALSE(sim->isBannerVisible());
    ads()->showInterstitial();
    // Long enough for the interstitial to open and to close again by itself.
    step(1 + SimulatedHost::kInterstitialFrames);
    step(SimulatedHost::kAdLoadFrames); // the host fetches the next one itself
    EXPECT_EQ(screen.seen, (std::vector<std::string>{"adLoaded " + banner, "impression " + banner,
                                                     "adLoaded " + inter, "adOpened " + inter,
                                                     "adClosed " + inter, "adLoaded " + inter}));
}

TEST_F(SimulatedHostTest, StoreAnswersQueriesAndPurchases) {
    start();
    IAPInventory* iap = IAPInventory::getInstance();
    IAPRequester shop;
    int answers = 0;
    iap->queryInventory([&] { ++answers; }, shop);
    step(SimulatedHost::kStoreFrames - 1);
    // The store has its own delay: one frame early there is no answer, and the next frame brings
    // it.
    EXPECT_EQ(answers, 0);
    step(1);
    EXPECT_EQ(answers, 1);
    // text2 holds the price and text1 the title.
    EXPECT_EQ(iap->getSku(kCoin1).text2, "$0.99");
    EXPECT_EQ(iap->getSku(kCoin1).text1, "Pouch of coins");
    EXPECT_FALSE(iap->getSku(kCoin1).owned);

    std::vector<std::pair<std::string, bool>> outcomes;
    iap->purchaseItem(
        kCoin1, true, [&](const std::string& id, bool ok) { outcomes.emplace_back(id, ok); }, shop);
    step(SimulatedHost::kStoreFrames);
    // The outcome list has one entry, so a purchase is answered once.
    EXPECT_EQ(outcomes, (std::vector<std::pair<std::string, bool>>{{kCoin1, true}}));

    // Bought and not consumed: the next query reports it owned, until consumed.
    iap->queryInventory([] {}, shop);
    step(SimulatedHost::kStoreFrames);
    EXPECT_TRUE(iap->getSku(kCoin1).owned);
    // Consuming clears the flag in the game's table at once, so the query after it is needed to
    // show that the host's own record has changed too.
    iap->consumeItem(kCoin1);
    iap->queryInventory([] {}, shop);
    step(SimulatedHost::kStoreFrames);
    EXPECT_FALSE(iap->getSku(kCoin1).owned);
    EXPECT_EQ(section().at("store").at("owned"), nlohmann::json::array());
}

TEST_F(SimulatedHostTest, FailedAndCancelledPurchasesReportFailure) {
    for (StoreOutcome outcome : {StoreOutcome::Fail, StoreOutcome::Cancel}) {
        // Each outcome needs a fresh engine and a new host. Without the reset, events of the first
        // round would still be in the section and the count of one below would fail.
        testsupport::resetEngine(dataDir().str());
        start(AdFill::Fill, outcome);
        std::vector<bool> results;
        IAPRequester shop;
        IAPInventory::getInstance()->purchaseItem(
            kCoin1, true, [&](const std::string&, bool ok) { results.push_back(ok); }, shop);
        step(SimulatedHost::kStoreFrames);
        // The game gets the same false for both outcomes; only the event detail in the dump tells
        // a failed payment from a cancelled one.
        EXPECT_EQ(results, std::vector<bool>{false});
        const auto events = section().at("events");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].at("detail").at("outcome"),
                  outcome == StoreOutcome::Fail ? "payment failed" : "cancelled by the player");
    }
}

TEST_F(SimulatedHostTest, AnalyticsAreAppendedAsJsonLines) {
    start();
    NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_MainMenu_Play", 0);
    NativeUtils::googleTracking("", "", "Action_Gp", "ActionName_GameLayer_FailLevel_3", -1);
    // No frame is stepped before reading, so a line has to be on disk by the time the tracking
    // call returns.
    std::ifstream in(dataDir().path() / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    // One complete JSON object per line, so each line is parsed by itself; parse throws on a
    // broken one and fails the test.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("category"), "Action_Ux");
    EXPECT_EQ(lines[0].at("action"), "ActionName_MainMenu_Play");
    // A negative value has to keep its sign in the file.
    EXPECT_EQ(lines[1].at("value"), -1);
    EXPECT_EQ(lines[1].at("a"), "");
    EXPECT_EQ(section().at("analyticsLines"), 2);
}

TEST_F(SimulatedHostTest, StateDumpListsHostCallsAndAdEvents) {
    start();
    ads()->loadRewardAd("unit-r");
    step(SimulatedHost::kAdLoadFrames); // no listener yet: the event is dropped
    {
        Screen screen;
        ads()->showBanner(false);
        // Asking is itself a host call. That makes three in the list: the load, the banner call
        // and this question with signature "()Z".
        EXPECT_TRUE(ads()->isRewardLoaded());
    }
    const auto host = section();
    const auto& calls = host.at("calls");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].at("class"), "com/carrowdeen/fable/AdmobHelper");
    EXPECT_EQ(calls[0].at("method"), "LoadRewardAd");
    EXPECT_EQ(calls[0].at("signature"), "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].at("args"), nlohmann::json::array({"unit-r"}));
    EXPECT_EQ(calls[1].at("method"), "ShowBanner");
    EXPECT_EQ(calls[1].at("args"), nlohmann::json::array({false}));
    EXPECT_EQ(calls[2].at("signature"), "()Z");
    const auto& events = host.at("events");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].at("event"), "nativeRewardedVideoAdLoaded");
    // The event is still listed although nobody heard it, and the video counts as loaded all the
    // same: the host's state does not depend on a listener.
    EXPECT_EQ(events[0].at("delivered"), false);
    EXPECT_EQ(host.at("ads").at("mode"), "fill");
}

TEST_F(SimulatedHostTest, ResetRemovesTheHost) {
    start();
    eng::lifecycle::resetAll();
    // Asks through instance() because the fixture's own pointer no longer refers to a living host.
    // The dump must lose the "host" section as well, so a reset host leaves no contributor behind.
    EXPECT_EQ(SimulatedHost::instance(), nullptr);
    EXPECT_EQ(eng::statedump::collect().count("host"), 0u);
}

} // namespace
