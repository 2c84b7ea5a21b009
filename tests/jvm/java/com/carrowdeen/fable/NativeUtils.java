package com.carrowdeen.fable;

import carrowdeen.jvmtest.HostCalls;

/** Store and analytics calls of the test host; declares the store callbacks. */
public final class NativeUtils {
    private NativeUtils() {}

    public static void googleTracking(String a, String b, String category, String action, long value) {
        HostCalls.record(NativeUtils.class, "googleTracking", a, b, category, action, value);
    }

    public static void queryIAPItems(String[] ids, boolean flag) {
        HostCalls.record(NativeUtils.class, "queryIAPItems", ids, flag);
    }

    public static void purchaseIAPItem(String productId, boolean consumable) {
        HostCalls.record(NativeUtils.class, "purchaseIAPItem", productId, consumable);
    }

    public static void consumeIAPItem(String productId) {
        HostCalls.record(NativeUtils.class, "consumeIAPItem", productId);
    }

    public static native void nativePurchaseItem(String productId, boolean success);

    public static native void nativeQueryIAPItems(String[] ids, String[] second, String[] third,
                                                  boolean[] owned);
}
