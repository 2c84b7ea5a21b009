package carrowdeen.jvmtest;

/**
 * Test-only native methods (libcarrowdeen_jvmtest.so) that drive the game library
 * the way its screens do: register a listener, track, query, buy, show ads.
 */
public final class TestBridge {
    private TestBridge() {}

    /** Switches the library's log echo to stderr (off for the long loops). */
    public static native void setLogEcho(boolean echo);

    /** Registers a listener that records every ad event and relays the video events. */
    public static native void installListener();
    public static native void removeListener();
    /** Events the listener received and notifications posted since the last call. */
    public static native String[] takeEvents();
    /** Lets the start hook record "started". */
    public static native void installStartProbe();

    public static native void track(String category, String action, int value);
    /** n analytics calls made inside one native call. */
    public static native void trackMany(int n);

    public static native void loadAds();
    public static native void showBanner(boolean visible);
    public static native void showInterstitial();
    public static native void showRewardAd();
    public static native boolean isRewardLoaded();

    public static native void queryInventory();
    /** n queries made inside one native call. */
    public static native void queryMany(int n);
    /** A query whose requester is destroyed before the answer arrives. */
    public static native void queryFromGoneRequester();
    public static native void purchase(String productId, boolean consumable);
    public static native void consume(String productId);
    /** "id|text1|text2|owned" of the table entry (or of the empty record). */
    public static native String sku(String productId);
    public static native int skuCount();

    /** A boolean call of a method the host lacks, and a call to a class it lacks. */
    public static native boolean callMissing();
    public static native boolean logContains(String text);
}
