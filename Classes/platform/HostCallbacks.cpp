/*
 * Routes the host's callbacks into the game. Advertising events pass through deliver() to the
 * listener held by AdmobHelper, store answers go to IAPInventory, and start() runs the function
 * registered with setStartFunction(). That registration has to come before start(), which
 * otherwise only logs. Saved games and share results are logged and go no further.
 */
#include "platform/HostCallbacks.h"

#include "platform/AdmobHelper.h"
#include "platform/IAPInventory.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace {

// A static inside the function is built on first use, so a start function can be registered even
// while other globals are still being initialised.
std::function<void()>& startFunction() {
    static std::function<void()> fn;
    return fn;
}

// Hands an event to the registered listener; false when none is registered.
template <class Call> bool deliver(Call call) {
    // Looked up for each event, so it goes to whichever listener is registered at that moment. An
    // event without a listener is not queued. True means only that a listener was called: its
    // handler may be the empty default.
    AdmobListener* listener = AdmobHelper::getInstance()->getListener();
    if (!listener) {
        return false;
    }
    call(*listener);
    return true;
}

} // namespace

bool HostCallbacks::nativeRewarded() {
    return deliver([](AdmobListener& l) { l.onRewarded(); });
}
bool HostCallbacks::nativeRewardedVideoAdClosed() {
    return deliver([](AdmobListener& l) { l.onRewardedVideoAdClosed(); });
}
bool HostCallbacks::nativeRewardedVideoAdFailedToLoad() {
    return deliver([](AdmobListener& l) { l.onRewardedVideoAdFailedToLoad(); });
}
bool HostCallbacks::nativeRewardedVideoAdLoaded() {
    return deliver([](AdmobListener& l) { l.onRewardedVideoAdLoaded(); });
}
bool HostCallbacks::nativeRewardedVideoAdOpened() {
    return deliver([](AdmobListener& l) { l.onRewardedVideoAdOpened(); });
}
bool HostCallbacks::nativeRewardedVideoStarted() {
    return deliver([](AdmobListener& l) { l.onRewardedVideoStarted(); });
}
bool HostCallbacks::nativeRewardedVideoAdLeftApplication() {
    return deliver([](AdmobListener& l) { l.onRewardedVideoAdLeftApplication(); });
}

// The lambdas may capture the identifier by reference because deliver() calls them before it
// returns.
bool HostCallbacks::nativeAdClosed(const std::string& id) {
    return deliver([&](AdmobListener& l) { l.onAdClosed(id); });
}
bool HostCallbacks::nativeAdFailedToLoad(const std::string& id) {
    return deliver([&](AdmobListener& l) { l.onAdFailedToLoad(id); });
}
bool HostCallbacks::nativeAdLeftApplication(const std::string& id) {
    return deliver([&](AdmobListener& l) { l.onAdLeftApplication(id); });
}
bool HostCallbacks::nativeAdOpened(const std::string& id) {
    return deliver([&](AdmobListener& l) { l.onAdOpened(id); });
}
bool HostCallbacks::nativeAdLoaded(const std::string& id) {
    return deliver([&](AdmobListener& l) { l.onAdLoaded(id); });
}
bool HostCallbacks::nativeAdClicked(const std::string& id) {
    return deliver([&](AdmobListener& l) { l.onAdClicked(id); });
}
bool HostCallbacks::nativeAdImpression(const std::string& id) {
    return deliver([&](AdmobListener& l) { l.onAdImpression(id); });
}

// Goes straight to the inventory, so a purchase is reported even when no ad listener is
// registered.
void HostCallbacks::nativePurchaseItem(const std::string& productId, bool success) {
    IAPInventory::getInstance()->donePurchaseItem(productId, success);
}

void HostCallbacks::nativeQueryIAPItems(const std::vector<std::string>& ids,
                                        const std::vector<std::string>& second,
                                        const std::vector<std::string>& third,
                                        const std::vector<bool>& owned) {
    // With 3 identifiers and details of 3, 2 and 3 entries, n is 2: the mismatch is logged and the
    // third product is left out. Detail arrays longer than the identifiers leave n equal to
    // ids.size(), so their extra entries are ignored without a log line.
    const std::size_t n = std::min({ids.size(), second.size(), third.size(), owned.size()});
    if (n != ids.size()) {
        eng::logf("iap",
                  "nativeQueryIAPItems: %zu identifiers but detail arrays of %zu, %zu and %zu; "
                  "reading %zu",
                  ids.size(), second.size(), third.size(), owned.size(), n);
    }
    IAPInventory* inventory = IAPInventory::getInstance();
    for (std::size_t i = 0; i < n; ++i) {
        // The fields are filled by position, with third ahead of second. Both are strings, so
        // swapping them would still compile.
        inventory->addSkuDetail(SkuItem{ids[i], third[i], second[i], owned[i]});
    }
    // Called after the loop, so the inventory has received every entry read before the query is
    // declared done.
    inventory->doneQueryItems();
}

void HostCallbacks::nativeLoadSavedGame(const std::string& savedGame) {
    eng::logf("platform", "saved game from the host (%zu bytes) not used", savedGame.size());
}

void HostCallbacks::nativeFBShareDialog(bool done) {
    eng::logf("platform", "share dialog finished (%d)", done ? 1 : 0);
}

void HostCallbacks::start() {
    eng::logDebugf("main", "nativeStart");
    // Runs a copy, so a start function that registers another one does not destroy itself while
    // running.
    if (std::function<void()> fn = startFunction()) {
        fn();
    } else {
        eng::logf("main", "no start function registered; nothing to start");
    }
}

// Replaces any earlier function; an empty one puts start() back on its logging branch.
void HostCallbacks::setStartFunction(std::function<void()> start) {
    startFunction() = std::move(start);
}
