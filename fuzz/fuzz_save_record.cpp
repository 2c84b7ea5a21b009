// The saved profile: any bytes decode to a record within its limits, which encodes
// and decodes again to itself.
#include "FuzzSupport.h"

#include "data/SaveFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    savefile::Decoded d = savefile::decode(data, size);
    const strSaveData& s = d.value;
    if (s.currCoin < 0 || s.playableId < 0 || s.playableId >= kMaxLevels || s.lastPlay < 0 ||
        s.lastPlay > s.playableId) {
        std::abort();
    }
    for (int i = 0; i < kMaxLevels; ++i) {
        if (s.star[i] < 0 || s.star[i] > 3 || s.highScore[i] < 0) {
            std::abort();
        }
    }
    savefile::Bytes bytes = savefile::encode(s);
    savefile::Decoded again = savefile::decode(bytes.data(), bytes.size());
    if (!again.clean() || !(again.value == s)) {
        std::abort();
    }
    return 0;
}
