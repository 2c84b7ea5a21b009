// Gift boxes on the level map: shown exactly while a rewarded video is ready; a tap
// released on one plays the video, whose reward pays 200 coins after a coin shower.
#include "game/screens/ScreenFixture.h"

#include "data/LevelManager.h"
#include "platform/AdmobHelper.h"
#include "platform/HostCallbacks.h"
#include "popups/PopupEffect.h"

#include "engine/services/NotificationCenter.h"

namespace {

using eng::Vec2;

class MapGiftTest : public gametest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        progressAt(0, 0, 1000); // the first gift box is on the first screen
    }
    void arrive(bool videoReady) {
        host->rewardLoaded = videoReady;
        show(1);
    }
    eng::ImageButton* firstGift() const { return map()->getGifts().front().get(); }
    Vec2 giftOnScreen() const {
        return firstGift()->getParent()->convertToWorldSpace(firstGift()->getPosition());
    }
    int visibleGifts() const {
        int n = 0;
        for (const auto& gift : map()->getGifts()) {
            n += gift->isVisible() ? 1 : 0;
        }
        return n;
    }
    int showers() const {
        int n = 0;
        for (eng::Node* child : map()->getChildren()) {
            n += dynamic_cast<PopupEffect*>(child) != nullptr ? 1 : 0;
        }
        return n;
    }
    int coins() { return levels()->getSaveData().currCoin; }
    // The balance in the profile on disk.
    static int savedCoins() {
        return gametest::getInt(gametest::readBytes(LevelManager::saveFilePath()), 4);
    }
    std::string coinLabel() const {
        return dynamic_cast<eng::Label*>(map()->getChildByTag(SelectLevelLayer::kTagCoinLabel))
            ->getString();
    }
    static std::size_t posted(const char* name) {
        return eng::NotificationCenter::getInstance()->postCount(name);
    }
};

TEST_F(MapGiftTest, BoxesAreVisibleExactlyWhileAVideoIsReady) {
    arrive(false);
    ASSERT_EQ(map()->getGifts().size(), 10u);
    EXPECT_EQ(visibleGifts(), 0);
    EXPECT_EQ(AdmobHelper::getInstance()->getListener(), static_cast<AdmobListener*>(map()));

    // The general "loaded" event of the video's ad unit is passed on, but shows no box.
    HostCallbacks::nativeAdLoaded(AdmobHelper::rewardedAdUnit());
    EXPECT_EQ(posted("notifi_videoadsloaded"), 1u);
    EXPECT_EQ(visibleGifts(), 0);
    HostCallbacks::nativeAdLoaded(AdmobHelper::bannerAdUnit());
    HostCallbacks::nativeAdLoaded(AdmobHelper::interstitialAdUnit());
    EXPECT_EQ(posted("notifi_videoadsloaded"), 1u);

    HostCallbacks::nativeRewardedVideoAdLoaded();
    EXPECT_EQ(posted("notifi_videoadsloaded"), 2u);
    EXPECT_EQ(visibleGifts(), 10);

    // The other events change nothing.
    HostCallbacks::nativeRewardedVideoAdFailedToLoad();
    HostCallbacks::nativeRewardedVideoAdOpened();
    HostCallbacks::nativeRewardedVideoStarted();
    HostCallbacks::nativeRewardedVideoAdLeftApplication();
    for (const char* id : {"a", "b"}) {
        HostCallbacks::nativeAdClosed(id);
        HostCallbacks::nativeAdFailedToLoad(id);
        HostCallbacks::nativeAdLeftApplication(id);
        HostCallbacks::nativeAdOpened(id);
        HostCallbacks::nativeAdClicked(id);
        HostCallbacks::nativeAdImpression(id);
    }
    EXPECT_EQ(visibleGifts(), 10);
    EXPECT_TRUE(tracked().empty());
}

