package com.googleplay.services;

/** Saved-game and share-dialog callbacks into the game. */
public final class NativeUtils {
    private NativeUtils() {}

    public static native void nativeLoadSavedGame(String savedGame);
    public static native void nativeFBShareDialog(boolean done);
}
