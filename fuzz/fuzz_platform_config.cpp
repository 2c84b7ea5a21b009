// The platform configuration: any file is applied or refused, and the configuration
// in effect keeps its four products.
#include "FuzzSupport.h"

#include "platform/PlatformConfig.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::beginInput();
    std::string path = fuzzsupport::writeScratch("platform.json", fuzzsupport::asText(data, size));
    platform::PlatformConfig::loadFile(path);
    const platform::PlatformConfig& c = platform::PlatformConfig::get();
    if (c.productIds.size() != 4 || c.bannerAdUnit.empty()) {
        std::abort();
    }
    return 0;
}
