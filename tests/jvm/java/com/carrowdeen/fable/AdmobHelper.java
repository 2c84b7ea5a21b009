package com.carrowdeen.fable;

import carrowdeen.jvmtest.HostCalls;
import com.googleplay.services.AdmobRewardedVideoListener;

/** Advertising calls of the test host. */
public final class AdmobHelper {
    /** What IsRewardLoaded answers. */
    public static boolean rewardLoaded = false;
    /** When set, ShowRewardVideo plays the video at once: reward, then close. */
    public static boolean instantVideo = false;

    private AdmobHelper() {}

    public static void LoadBannerAd(String id) {
        HostCalls.record(AdmobHelper.class, "LoadBannerAd", id);
    }

    public static void LoadInterstitialAd(String id) {
        HostCalls.record(AdmobHelper.class, "LoadInterstitialAd", id);
    }

    public static void LoadRewardAd(String id) {
        HostCalls.record(AdmobHelper.class, "LoadRewardAd", id);
    }

    public static void ShowBanner(boolean visible) {
        HostCalls.record(AdmobHelper.class, "ShowBanner", visible);
    }

    public static void ShowInterstitial() {
        HostCalls.record(AdmobHelper.class, "ShowInterstitial");
    }

    public static void ShowRewardVideo() {
        HostCalls.record(AdmobHelper.class, "ShowRewardVideo");
        if (instantVideo) {
            // A host calling back from inside a host call: the library is re-entered.
            AdmobRewardedVideoListener.nativeRewardedVideoAdOpened();
            AdmobRewardedVideoListener.nativeRewarded();
            AdmobRewardedVideoListener.nativeRewardedVideoAdClosed();
        }
    }

    public static boolean IsRewardLoaded() {
        HostCalls.record(AdmobHelper.class, "IsRewardLoaded");
        return rewardLoaded;
    }
}
