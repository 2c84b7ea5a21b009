/*
 * Holds the single set of platform identifiers in effect and replaces it from a JSON file or from
 * a value the caller gives. Access goes through ensure(), which on first use fills in the defaults
 * and then tries the file named by the environment variable. loadFile() parses the text, reports
 * unknown keys, applies the values to a copy and installs that copy only when each step has
 * succeeded. An engine reset empties the holder, so the next access starts again from the defaults
 * and the environment.
 */
#include "platform/PlatformConfig.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

constexpr const char* kEnvVariable = "CARROWDEEN_PLATFORM_CONFIG";
// The shop sells four coin packages, addressed by index.
constexpr std::size_t kProductCount = 4;
// A configuration names a few identifiers; a larger file is not one.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

std::optional<PlatformConfig>& current() {
    // Empty means not set up yet, which is what ensure() tests. Being local, it is built on the
    // first call and does not depend on the order in which other statics are built.
    static std::optional<PlatformConfig> config;
    return config;
}

// Reads one optional text key; false when present but not a non-empty string.
bool readText(const nlohmann::json& object, const char* key, std::string& into) {
    // An absent key counts as success and leaves the earlier text in place; only a key that is
    // present can fail.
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

// Names every key the configuration does not know, one line each; returns how many
// known keys the file holds.
int namesUnknownKeys(const nlohmann::json& doc, const std::string& path) {
    static const struct {
        const char* section;
        std::vector<const char*> keys;
    } kKnown[] = {{"ads", {"banner", "interstitial", "rewarded"}}, {"store", {"products"}}};
    int known = 0;
    // doc must be an object, since key() throws for other kinds of JSON value. For {"ads":
    // {"banner": "x", "size": 1}, "other": 2} the result is 1, and "ads.size" and "other" are
    // logged.
    for (auto item = doc.begin(); item != doc.end(); ++item) {
        const std::string key = item.key();
        const nlohmann::json& value = item.value();
        const auto* section = std::find_if(std::begin(kKnown), std::end(kKnown),
                                           [&](const auto& k) { return key == k.section; });
        if (section == std::end(kKnown)) {
            eng::logf("platform", "platform configuration %s: unknown key \"%s\" ignored",
                      path.c_str(), key.c_str());
            continue;
        }
        if (!value.is_object()) {
            ++known; // apply() says what is wrong with it
            continue;
        }
        for (auto field = value.begin(); field != value.end(); ++field) {
            const std::string inner = field.key();
            bool isKnown = std::any_of(section->keys.begin(), section->keys.end(),
                                       [&](const char* k) { return inner == k; });
            if (isKnown) {
                ++known;
            } else {
                eng::logf("platform", "platform configuration %s: unknown key \"%s.%s\" ignored",
                          path.c_str(), key.c_str(), inner.c_str());
            }
        }
    }
    return known;
}

bool apply(const nlohmann::json& doc, PlatformConfig& config, std::string& why) {
    if (!doc.is_object()) {
        why = "the top level is not an object";
        return false;
    }
    if (doc.contains("ads")) {
        const auto& ads = doc.at("ads");
        // The object test comes first, because readText() would take a number for an object
        // without the key and report success. A failure at a later key leaves the earlier ones
        // already written to config, so the caller passes a copy.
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
            // The count is exact because packages are addressed by index: a list of three is
            // refused as a whole. For anything but a four-element array ok is already false, and
            // the loop stops before it reads an element.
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
        // Filled before the file is read: loadFile() calls ensure() again, and an empty holder
        // there would recurse without end.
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
    std::string text;
    std::string error;
    if (!eng::FileUtils::readRegularFile(path, kMaxFileBytes, text, error)) {
        eng::logf("platform",
                  "platform configuration %s cannot be read (%s); keeping the current one",
                  path.c_str(), error.c_str());
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        eng::logf("platform",
                  "platform configuration %s is not valid JSON; keeping the current one",
                  path.c_str());
        return false;
    }
    int known = 0;
    if (doc.is_object()) {
        known = namesUnknownKeys(doc, path);
    }
    PlatformConfig next = config;
    std::string why;
    // Tested before the known-key count, so a top level that is not an object gets its own message
    // instead of the one about known keys.
    if (!apply(doc, next, why)) {
        eng::logf("platform", "platform configuration %s: %s; keeping the current one",
                  path.c_str(), why.c_str());
        return false;
    }
    if (known == 0) {
        eng::logf("platform",
                  "platform configuration %s holds no known key; keeping the current one",
                  path.c_str());
        return false;
    }
    // Assigned in place, so a reference obtained earlier from get() shows the new values.
    config = std::move(next);
    eng::logf("platform", "platform configuration read from %s", path.c_str());
    return true;
}

void PlatformConfig::set(PlatformConfig config) {
    // Going through ensure() has the environment file read now at the latest, so it cannot replace
    // this value on a later first use.
    ensure() = std::move(config);
}

} // namespace platform
