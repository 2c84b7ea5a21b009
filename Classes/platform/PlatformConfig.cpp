#include "platform/PlatformConfig.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace platform {

namespace {

constexpr const char* kEnvVariable = "CARROWDEEN_PLATFORM_CONFIG";
// The shop sells four coin packages, addressed by index.
constexpr std::size_t kProductCount = 4;

std::optional<PlatformConfig>& current() {
    static std::optional<PlatformConfig> config;
    return config;
}

// Reads one optional text key; false when present but not a non-empty string.
bool readText(const nlohmann::json& object, const char* key, std::string& into) {
    if (!object.contains(key)) {
        return true;
    }
    const auto& v = object.at(key);
    if (!v.is_string() || v.get<std::string>().empty()) {
        return false;
    }
    into = v.get<std::string>();
    return true;
}

bool apply(const nlohmann::json& doc, PlatformConfig& config, std::string& why) {
    if (!doc.is_object()) {
        why = "the top level is not an object";
        return false;
    }
    if (doc.contains("ads")) {
        const auto& ads = doc.at("ads");
        if (!ads.is_object() || !readText(ads, "banner", config.bannerAdUnit) ||
            !readText(ads, "interstitial", config.interstitialAdUnit) ||
            !readText(ads, "rewarded", config.rewardedAdUnit)) {
            why = "\"ads\" must map banner, interstitial and rewarded to non-empty texts";
            return false;
        }
    }
    if (doc.contains("store")) {
        const auto& store = doc.at("store");
        if (!store.is_object()) {
            why = "\"store\" is not an object";
            return false;
        }
        if (store.contains("products")) {
            const auto& products = store.at("products");
            std::vector<std::string> ids;
            bool ok = products.is_array() && products.size() == kProductCount;
            for (const auto& p : products) {
                if (!ok || !p.is_string() || p.get<std::string>().empty()) {
                    ok = false;
                    break;
                }
                ids.push_back(p.get<std::string>());
            }
            if (!ok) {
                why = "\"store.products\" must list four non-empty texts";
                return false;
            }
            config.productIds = std::move(ids);
        }
    }
    return true;
}

PlatformConfig& ensure() {
    auto& config = current();
    if (!config) {
        config = PlatformConfig::defaults();
        eng::lifecycle::onReset([] { current().reset(); });
        if (const char* path = std::getenv(kEnvVariable); path && *path) {
            PlatformConfig::loadFile(path);
        }
    }
    return *config;
}

} // namespace

PlatformConfig PlatformConfig::defaults() {
    PlatformConfig c;
    c.bannerAdUnit = "carrowdeen-banner-main";
    c.interstitialAdUnit = "carrowdeen-interstitial-main";
    c.rewardedAdUnit = "carrowdeen-rewarded-main";
    c.productIds = {
        "com.tolvinar.pondervale.packagecoin1",
        "com.tolvinar.pondervale.packagecoin2",
        "com.tolvinar.pondervale.packagecoin3",
        "com.tolvinar.pondervale.packagecoin4",
    };
    return c;
}

const PlatformConfig& PlatformConfig::get() {
    return ensure();
}

bool PlatformConfig::loadFile(const std::string& path) {
    PlatformConfig& config = ensure();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::logf("platform", "platform configuration %s cannot be read; keeping the current one",
                  path.c_str());
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        eng::logf("platform",
                  "platform configuration %s is not valid JSON; keeping the current one",
                  path.c_str());
        return false;
    }
    PlatformConfig next = config;
    std::string why;
    if (!apply(doc, next, why)) {
        eng::logf("platform", "platform configuration %s: %s; keeping the current one",
                  path.c_str(), why.c_str());
        return false;
    }
    config = std::move(next);
    eng::logf("platform", "platform configuration read from %s", path.c_str());
    return true;
}

void PlatformConfig::set(PlatformConfig config) {
    ensure() = std::move(config);
}

} // namespace platform
