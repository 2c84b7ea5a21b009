#pragma once
// The platform identifiers of this game: the three ad-unit identifiers and the
// store's product identifiers. Compiled-in defaults, replaceable without a
// rebuild by a JSON file:
//     {"ads": {"banner": "…", "interstitial": "…", "rewarded": "…"},
//      "store": {"products": ["…", "…", "…", "…"]}}
// Any key may be left out (it keeps its value). The file is read
//   - from the path in the environment variable CARROWDEEN_PLATFORM_CONFIG, on
//     first use (works in every host, the JVM included), and
//   - from the path given to `carrowdeen --platform-config FILE`.
// A file that cannot be read (missing, not a regular file, over 1 MB) or parsed,
// holds a value of the wrong kind, or no known key at all, gives one log line and
// changes nothing. Every unknown key is named in the log.

#include <string>
#include <vector>

namespace platform {

struct PlatformConfig {
    std::string bannerAdUnit;
    std::string interstitialAdUnit;
    std::string rewardedAdUnit;
    // The four coin packages, in table order: index 0 is the first.
    std::vector<std::string> productIds;

    static PlatformConfig defaults();
    // The configuration in effect.
    static const PlatformConfig& get();
    // Applies a configuration file over the one in effect. False when nothing was applied.
    static bool loadFile(const std::string& path);
    static void set(PlatformConfig config);
};

} // namespace platform
