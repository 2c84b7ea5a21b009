#pragma once
// The game's one door to the host's advertising: loads and shows the banner,
// interstitials and rewarded videos, answers whether a rewarded video is ready,
// and hands the host's ad events to the one registered AdmobListener.
//
// Listener hand-over between screens: a screen registers itself when it is
// constructed (setListener(this)) and, when destroyed, calls
// releaseListener(this), which clears the registration only while it is still
// its own. The next screen is constructed before the old one is destroyed, so
// the old one leaves the new registration in place.

#include "platform/AdmobListener.h"

#include <string>

// Notifications the listeners post for the HUD and popups (no payload).
inline constexpr const char* kNotifyVideoAdsRewarded = "notifi_videoadsrewarded";
inline constexpr const char* kNotifyVideoAdsClosed = "notifi_videoadsclosed";
inline constexpr const char* kNotifyVideoAdsLoaded = "notifi_videoadsloaded";

class AdmobHelper {
public:
    static AdmobHelper* getInstance();

    virtual ~AdmobHelper() = default;
    virtual bool canShowAds();
    virtual AdmobListener* getListener();
    virtual void setListener(AdmobListener* listener);

    // Clears the registration when it is still `listener` (for destructors).
    void releaseListener(AdmobListener* listener);

    // Host "LoadBannerAd", "LoadInterstitialAd", "LoadRewardAd".
    void loadBannerAd(const std::string& identifier);
    void loadInterstitialAd(const std::string& identifier);
    void loadRewardAd(const std::string& identifier);
    // The same with the configured ad-unit identifiers (PlatformConfig).
    void loadBannerAd();
    void loadInterstitialAd();
    void loadRewardAd();

    // The configured ad-unit identifiers.
    static std::string bannerAdUnit();
    static std::string interstitialAdUnit();
    static std::string rewardedAdUnit();

    // Host "ShowBanner" (true shows, false hides), "ShowInterstitial", "ShowRewardVideo".
    void showBanner(bool visible);
    void showInterstitial();
    void showRewardAd();
    // Host "IsRewardLoaded": true when a rewarded video is ready; false when the
    // host cannot be asked.
    bool isRewardLoaded();

protected:
    AdmobHelper() = default;

private:
    static AdmobHelper* _instance;
    AdmobListener* listener = nullptr;
};
