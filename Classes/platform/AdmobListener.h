#pragma once
// Receives the host's advertising events. The current screen's root object
// implements it next to its engine base and registers itself with AdmobHelper.
// The seven rewarded-video events take no argument; the seven general events
// carry the ad-unit identifier of the ad concerned.

#include <string>

class AdmobListener {
public:
    virtual ~AdmobListener() = default;

    virtual void onRewarded() = 0;
    virtual void onRewardedVideoAdClosed() = 0;
    virtual void onRewardedVideoAdFailedToLoad() = 0;
    virtual void onRewardedVideoAdLoaded() = 0;
    virtual void onRewardedVideoAdOpened() = 0;
    virtual void onRewardedVideoStarted() = 0;
    virtual void onRewardedVideoAdLeftApplication() = 0;

    virtual void onAdClosed(const std::string& identifier) = 0;
    virtual void onAdFailedToLoad(const std::string& identifier) = 0;
    virtual void onAdLeftApplication(const std::string& identifier) = 0;
    virtual void onAdOpened(const std::string& identifier) = 0;
    virtual void onAdLoaded(const std::string& identifier) = 0;
    virtual void onAdClicked(const std::string& identifier) = 0;
    virtual void onAdImpression(const std::string& identifier) = 0;
};
