#pragma once
// Receives the host's advertising events. The current screen's root object
// implements it next to its engine base and registers itself with AdmobHelper.
// The seven rewarded-video events take no argument; the seven general events
// carry the ad-unit identifier of the ad concerned. Every event does nothing
// unless the listener overrides it, so a screen names only the events it handles.

#include <string>

class AdmobListener {
public:
    virtual ~AdmobListener() = default;

    virtual void onRewarded() {}
    virtual void onRewardedVideoAdClosed() {}
    virtual void onRewardedVideoAdFailedToLoad() {}
    virtual void onRewardedVideoAdLoaded() {}
    virtual void onRewardedVideoAdOpened() {}
    virtual void onRewardedVideoStarted() {}
    virtual void onRewardedVideoAdLeftApplication() {}

    virtual void onAdClosed(const std::string& identifier) { (void)identifier; }
    virtual void onAdFailedToLoad(const std::string& identifier) { (void)identifier; }
    virtual void onAdLeftApplication(const std::string& identifier) { (void)identifier; }
    virtual void onAdOpened(const std::string& identifier) { (void)identifier; }
    virtual void onAdLoaded(const std::string& identifier) { (void)identifier; }
    virtual void onAdClicked(const std::string& identifier) { (void)identifier; }
    virtual void onAdImpression(const std::string& identifier) { (void)identifier; }
};