TEST_F(MapGiftTest, BoxesWobbleEachWithItsOwnPause) {
    arrive(true);
    EXPECT_EQ(visibleGifts(), 10);
    step(14); // a quarter second after arrival every box leans to -10 degrees
    for (const auto& gift : map()->getGifts()) {
        EXPECT_NEAR(gift->getRotation(), -10.f, 0.01f);
        EXPECT_FLOAT_EQ(gift->getZoomScale(), 0.1f);
        EXPECT_TRUE(gift->isPressedActionEnabled());
        EXPECT_EQ(gift->getLocalZOrder(), 1);
    }
    step(45 + 60); // after the first wobble the pauses differ
    std::set<float> angles;
    for (const auto& gift : map()->getGifts()) {
        angles.insert(gift->getRotation());
    }
    EXPECT_GT(angles.size(), 1u);
}

TEST_F(MapGiftTest, TheRewardPaysTwoHundredCoinsAtOnceAndTheShowerOnlyShowsThem) {
    arrive(true);
    tap(giftOnScreen());
    EXPECT_EQ(host->callsOf("ShowRewardVideo").size(), 1u);
    EXPECT_EQ(map()->getVideoGift(), firstGift());
    EXPECT_EQ(visibleGifts(), 0);

    HostCallbacks::nativeRewarded();
    EXPECT_TRUE(map()->isRewarded());
    EXPECT_EQ(coins(), 1200); // the reward has arrived: paid and saved
    EXPECT_EQ(savedCoins(), 1200);
    HostCallbacks::nativeRewarded(); // a repeated report pays nothing more
    EXPECT_EQ(coins(), 1200);
    const std::size_t loadsBefore = host->callsOf("LoadRewardAd").size();
    host->rewardLoaded = false; // the video shown is used up
    HostCallbacks::nativeRewardedVideoAdClosed();
    EXPECT_EQ(posted("notifi_videoadsrewarded"), 2u);
    EXPECT_EQ(posted("notifi_videoadsclosed"), 1u);
    EXPECT_EQ(host->callsOf("LoadRewardAd").size(), loadsBefore + 1);
    EXPECT_EQ(showers(), 1);
    auto* shower = dynamic_cast<PopupEffect*>(map()->getChildByName("pe"));
    ASSERT_NE(shower, nullptr);
    EXPECT_EQ(shower->getLocalZOrder(), 100);
    EXPECT_EQ(map()->getVideoGift(), nullptr);
    EXPECT_FALSE(map()->isRewarded());
    EXPECT_EQ(visibleGifts(), 0);

    step();
    EXPECT_EQ(coinLabel(), "1200");
    step(149); // 2.5 s: the shower ends, and pays nothing more
    EXPECT_TRUE(shower->isEffectDone());
    step(200);
    EXPECT_EQ(coins(), 1200); // once
    EXPECT_EQ(savedCoins(), 1200);
    EXPECT_EQ(tracked(), (std::vector<std::string>{"ActionName_Gift_WatchVideo",
                                                   "ActionName_Gift_VideoDone"}));

    // The next video brings the boxes back; the box can be used again.
    HostCallbacks::nativeRewardedVideoAdLoaded();
    EXPECT_EQ(visibleGifts(), 10);
}

TEST_F(MapGiftTest, BoxesFollowWhetherAVideoIsReadyAfterARepeatedClose) {
    arrive(true);
    tap(giftOnScreen());
    HostCallbacks::nativeRewardedVideoAdClosed();
    host->rewardLoaded = true; // the next video is ready, its "loaded" already spent
    HostCallbacks::nativeRewardedVideoAdClosed();
    EXPECT_EQ(visibleGifts(), 10);
    host->rewardLoaded = false;
    HostCallbacks::nativeRewardedVideoAdClosed();
    EXPECT_EQ(visibleGifts(), 0);
}

TEST_F(MapGiftTest, CloseWithoutRewardGrantsNothingAndTracksTheCancel) {
    arrive(true);
    tap(giftOnScreen());
    host->rewardLoaded = false; // the video shown is used up
    HostCallbacks::nativeRewardedVideoAdClosed();
    EXPECT_EQ(showers(), 0);
    step(200);
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(tracked(), (std::vector<std::string>{"ActionName_Gift_WatchVideo",
                                                   "ActionName_Gift_VideoCancel"}));
    EXPECT_EQ(visibleGifts(), 0);
}

