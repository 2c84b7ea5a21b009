#pragma once
// Analytics and the store calls of the host's main-package NativeUtils class.
// Static operations only; the one thing kept is the record of tracked actions
// (category and action, each with its frame) that the state dump shows as
// "analytics", forgotten by eng::lifecycle::resetAll().

#include "engine/core/EventLog.h"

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

    // Every action tracked since start (or the last engine reset), oldest first.
    static const eng::EventLog& trackedActions();

    // The host's store ("queryIAPItems", "purchaseIAPItem", "consumeIAPItem").
    static void queryIAPItems(const std::vector<std::string>& productIds, bool flag);
    static void purchaseIAPItem(const std::string& productId, bool consumable);
    static void consumeIAPItem(const std::string& productId);
};
