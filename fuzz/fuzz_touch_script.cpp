// Touch scripts (--touches): any text gives touches within the run's frames, in order.
#include "FuzzSupport.h"

#include "host/HostOptions.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::beginInput();
    constexpr int kFrames = 600;
    std::vector<host::ScriptedTouch> touches =
        host::parseTouchScript(std::string(fuzzsupport::asText(data, size)), "fuzz.txt", kFrames);
    // Starting at 1 makes the first comparison enforce the lower frame bound; later ones enforce
    // order. Equal frames are allowed, so 5, 5, 9 passes while 5, 4 aborts.
    int last = 1;
    for (const host::ScriptedTouch& t : touches) {
        if (t.frame < last || t.frame > kFrames || !std::isfinite(t.location.x) ||
            !std::isfinite(t.location.y)) {
            std::abort();
        }
        last = t.frame;
    }
    return 0;
}