TEST_F(MapGiftTest, TouchDraggedOffTheBoxOrCancelledStartsNothing) {
    arrive(true);
    const Vec2 at = giftOnScreen();
    director->queueDesignTouch(eng::TouchPhase::Began, 1, at);
    step();
    director->queueDesignTouch(eng::TouchPhase::Moved, 1, at + Vec2{400, 0});
    step();
    director->queueDesignTouch(eng::TouchPhase::Ended, 1, at + Vec2{400, 0});
    step();
    director->queueDesignTouch(eng::TouchPhase::Began, 2, at);
    step();
    director->queueDesignTouch(eng::TouchPhase::Cancelled, 2, at);
    step();
    EXPECT_TRUE(host->callsOf("ShowRewardVideo").empty());
    EXPECT_EQ(map()->getVideoGift(), nullptr);
    EXPECT_EQ(visibleGifts(), 10);
    EXPECT_TRUE(tracked().empty());
}

TEST_F(MapGiftTest, VideoStartedByTheBoosterPopupGrantsNothingHere) {
    arrive(true);
    // No box was tapped: the video is another screen part's.
    host->rewardLoaded = false; // and it is used up
    HostCallbacks::nativeRewarded();
    HostCallbacks::nativeRewardedVideoAdClosed();
    EXPECT_EQ(posted("notifi_videoadsrewarded"), 1u);
    EXPECT_EQ(posted("notifi_videoadsclosed"), 1u);
    EXPECT_EQ(showers(), 0);
    step(200);
    EXPECT_EQ(coins(), 1000);
    EXPECT_TRUE(tracked().empty());
    EXPECT_EQ(visibleGifts(), 0); // until the next video is ready
}

TEST_F(MapGiftTest, AnEffectWithAnObjectPaysNothing) {
    arrive(true);
    eng::Ref* someone = map();
    eng::NotificationCenter::getInstance()->postNotification("notifi_showeffectdone", someone);
    EXPECT_EQ(coins(), 1000);
    eng::NotificationCenter::getInstance()->postNotification("notifi_showeffectdone");
    EXPECT_EQ(coins(), 1200);
}

// The booster popup on the map hears the map's videos from the layer: a video watched
// for a booster grants it, and nothing of the map observes the video notifications,
// which are still announced.
TEST_F(MapGiftTest, TheBoosterPopupHearsTheMapsVideosFromTheLayer) {
    progressAt(5, 5);
    levels()->addCoin(-coins()); // no coins: a booster is offered for a video
    levels()->activeItem(0);
    arrive(true);
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    for (const char* n :
         {"notifi_videoadsloaded", "notifi_videoadsrewarded", "notifi_videoadsclosed"}) {
        EXPECT_EQ(centre->observerCount(n), 0u) << n;
    }
    PopupSelectItem* popup = mapScene()->getItemPopup();
    levels()->setTempLevel(5);
    popup->Show();
    step(30);
    const auto centreOf = [](const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    };
    tap(centreOf(popup->getToggle(0)));
    ASSERT_TRUE(popup->getWatchVideoItem()->isVisible()) << "a video is offered";
    tap(centreOf(popup->getWatchVideoItem()));
    EXPECT_TRUE(popup->getIsVideoShowing());
    HostCallbacks::nativeRewarded();
    HostCallbacks::nativeRewardedVideoAdClosed();
    EXPECT_TRUE(popup->isItemSelected(0));
    EXPECT_TRUE(popup->isItemByVideo(0));
    EXPECT_EQ(coins(), 0) << "a booster's video pays no gift coins";
    EXPECT_EQ(posted("notifi_videoadsrewarded"), 1u);
    EXPECT_EQ(posted("notifi_videoadsclosed"), 1u);
}

} // namespace
