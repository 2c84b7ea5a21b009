// Test-only native methods of carrowdeen.jvmtest.TestBridge. Built into a
// second shared library that links against the game library, so it drives the
// very singletons the host's callbacks reach.
#include "platform/AdmobHelper.h"
#include "platform/HostCallbacks.h"
#include "platform/HostPackage.h"
#include "platform/IAPInventory.h"
#include "platform/JniHelpers.h"
#include "platform/NativeUtils.h"
#include "platform/VideoAdRelay.h"

#include "engine/base/Log.h"
#include "engine/native/Jni.h"
#include "engine/native/NativeCall.h"
#include "engine/services/NotificationCenter.h"

#include <memory>
#include <string>
#include <vector>

namespace jni = eng::native::jni;

// These methods let the JVM tests drive the game's ad, purchase and tracking singletons and see
// what comes back. Calls go straight down to AdmobHelper, IAPInventory and NativeUtils; the way
// back, through listener calls, notifications and request callbacks, is turned into text by note()
// and gathers in one list until takeEvents hands it to Java. A listener has to be installed before
// the ad events a test wants to see. The list, the listener and the observers live as long as the
// process, so whatever one test leaves there is still present for the next.
#define TEST_BRIDGE(method) Java_carrowdeen_jvmtest_TestBridge_##method

namespace {

// Being a function-local static, the list is built on first use, whichever callback comes first.
// It has no lock of its own, so noting and draining must not overlap on different threads.
std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
}

void note(std::string e) {
    events().push_back(std::move(e));
}

// Records every event and handles the video events as the game's screens do.
class RecordingListener : public AdmobListener {
public:
    void onRewarded() override {
        // Noted before the relay is called, so this entry stands ahead of anything the relay
        // causes to be noted. The closed and loaded handlers keep the same order.
        note("onRewarded");
        VideoAdRelay::rewarded();
    }
    void onRewardedVideoAdClosed() override {
        note("onRewardedVideoAdClosed");
        VideoAdRelay::closed();
    }
    void onRewardedVideoAdFailedToLoad() override { note("onRewardedVideoAdFailedToLoad"); }
    void onRewardedVideoAdLoaded() override {
        note("onRewardedVideoAdLoaded");
        VideoAdRelay::loaded();
    }
    void onRewardedVideoAdOpened() override { note("onRewardedVideoAdOpened"); }
    void onRewardedVideoStarted() override { note("onRewardedVideoStarted"); }
    void onRewardedVideoAdLeftApplication() override { note("onRewardedVideoAdLeftApplication"); }
    // The id follows a colon so that a test can tell which ad the event belongs to: id x gives
    // onAdClosed:x.
    void onAdClosed(const std::string& id) override { note("onAdClosed:" + id); }
    void onAdFailedToLoad(const std::string& id) override { note("onAdFailedToLoad:" + id); }
    void onAdLeftApplication(const std::string& id) override { note("onAdLeftApplication:" + id); }
    void onAdOpened(const std::string& id) override { note("onAdOpened:" + id); }
    void onAdLoaded(const std::string& id) override { note("onAdLoaded:" + id); }
    void onAdClicked(const std::string& id) override { note("onAdClicked:" + id); }
    void onAdImpression(const std::string& id) override { note("onAdImpression:" + id); }
};

// Owns the listener. AdmobHelper is given a raw pointer to it, so the object has to outlive its
// registration there.
std::unique_ptr<RecordingListener>& listener() {
    static std::unique_ptr<RecordingListener> l;
    return l;
}

// The observers are not removed again, not even by removeListener. Without this flag a second
// installListener would register them twice and each notification would be noted twice.
bool observing = false;

void observeNotifications() {
    if (observing) {
        return;
    }
    observing = true;
    for (const char* name :
         {kNotifyVideoAdsRewarded, kNotifyVideoAdsClosed, kNotifyVideoAdsLoaded}) {
        // The lambda keeps its own copy of the name, as it runs long after the loop has ended.
        std::string n = name;
        eng::NotificationCenter::getInstance()->addObserver(
            nullptr, [n](eng::Ref*) { note("notify:" + n); }, n);
    }
}

