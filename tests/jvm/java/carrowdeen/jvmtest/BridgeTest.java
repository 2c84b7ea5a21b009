package carrowdeen.jvmtest;

import com.carrowdeen.fable.AdmobHelper;
import com.carrowdeen.fable.AppActivity;
import com.carrowdeen.fable.NativeUtils;
import com.googleplay.services.AdmobListener;
import com.googleplay.services.AdmobRewardedVideoListener;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Loads the game library into this JVM, exactly as the phone's activity would, and
 * checks the host contract from the host's side: every native entry point, with a
 * listener registered and without; what reached the listener; and every host call
 * the library made, with its class, method, signature and arguments.
 *
 * Arguments: the game library, the test bridge library, and the three ad-unit
 * identifiers the run configured (CARROWDEEN_PLATFORM_CONFIG).
 */
public final class BridgeTest {
    static final String MAIN = "com.carrowdeen.fable.";
    static final String TRACK_SIG =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V";
    static final String[] COINS = {
        "com.tolvinar.pondervale.packagecoin1", "com.tolvinar.pondervale.packagecoin2",
        "com.tolvinar.pondervale.packagecoin3", "com.tolvinar.pondervale.packagecoin4",
    };

    static int checks = 0;
    static final List<String> failures = new ArrayList<>();
    static String banner;
    static String interstitial;
    static String rewarded;

    public static void main(String[] args) {
        if (args.length != 5) {
            System.err.println("usage: BridgeTest GAME_LIB TEST_LIB BANNER INTERSTITIAL REWARDED");
            System.exit(2);
        }
        System.load(args[0]);
        System.load(args[1]);
        banner = args[2];
        interstitial = args[3];
        rewarded = args[4];

        withoutListener();
        startHook();
        everyAdEventReachesTheListener();
        rewardedVideoCycle();
        advertisingCalls();
        analytics();
        store();
        hostFaults();
        savedGameAndSharing();
        listenerRemoved();
        loops();

        if (!failures.isEmpty()) {
            for (String f : failures) {
                System.out.println("FAIL: " + f);
            }
            System.out.println("JVM bridge test FAILED: " + failures.size() + " of " + checks + " checks");
            System.exit(1);
        }
        System.out.println("JVM bridge test passed: " + checks + " checks");
    }

    // ---- checking helpers ----

    static void check(boolean ok, String what) {
        ++checks;
        if (!ok) {
            failures.add(what);
        }
    }

    static void checkEq(Object actual, Object expected, String what) {
        check(expected.equals(actual), what + ": expected " + expected + " but got " + actual);
    }

    static List<String> events() {
        return Arrays.asList(TestBridge.takeEvents());
    }

    static void checkEvents(String what, String... expected) {
        checkEq(events(), Arrays.asList(expected), what);
    }

    static void checkCall(HostCalls.Call c, String className, String method, String signature,
                          Object... args) {
        String what = "host call " + method;
        checkEq(c.className, className, what + " class");
        checkEq(c.method, method, what + " method");
        checkEq(c.signature, signature, what + " signature");
        checkEq(c.args, Arrays.asList(args), what + " arguments");
    }

    static void checkCalls(String what, List<HostCalls.Call> calls, int count) {
        checkEq(calls.size(), count, what + ": number of host calls " + calls);
    }

    static void allAdEvents(String id) {
        AdmobRewardedVideoListener.nativeRewarded();
        AdmobRewardedVideoListener.nativeRewardedVideoAdClosed();
        AdmobRewardedVideoListener.nativeRewardedVideoAdFailedToLoad();
        AdmobRewardedVideoListener.nativeRewardedVideoAdLoaded();
        AdmobRewardedVideoListener.nativeRewardedVideoAdOpened();
        AdmobRewardedVideoListener.nativeRewardedVideoStarted();
        AdmobRewardedVideoListener.nativeRewardedVideoAdLeftApplication();
        AdmobListener.nativeAdClosed(id);
        AdmobListener.nativeAdFailedToLoad(id);
        AdmobListener.nativeAdLeftApplication(id);
        AdmobListener.nativeAdOpened(id);
        AdmobListener.nativeAdLoaded(id);
        AdmobListener.nativeAdClicked(id);
        AdmobListener.nativeAdImpression(id);
    }

