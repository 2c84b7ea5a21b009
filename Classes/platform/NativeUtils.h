#pragma once
// Analytics and the store calls of the host's main-package NativeUtils class.
// Static operations only, no state.

#include <cstdint>
#include <string>
#include <vector>

class NativeUtils {
public:
    NativeUtils() = delete;

    // Tracks one user action: logs `action`, then hands all five values to the
    // host's analytics ("googleTracking"). Call sites pass "", "", a category
    // ("Action_Ux", "Action_Ads", "Action_Gp"), an action name and 0.
    static void googleTracking(const std::string& a, const std::string& b,
                               const std::string& category, const std::string& action,
                               std::int32_t value);

    // The host's store ("queryIAPItems", "purchaseIAPItem", "consumeIAPItem").
    static void queryIAPItems(const std::vector<std::string>& productIds, bool flag);
    static void purchaseIAPItem(const std::string& productId, bool consumable);
    static void consumeIAPItem(const std::string& productId);
};