// The requester of the test's ordinary requests: it lives for the whole run.
const IAPRequester& testRequester() {
    static const IAPRequester requester;
    return requester;
}

} // namespace

// The JVM looks JNI_OnLoad up through this library's handle, which would find
// the game library's (a dependency) and run it a second time; this one only
// names the JNI version.
ENG_JNI_EXPORT jni::Int JNI_OnLoad(void* /*vm*/, void* /*reserved*/) {
    return 0x00010006; // JNI_VERSION_1_6
}

// The test reads some of the game's debug lines: they are on from the moment this
// library is loaded (right after the game library).
const bool gDebugLines = [] {
    // The initialiser of a namespace-scope variable runs while the library loads, before Java can
    // call a method here. The bool exists to give the lambda something to initialise.
    eng::logging::setDebug(true);
    return true;
}();

ENG_JNI_EXPORT void TEST_BRIDGE(setLogEcho)(jni::Env, jni::Object, jni::Boolean echo) {
    eng::logcapture::setEcho(echo != 0);
}

ENG_JNI_EXPORT void TEST_BRIDGE(installListener)(jni::Env, jni::Object) {
    observeNotifications();
    listener() = std::make_unique<RecordingListener>();
    AdmobHelper::getInstance()->setListener(listener().get());
}

ENG_JNI_EXPORT void TEST_BRIDGE(removeListener)(jni::Env, jni::Object) {
    if (listener()) {
        // Released first, destroyed second: the other order would leave AdmobHelper with a pointer
        // to a dead object for a moment. With no listener installed the method does nothing, so
        // calling it twice is harmless.
        AdmobHelper::getInstance()->releaseListener(listener().get());
        listener().reset();
    }
}

ENG_JNI_EXPORT jni::Object TEST_BRIDGE(takeEvents)(jni::Env env, jni::Object) {
    // The Java array is filled before the list is cleared, so each event is handed out once and a
    // test can drain old events by ignoring the result.
    jni::Object out = jni::newStringArray(env, events());
    events().clear();
    return out;
}

ENG_JNI_EXPORT void TEST_BRIDGE(installStartProbe)(jni::Env, jni::Object) {
    // The probe stands in as the start function, so the host's start call shows up as an event.
    HostCallbacks::setStartFunction([] { note("started"); });
}

ENG_JNI_EXPORT void TEST_BRIDGE(track)(jni::Env env, jni::Object, jni::Object category,
                                       jni::Object action, jni::Int value) {
    NativeUtils::googleTracking("", "", jni::toString(env, category), jni::toString(env, action),
                                value);
}

ENG_JNI_EXPORT void TEST_BRIDGE(trackMany)(jni::Env, jni::Object, jni::Int n) {
    // JNI keeps local references until the native method returns, so a large n within one call
    // piles them up unless each tracking call frees its own. The names differ by index: n = 3
    // sends ActionName_Loop_0 to ActionName_Loop_2 with values 0 to 2, and n = 0 sends nothing.
    for (jni::Int i = 0; i < n; ++i) {
        NativeUtils::googleTracking("", "", "Action_Ux", "ActionName_Loop_" + std::to_string(i), i);
    }
}

ENG_JNI_EXPORT void TEST_BRIDGE(loadAds)(jni::Env, jni::Object) {
    AdmobHelper* ads = AdmobHelper::getInstance();
    ads->loadBannerAd();
    ads->loadInterstitialAd();
    ads->loadRewardAd();
}

ENG_JNI_EXPORT void TEST_BRIDGE(showBanner)(jni::Env, jni::Object, jni::Boolean visible) {
    AdmobHelper::getInstance()->showBanner(visible != 0);
}

ENG_JNI_EXPORT void TEST_BRIDGE(showInterstitial)(jni::Env, jni::Object) {
    AdmobHelper::getInstance()->showInterstitial();
}

ENG_JNI_EXPORT void TEST_BRIDGE(showRewardAd)(jni::Env, jni::Object) {
    AdmobHelper::getInstance()->showRewardAd();
}

ENG_JNI_EXPORT jni::Boolean TEST_BRIDGE(isRewardLoaded)(jni::Env, jni::Object) {
    return AdmobHelper::getInstance()->isRewardLoaded() ? 1 : 0;
}