    // ---- the checks ----

    static void withoutListener() {
        allAdEvents("unit-a");
        allAdEvents(null);
        checkEvents("ad events before any listener are dropped");
        checkCalls("no listener, no host calls", HostCalls.take(), 0);
    }

    static void startHook() {
        AppActivity.nativeStart(); // nothing registered yet: logged, nothing happens
        TestBridge.installStartProbe();
        AppActivity.nativeStart();
        checkEvents("the start hook runs the start function", "started");
    }

    static void everyAdEventReachesTheListener() {
        TestBridge.installListener();
        allAdEvents("unit-b");
        checkEvents("every ad event reaches its operation",
                    "onRewarded", "notify:notifi_videoadsrewarded",
                    "onRewardedVideoAdClosed", "notify:notifi_videoadsclosed",
                    "onRewardedVideoAdFailedToLoad",
                    "onRewardedVideoAdLoaded", "notify:notifi_videoadsloaded",
                    "onRewardedVideoAdOpened", "onRewardedVideoStarted",
                    "onRewardedVideoAdLeftApplication",
                    "onAdClosed:unit-b", "onAdFailedToLoad:unit-b", "onAdLeftApplication:unit-b",
                    "onAdOpened:unit-b", "onAdLoaded:unit-b", "onAdClicked:unit-b",
                    "onAdImpression:unit-b");
        List<HostCalls.Call> calls = HostCalls.take();
        checkCalls("the close loads the next video", calls, 1);
        if (calls.size() == 1) {
            checkCall(calls.get(0), MAIN + "AdmobHelper", "LoadRewardAd", "(Ljava/lang/String;)V", rewarded);
        }
        // Identifiers outside the basic plane and null identifiers.
        AdmobListener.nativeAdLoaded("ad-\uD83D\uDC38-\u00e9");
        AdmobListener.nativeAdClosed(null);
        AdmobListener.nativeAdImpression("");
        checkEvents("identifiers are converted to UTF-8; null reads as empty",
                    "onAdLoaded:ad-\uD83D\uDC38-\u00e9", "onAdClosed:", "onAdImpression:");
    }

    static void rewardedVideoCycle() {
        AdmobRewardedVideoListener.nativeRewarded();
        AdmobRewardedVideoListener.nativeRewardedVideoAdClosed();
        checkEvents("reward then close", "onRewarded", "notify:notifi_videoadsrewarded",
                    "onRewardedVideoAdClosed", "notify:notifi_videoadsclosed");
        checkCalls("one load after the rewarded close", HostCalls.take(), 1);

        AdmobRewardedVideoListener.nativeRewardedVideoAdClosed();
        checkEvents("a cancelled video posts only the close", "onRewardedVideoAdClosed",
                    "notify:notifi_videoadsclosed");
        checkCalls("one load after the cancelled close", HostCalls.take(), 1);

        // A host that answers from inside the show call re-enters the library.
        AdmobHelper.instantVideo = true;
        TestBridge.showRewardAd();
        AdmobHelper.instantVideo = false;
        checkEvents("a video played inside the show call", "onRewardedVideoAdOpened", "onRewarded",
                    "notify:notifi_videoadsrewarded", "onRewardedVideoAdClosed",
                    "notify:notifi_videoadsclosed");
        List<HostCalls.Call> calls = HostCalls.take();
        checkCalls("show, then the nested load", calls, 2);
        if (calls.size() == 2) {
            checkCall(calls.get(0), MAIN + "AdmobHelper", "ShowRewardVideo", "()V");
            checkCall(calls.get(1), MAIN + "AdmobHelper", "LoadRewardAd", "(Ljava/lang/String;)V", rewarded);
        }
    }

