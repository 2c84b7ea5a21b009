package com.carrowdeen.fable;

/** The test host's activity: the start hook and the share callback. */
public final class AppActivity {
    private AppActivity() {}

    public static native void nativeStart();

    public static native void nativeFBShareDialog(boolean done);
}