ENG_JNI_EXPORT void TEST_BRIDGE(queryInventory)(jni::Env, jni::Object) {
    IAPInventory::getInstance()->queryInventory([] { note("queryDone"); }, testRequester());
}

ENG_JNI_EXPORT void TEST_BRIDGE(queryMany)(jni::Env, jni::Object, jni::Int n) {
    for (jni::Int i = 0; i < n; ++i) {
        // With a null callback these queries add no queryDone entries, however many are made.
        IAPInventory::getInstance()->queryInventory(nullptr, testRequester());
    }
}

ENG_JNI_EXPORT void TEST_BRIDGE(queryFromGoneRequester)(jni::Env, jni::Object) {
    // This requester dies when the method returns, while both requests may still be waiting for
    // their answers. A queryDone or purchase entry that turns up afterwards shows that a callback
    // ran for a requester already gone.
    auto requester = std::make_unique<IAPRequester>();
    IAPInventory::getInstance()->queryInventory([] { note("queryDone"); }, *requester);
    IAPInventory::getInstance()->purchaseItem(
        IAPInventory::productIds().at(0), true,
        [](const std::string& id, bool ok) { note("purchase:" + id + ":" + (ok ? "1" : "0")); },
        *requester);
}

ENG_JNI_EXPORT void TEST_BRIDGE(purchase)(jni::Env env, jni::Object, jni::Object productId,
                                          jni::Boolean consumable) {
    // The id is converted to a C++ string now, because the Java reference is valid just for this
    // call while the answer may come later. The callback captures nothing for the same reason. For
    // an id of gem, success notes purchase:gem:1 and failure purchase:gem:0.
    IAPInventory::getInstance()->purchaseItem(
        jni::toString(env, productId), consumable != 0,
        [](const std::string& id, bool ok) { note("purchase:" + id + ":" + (ok ? "1" : "0")); },
        testRequester());
}

ENG_JNI_EXPORT void TEST_BRIDGE(consume)(jni::Env env, jni::Object, jni::Object productId) {
    IAPInventory::getInstance()->consumeItem(jni::toString(env, productId));
}

ENG_JNI_EXPORT jni::Object TEST_BRIDGE(sku)(jni::Env env, jni::Object, jni::Object productId) {
    SkuItem s = IAPInventory::getInstance()->getSku(jni::toString(env, productId));
    // One string carries the whole record to Java, its four fields split by bars: an owned item p
    // with texts a and b gives p|a|b|1.
    return jni::newString(env, s.productId + "|" + s.text1 + "|" + s.text2 + "|" +
                                   (s.owned ? "1" : "0"));
}

ENG_JNI_EXPORT jni::Int TEST_BRIDGE(skuCount)(jni::Env, jni::Object) {
    return static_cast<jni::Int>(IAPInventory::getInstance()->getSkus().size());
}

ENG_JNI_EXPORT jni::Boolean TEST_BRIDGE(callMissing)(jni::Env, jni::Object) {
    // Three lookups that must fail: a missing class, a missing method on a real class, and a wrong
    // signature. A failed JNI lookup leaves a Java exception pending, which has to be cleared
    // before the next one, so making them in a row tests that as well.
    JniHelpers::jniCommonVoidCall("nativeNothing", "com/carrowdeen/fable/NoSuchClass");
    // The wrong-signature call below is made when this one answers false, as a true would
    // short-circuit it.
    bool answer = JniHelpers::jniCommonBoolCall("NoSuchMethod", platform::kNativeUtilsClass);
    // A method of that name exists, but not with this signature.
    answer = answer || eng::native::callStaticBool(platform::kAdmobHelperClass, "IsRewardLoaded",
                                                   "(Z)Z", true);
    // 1 means that a call which could not reach Java still claimed true.
    return answer ? 1 : 0;
}

ENG_JNI_EXPORT jni::Boolean TEST_BRIDGE(logContains)(jni::Env env, jni::Object, jni::Object text) {
    return eng::logcapture::contains(jni::toString(env, text)) ? 1 : 0;
}