    static void advertisingCalls() {
        TestBridge.loadAds();
        TestBridge.showBanner(true);
        TestBridge.showBanner(false);
        TestBridge.showInterstitial();
        TestBridge.showRewardAd();
        AdmobHelper.rewardLoaded = false;
        check(!TestBridge.isRewardLoaded(), "IsRewardLoaded false passes through");
        AdmobHelper.rewardLoaded = true;
        check(TestBridge.isRewardLoaded(), "IsRewardLoaded true passes through");
        AdmobHelper.rewardLoaded = false;
        List<HostCalls.Call> calls = HostCalls.take();
        checkCalls("advertising calls", calls, 9);
        if (calls.size() == 9) {
            String ads = MAIN + "AdmobHelper";
            checkCall(calls.get(0), ads, "LoadBannerAd", "(Ljava/lang/String;)V", banner);
            checkCall(calls.get(1), ads, "LoadInterstitialAd", "(Ljava/lang/String;)V", interstitial);
            checkCall(calls.get(2), ads, "LoadRewardAd", "(Ljava/lang/String;)V", rewarded);
            checkCall(calls.get(3), ads, "ShowBanner", "(Z)V", true);
            checkCall(calls.get(4), ads, "ShowBanner", "(Z)V", false);
            checkCall(calls.get(5), ads, "ShowInterstitial", "()V");
            checkCall(calls.get(6), ads, "ShowRewardVideo", "()V");
            checkCall(calls.get(7), ads, "IsRewardLoaded", "()Z");
            checkCall(calls.get(8), ads, "IsRewardLoaded", "()Z");
        }
        check(TestBridge.logContains("cpp AdmobHelper showBanner visible 0"), "showBanner(false) log line");
        check(TestBridge.logContains("cpp AdmobHelper showInterstitial"), "showInterstitial log line");
    }

    static void analytics() {
        TestBridge.track("Action_Ux", "ActionName_MainMenu_Play", 0);
        TestBridge.track("", "", 0);
        TestBridge.track("Action_Gp", "ActionName_GameLayer_CompleteLevel_12", -1);
        TestBridge.track("Action_Ads", "ActionName_\uD83D\uDC38", Integer.MIN_VALUE);
        List<HostCalls.Call> calls = HostCalls.take();
        checkCalls("analytics calls", calls, 4);
        if (calls.size() == 4) {
            String nu = MAIN + "NativeUtils";
            checkCall(calls.get(0), nu, "googleTracking", TRACK_SIG, "", "", "Action_Ux",
                      "ActionName_MainMenu_Play", 0L);
            checkCall(calls.get(1), nu, "googleTracking", TRACK_SIG, "", "", "", "", 0L);
            checkCall(calls.get(2), nu, "googleTracking", TRACK_SIG, "", "", "Action_Gp",
                      "ActionName_GameLayer_CompleteLevel_12", -1L);
            checkCall(calls.get(3), nu, "googleTracking", TRACK_SIG, "", "", "Action_Ads",
                      "ActionName_\uD83D\uDC38", (long) Integer.MIN_VALUE);
        }
    }

