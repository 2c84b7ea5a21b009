/*
 * Turns advertising requests into JNI calls, by method name, on the host's ad helper class, and
 * keeps the one listener for ad events. Load and show requests return no result; what becomes of
 * them arrives as events through HostCallbacks, which looks the listener up here. The loaders
 * without an argument pass the configured ad unit to the overload that takes an identifier.
 */
#include "platform/AdmobHelper.h"

#include "platform/HostPackage.h"
#include "platform/JniHelpers.h"
#include "platform/PlatformConfig.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

AdmobHelper* AdmobHelper::_instance = nullptr;

AdmobHelper* AdmobHelper::getInstance() {
    if (!_instance) {
        _instance = new AdmobHelper();
        // Lives for the process; a test reset starts over with no listener.
        eng::lifecycle::onReset([] {
            // Clearing the pointer after the delete lets the next getInstance() build a new
            // helper, which registers its own reset hook.
            delete _instance;
            _instance = nullptr;
        });
    }
    return _instance;
}

bool AdmobHelper::canShowAds() {
    return true;
}

AdmobListener* AdmobHelper::getListener() {
    return listener;
}

// Keeps a bare pointer and takes no ownership, so a listener has to be released before it is
// destroyed. Null means that none is registered.
void AdmobHelper::setListener(AdmobListener* l) {
    listener = l;
}

void AdmobHelper::releaseListener(AdmobListener* l) {
    // Goes through the virtual getter and setter, so a subclass that overrides them is respected.
    if (getListener() == l) {
        setListener(nullptr);
    }
}

void AdmobHelper::loadBannerAd(const std::string& identifier) {
    JniHelpers::jniCommonVoidCall("LoadBannerAd", platform::kAdmobHelperClass, identifier);
}

void AdmobHelper::loadInterstitialAd(const std::string& identifier) {
    JniHelpers::jniCommonVoidCall("LoadInterstitialAd", platform::kAdmobHelperClass, identifier);
}

void AdmobHelper::loadRewardAd(const std::string& identifier) {
    JniHelpers::jniCommonVoidCall("LoadRewardAd", platform::kAdmobHelperClass, identifier);
}

void AdmobHelper::loadBannerAd() {
    loadBannerAd(bannerAdUnit());
}

void AdmobHelper::loadInterstitialAd() {
    loadInterstitialAd(interstitialAdUnit());
}

void AdmobHelper::loadRewardAd() {
    loadRewardAd(rewardedAdUnit());
}

// Read from the configuration at each call; nothing is cached here.
std::string AdmobHelper::bannerAdUnit() {
    return platform::PlatformConfig::get().bannerAdUnit;
}

std::string AdmobHelper::interstitialAdUnit() {
    return platform::PlatformConfig::get().interstitialAdUnit;
}

std::string AdmobHelper::rewardedAdUnit() {
    return platform::PlatformConfig::get().rewardedAdUnit;
}

void AdmobHelper::showBanner(bool visible) {
    eng::logDebugf("cpp", "cpp AdmobHelper showBanner visible %d", visible ? 1 : 0);
    JniHelpers::jniCommonVoidCall("ShowBanner", platform::kAdmobHelperClass, visible);
}

void AdmobHelper::showInterstitial() {
    eng::logDebugf("cpp", "cpp AdmobHelper showInterstitial");
    JniHelpers::jniCommonVoidCall("ShowInterstitial", platform::kAdmobHelperClass);
}

void AdmobHelper::showRewardAd() {
    JniHelpers::jniCommonVoidCall("ShowRewardVideo", platform::kAdmobHelperClass);
}

bool AdmobHelper::isRewardLoaded() {
    // Asks the host each time, so the answer holds only for the moment of the call.
    return JniHelpers::jniCommonBoolCall("IsRewardLoaded", platform::kAdmobHelperClass);
}
