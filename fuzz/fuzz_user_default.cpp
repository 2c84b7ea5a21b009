// The key-value store: any "UserDefault.xml" is read or kept aside, and the store
// that follows works.
#include "FuzzSupport.h"

#include "engine/services/UserDefault.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::beginInput();
    fuzzsupport::writeScratch(eng::UserDefault::kFileName, fuzzsupport::asText(data, size));
    eng::UserDefault* store = eng::UserDefault::getInstance();
    (void)store->getBoolForKey("ismusic", true);
    (void)store->getIntegerForKey("replaylevel", 0);
    store->setIntegerForKey("replaylevel", 7);
    if (store->getIntegerForKey("replaylevel", 0) != 7) {
        std::abort();
    }
    return 0;
}