    static void store() {
        String nu = MAIN + "NativeUtils";
        checkEq(TestBridge.skuCount(), 4, "the table starts with four products");
        checkEq(TestBridge.sku("com.example.unknown"), "|||0", "an unknown product reads empty");
        checkEq(TestBridge.skuCount(), 4, "reading an unknown product adds nothing");

        TestBridge.queryInventory();
        List<HostCalls.Call> calls = HostCalls.take();
        checkCalls("query", calls, 1);
        if (calls.size() == 1) {
            checkCall(calls.get(0), nu, "queryIAPItems", "([Ljava/lang/String;Z)V", Arrays.asList(COINS), true);
        }
        String extra = "com.tolvinar.pondervale.packagecoin0";
        NativeUtils.nativeQueryIAPItems(new String[] {COINS[1], extra}, new String[] {"$1.99", "$0.49"},
                                        new String[] {"Heap", "Handful"}, new boolean[] {true, false});
        checkEvents("the query answer calls back", "queryDone");
        checkEq(TestBridge.sku(COINS[1]), COINS[1] + "|Heap|$1.99|1", "query answer stored");
        checkEq(TestBridge.sku(extra), extra + "|Handful|$0.49|0", "new product stored");
        TestBridge.queryInventory();
        calls = HostCalls.take();
        if (calls.size() == 1) {
            checkEq(calls.get(0).args.get(0),
                    Arrays.asList(extra, COINS[0], COINS[1], COINS[2], COINS[3]),
                    "the next query sends five identifiers in ascending order");
        } else {
            check(false, "second query made");
        }

        TestBridge.purchase(COINS[1], true);
        calls = HostCalls.take();
        checkCalls("purchase", calls, 1);
        if (calls.size() == 1) {
            checkCall(calls.get(0), nu, "purchaseIAPItem", "(Ljava/lang/String;Z)V", COINS[1], true);
        }
        NativeUtils.nativePurchaseItem(COINS[1], false);
        checkEvents("a failed purchase reaches the callback", "purchase:" + COINS[1] + ":0");
        checkEq(TestBridge.sku(COINS[1]), COINS[1] + "|Heap|$1.99|0", "a failed purchase clears owned");
        NativeUtils.nativePurchaseItem(COINS[2], true);
        checkEvents("a successful purchase reaches the callback", "purchase:" + COINS[2] + ":1");

        NativeUtils.nativeQueryIAPItems(new String[] {COINS[3]}, new String[] {""}, new String[] {""},
                                        new boolean[] {true});
        events();
        TestBridge.consume(COINS[3]);
        checkEq(TestBridge.sku(COINS[3]), COINS[3] + "|||0", "consume clears owned at once");
        calls = HostCalls.take();
        checkCalls("consume", calls, 1);
        if (calls.size() == 1) {
            checkCall(calls.get(0), nu, "consumeIAPItem", "(Ljava/lang/String;)V", COINS[3]);
        }

        NativeUtils.nativeQueryIAPItems(new String[0], new String[0], new String[0], new boolean[0]);
        checkEvents("an empty answer still calls back", "queryDone");
    }

