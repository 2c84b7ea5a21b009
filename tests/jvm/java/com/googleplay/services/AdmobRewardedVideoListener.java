package com.googleplay.services;

/** Rewarded-video callbacks into the game. */
public final class AdmobRewardedVideoListener {
    private AdmobRewardedVideoListener() {}

    public static native void nativeRewarded();
    public static native void nativeRewardedVideoAdClosed();
    public static native void nativeRewardedVideoAdFailedToLoad();
    public static native void nativeRewardedVideoAdLoaded();
    public static native void nativeRewardedVideoAdOpened();
    public static native void nativeRewardedVideoStarted();
    public static native void nativeRewardedVideoAdLeftApplication();
}
