#pragma once
// What each of the host's callbacks does, once its arguments are C++ values.
// The JNI entry points (NativeEntryPoints.cpp) convert their arguments and call
// these; the simulated host of the desktop and headless runs calls them
// directly. Either way they run on the engine's main thread, and the
// advertising events go straight to the listener registered with AdmobHelper
// (dropped when none is registered).

#include <functional>
#include <string>
#include <vector>

class HostCallbacks {
public:
    HostCallbacks() = delete;

    // Rewarded-video events (AdmobRewardedVideoListener). Each returns true when
    // a listener received it.
    static bool nativeRewarded();
    static bool nativeRewardedVideoAdClosed();
    static bool nativeRewardedVideoAdFailedToLoad();
    static bool nativeRewardedVideoAdLoaded();
    static bool nativeRewardedVideoAdOpened();
    static bool nativeRewardedVideoStarted();
    static bool nativeRewardedVideoAdLeftApplication();

    // Banner and interstitial events (AdmobListener), with the ad-unit identifier.
    static bool nativeAdClosed(const std::string& identifier);
    static bool nativeAdFailedToLoad(const std::string& identifier);
    static bool nativeAdLeftApplication(const std::string& identifier);
    static bool nativeAdOpened(const std::string& identifier);
    static bool nativeAdLoaded(const std::string& identifier);
    static bool nativeAdClicked(const std::string& identifier);
    static bool nativeAdImpression(const std::string& identifier);

    // Store answers (main-package NativeUtils).
    static void nativePurchaseItem(const std::string& productId, bool success);
    // Product details: entry i is (ids[i], text1 = third[i], text2 = second[i],
    // owned[i]). Only as many entries as the shortest array holds are read; a
    // shorter array is logged. The query callback runs afterwards in every case.
    static void nativeQueryIAPItems(const std::vector<std::string>& ids,
                                    const std::vector<std::string>& second,
                                    const std::vector<std::string>& third,
                                    const std::vector<bool>& owned);

    // Saved game and share dialogs: the game acts on nothing they deliver.
    static void nativeLoadSavedGame(const std::string& savedGame);
    static void nativeFBShareDialog(bool done);

    // The start hook: the host has loaded the library and starts the game.
    static void start();
    // What start() runs: the frame's start hook registers itself here.
    static void setStartFunction(std::function<void()> start);
};