    static void hostFaults() {
        int before = TestBridge.skuCount();
        // Detail arrays shorter than the identifiers: only the common length is read.
        NativeUtils.nativeQueryIAPItems(COINS, new String[] {"p0", "p1"}, new String[] {"t0", "t1", "t2"},
                                        new boolean[] {true, true, true, true});
        checkEvents("short arrays: still one answer", "queryDone");
        checkEq(TestBridge.sku(COINS[0]), COINS[0] + "|t0|p0|1", "short arrays: first entry");
        checkEq(TestBridge.sku(COINS[1]), COINS[1] + "|t1|p1|1", "short arrays: second entry");
        check(TestBridge.logContains("reading 2"), "short arrays are logged");
        // Null arrays and null elements.
        NativeUtils.nativeQueryIAPItems(null, null, null, null);
        checkEvents("null arrays: still one answer", "queryDone");
        NativeUtils.nativeQueryIAPItems(new String[] {COINS[2], null}, new String[] {null, "x"},
                                        new String[] {"t", null}, new boolean[] {false, true});
        checkEvents("null elements: still one answer", "queryDone");
        checkEq(TestBridge.sku(COINS[2]), COINS[2] + "|t||0", "a null text reads as empty");
        checkEq(TestBridge.skuCount(), before, "a null identifier adds no entry");
        NativeUtils.nativePurchaseItem(null, true);
        checkEvents("a null product identifier reads as empty", "purchase::1");

        // The requester is gone before the answer: the table follows, the callback does not run.
        TestBridge.queryFromGoneRequester();
        HostCalls.take();
        NativeUtils.nativeQueryIAPItems(new String[] {COINS[0]}, new String[] {"p"}, new String[] {"t"},
                                        new boolean[] {false});
        NativeUtils.nativePurchaseItem(COINS[0], true);
        checkEvents("answers for a requester that is gone are not delivered");
        checkEq(TestBridge.sku(COINS[0]), COINS[0] + "|t|p|0", "the table still takes the answer");

        // A host method that throws: described and cleared, the next call works.
        HostCalls.throwOn = "ShowInterstitial";
        TestBridge.showInterstitial();
        HostCalls.throwOn = "IsRewardLoaded";
        AdmobHelper.rewardLoaded = true;
        check(!TestBridge.isRewardLoaded(), "a throwing boolean host method answers false");
        AdmobHelper.rewardLoaded = false;
        TestBridge.track("Action_Ux", "ActionName_AfterException", 0);
        List<HostCalls.Call> calls = HostCalls.take();
        checkCalls("calls around host exceptions", calls, 3);
        check(TestBridge.logContains("host exception in call of com/carrowdeen/fable/AdmobHelper.ShowInterstitial"),
              "a host exception is logged");

        // Methods the host lacks.
        check(!TestBridge.callMissing(), "missing host methods answer false");
        check(TestBridge.logContains("host class com/carrowdeen/fable/NoSuchClass not found"),
              "a missing class is logged");
        check(TestBridge.logContains("NoSuchMethod()Z not found"), "a missing method is logged");
        checkCalls("missing methods make no host call", HostCalls.take(), 0);
    }

    static void savedGameAndSharing() {
        com.googleplay.services.NativeUtils.nativeLoadSavedGame("{\"coins\":5}");
        com.googleplay.services.NativeUtils.nativeLoadSavedGame(null);
        com.googleplay.services.NativeUtils.nativeFBShareDialog(true);
        AppActivity.nativeFBShareDialog(false);
        checkEvents("saved game and share dialogs change nothing");
        checkCalls("saved game and share dialogs call no host method", HostCalls.take(), 0);
    }

    static void listenerRemoved() {
        TestBridge.removeListener();
        allAdEvents("unit-c");
        checkEvents("events after the listener is gone are dropped");
        checkCalls("no listener, no load", HostCalls.take(), 0);
    }

    static void loops() {
        // Many host calls in a row: a leaked local reference would overflow the
        // frame's capacity and -Xcheck:jni would report it.
        HostCalls.keep = false;
        TestBridge.setLogEcho(false);
        long start = HostCalls.total();
        for (int i = 0; i < 10000; ++i) {
            TestBridge.track("Action_Ux", "ActionName_Loop", i);
        }
        TestBridge.trackMany(10000);
        checkEq(HostCalls.total() - start, 20000L, "twenty thousand analytics calls reached the host");

        String[] ids = new String[40];
        String[] second = new String[40];
        String[] third = new String[40];
        boolean[] owned = new boolean[40];
        for (int i = 0; i < ids.length; ++i) {
            ids[i] = "com.tolvinar.pondervale.loop" + (i % 8);
            second[i] = "price " + i;
            third[i] = "title " + i;
            owned[i] = i % 2 == 0;
        }
        TestBridge.queryInventory();
        for (int i = 0; i < 1000; ++i) {
            NativeUtils.nativeQueryIAPItems(ids, second, third, owned);
        }
        List<String> answered = events();
        checkEq(answered.size(), 1000, "a thousand query answers reached the callback");
        start = HostCalls.total();
        TestBridge.queryMany(1000);
        checkEq(HostCalls.total() - start, 1000L, "a thousand queries reached the host");
        HostCalls.keep = true;
        HostCalls.take();
        TestBridge.setLogEcho(true);
    }
}
