// The native entry points the JVM host calls, under the standard native-method
// names Java_<package>_<Class>_<method>. They are written against the engine's
// opaque JNI handles (engine/native/Jni.h) so that jni.h stays inside
// engine/native; each converts its host arguments (a null string reads as "")
// and hands them to HostCallbacks, where the behaviour lives.
#include "platform/HostCallbacks.h"
#include "platform/HostPackage.h"

#include "engine/native/Jni.h"

namespace jni = eng::native::jni;

// ---- the start hook (main-package AppActivity) ----

ENG_JNI_EXPORT void CARROWDEEN_JNI_MAIN(AppActivity, nativeStart)(jni::Env, jni::Object) {
    // The host environment and the receiver go unused, so they are unnamed, but they must stay in
    // the signature because JNI passes both to every native method. The call runs on the Java
    // thread that made it, and that thread waits here until start returns.
    HostCallbacks::start();
}

// ---- rewarded videos (com.googleplay.services.AdmobRewardedVideoListener) ----

ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(AdmobRewardedVideoListener,
                                            nativeRewarded)(jni::Env, jni::Object) {
    // The report carries no amount and no video name, so HostCallbacks has to know by itself which
    // reward is due.
    HostCallbacks::nativeRewarded();
}

// The exported symbol is built from the class and method names given to the macro. Renaming either
// one here or on the Java side still builds; the mismatch only shows when Java first calls the
// method and the JVM finds no symbol for it.
ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(AdmobRewardedVideoListener,
                                            nativeRewardedVideoAdClosed)(jni::Env, jni::Object) {
    HostCallbacks::nativeRewardedVideoAdClosed();
}

// No error code comes with this report, so the callee learns that a load failed but not why.
ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(AdmobRewardedVideoListener,
                                            nativeRewardedVideoAdFailedToLoad)(jni::Env,
                                                                               jni::Object) {
    HostCallbacks::nativeRewardedVideoAdFailedToLoad();
}

ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(AdmobRewardedVideoListener,
                                            nativeRewardedVideoAdLoaded)(jni::Env, jni::Object) {
    HostCallbacks::nativeRewardedVideoAdLoaded();
}

// The entry keeps no state and checks no order: an opened report is passed on even if no loaded
// report came before it, so any sequencing belongs to HostCallbacks.
ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(AdmobRewardedVideoListener,
                                            nativeRewardedVideoAdOpened)(jni::Env, jni::Object) {
    HostCallbacks::nativeRewardedVideoAdOpened();
}

ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(AdmobRewardedVideoListener,
                                            nativeRewardedVideoStarted)(jni::Env, jni::Object) {
    HostCallbacks::nativeRewardedVideoStarted();
}

ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(AdmobRewardedVideoListener,
                                            nativeRewardedVideoAdLeftApplication)(jni::Env,
                                                                                  jni::Object) {
    HostCallbacks::nativeRewardedVideoAdLeftApplication();
}

// ---- banner and interstitial (com.googleplay.services.AdmobListener) ----

ENG_JNI_EXPORT void
CARROWDEEN_JNI_SERVICES(AdmobListener, nativeAdClosed)(jni::Env env, jni::Object, jni::Object id) {
    // The id is a JNI local reference, valid only until this method returns, and reading it needs
    // the environment of the calling thread. It is therefore turned into a string here instead of
    // being handed on as a handle.
    HostCallbacks::nativeAdClosed(jni::toString(env, id));
}

// The id is all that is passed on; as with the rewarded videos, the reason for the failure is not
// part of the call.
ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(AdmobListener, nativeAdFailedToLoad)(jni::Env env,
                                                                                 jni::Object,
                                                                                 jni::Object id) {
    HostCallbacks::nativeAdFailedToLoad(jni::toString(env, id));
}

ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(AdmobListener,
                                            nativeAdLeftApplication)(jni::Env env, jni::Object,
                                                                     jni::Object id) {
    HostCallbacks::nativeAdLeftApplication(jni::toString(env, id));
}

ENG_JNI_EXPORT void
CARROWDEEN_JNI_SERVICES(AdmobListener, nativeAdOpened)(jni::Env env, jni::Object, jni::Object id) {
    HostCallbacks::nativeAdOpened(jni::toString(env, id));
}

ENG_JNI_EXPORT void
CARROWDEEN_JNI_SERVICES(AdmobListener, nativeAdLoaded)(jni::Env env, jni::Object, jni::Object id) {
    // A null id is not filtered out: the report still goes through, with an empty string, so the
    // callee has to cope with an id that matches no ad.
    HostCallbacks::nativeAdLoaded(jni::toString(env, id));
}

ENG_JNI_EXPORT void
CARROWDEEN_JNI_SERVICES(AdmobListener, nativeAdClicked)(jni::Env env, jni::Object, jni::Object id) {
    HostCallbacks::nativeAdClicked(jni::toString(env, id));
}

ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(AdmobListener, nativeAdImpression)(jni::Env env,
                                                                               jni::Object,
                                                                               jni::Object id) {
    HostCallbacks::nativeAdImpression(jni::toString(env, id));
}

// ---- the store (main-package NativeUtils) ----

ENG_JNI_EXPORT void CARROWDEEN_JNI_MAIN(NativeUtils, nativePurchaseItem)(jni::Env env, jni::Object,
                                                                         jni::Object productId,
                                                                         jni::Boolean success) {
    // JNI booleans are small unsigned integers, so the comparison with zero makes a real bool of
    // them. A purchase that did not succeed comes through this same call with false, so the flag
    // has to be checked before anything is granted.
    HostCallbacks::nativePurchaseItem(jni::toString(env, productId), success != 0);
}

// The parameter order must match the Java declaration. The first three arrays have the same handle
// type and are converted alike, so swapping two of them would still compile and would quietly mix
// up their contents.
ENG_JNI_EXPORT void CARROWDEEN_JNI_MAIN(NativeUtils,
                                        nativeQueryIAPItems)(jni::Env env, jni::Object,
                                                             jni::Object ids, jni::Object second,
                                                             jni::Object third, jni::Object owned) {
    // C++ does not fix the order in which these four conversions run, which is fine because none
    // depends on another. Their lengths are not compared here, so pairing entries by index is up
    // to the callee.
    HostCallbacks::nativeQueryIAPItems(
        jni::toStringArray(env, ids), jni::toStringArray(env, second),
        jni::toStringArray(env, third), jni::toBooleanArray(env, owned));
}

// ---- saved game and sharing ----

ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(NativeUtils, nativeLoadSavedGame)(jni::Env env,
                                                                              jni::Object,
                                                                              jni::Object text) {
    HostCallbacks::nativeLoadSavedGame(jni::toString(env, text));
}

ENG_JNI_EXPORT void CARROWDEEN_JNI_SERVICES(NativeUtils, nativeFBShareDialog)(jni::Env, jni::Object,
                                                                              jni::Boolean done) {
    HostCallbacks::nativeFBShareDialog(done != 0);
}

// Two Java classes declare this method, and each needs its own exported symbol because the class
// name is part of it. Both end in the same callback, which cannot tell which class reported.
ENG_JNI_EXPORT void CARROWDEEN_JNI_MAIN(AppActivity, nativeFBShareDialog)(jni::Env, jni::Object,
                                                                          jni::Boolean done) {
    HostCallbacks::nativeFBShareDialog(done != 0);
}
