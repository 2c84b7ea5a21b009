/*
 * Forwards analytics events and store requests to static methods of one host class, keeping a
 * record of the analytics events only. The record is created on first use, by a write or a read,
 * and deleted on an engine reset.
 */
#include "platform/NativeUtils.h"

#include "platform/HostPackage.h"
#include "platform/JniHelpers.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

namespace {
eng::EventLog* gTracked = nullptr;

eng::EventLog& tracked() {
    if (!gTracked) {
        gTracked = new eng::EventLog();
        eng::lifecycle::onReset([] {
            delete gTracked;
            gTracked = nullptr;
        });
    }
    return *gTracked;
}
} // namespace

const eng::EventLog& NativeUtils::trackedActions() {
    // Creates an empty record when nothing has been tracked yet, so there is something to refer
    // to. The reference dangles after a reset and must then be fetched anew.
    return tracked();
}

void NativeUtils::googleTracking(const std::string& a, const std::string& b,
                                 const std::string& category, const std::string& action,
                                 std::int32_t value) {
    eng::logDebugf("NativeUtils", "%s", action.c_str());
    // Recorded before the host call and independent of its result, so an action counts as tracked
    // even when the host method cannot be found.
    tracked().add(category, action);
    JniHelpers::jniCommonVoidCall("googleTracking", platform::kNativeUtilsClass, a, b, category,
                                  action, value);
}

void NativeUtils::queryIAPItems(const std::vector<std::string>& productIds, bool flag) {
    JniHelpers::jniCommonVoidCall("queryIAPItems", platform::kNativeUtilsClass, productIds, flag);
}

void NativeUtils::purchaseIAPItem(const std::string& productId, bool consumable) {
    JniHelpers::jniCommonVoidCall("purchaseIAPItem", platform::kNativeUtilsClass, productId,
                                  consumable);
}

void NativeUtils::consumeIAPItem(const std::string& productId) {
    JniHelpers::jniCommonVoidCall("consumeIAPItem", platform::kNativeUtilsClass, productId);
}
