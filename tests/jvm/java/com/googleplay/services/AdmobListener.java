package com.googleplay.services;

/** Banner and interstitial callbacks into the game. */
public final class AdmobListener {
    private AdmobListener() {}

    public static native void nativeAdClosed(String id);
    public static native void nativeAdFailedToLoad(String id);
    public static native void nativeAdLeftApplication(String id);
    public static native void nativeAdOpened(String id);
    public static native void nativeAdLoaded(String id);
    public static native void nativeAdClicked(String id);
    public static native void nativeAdImpression(String id);
}
