// Scripts of the script driver (--script): any text parses to a script or to the
// first malformed line, never both.
#include "FuzzSupport.h"

#include "driver/Script.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    driver::ParseResult parsed = driver::parseScript(fuzzsupport::asText(data, size));
    if (!parsed.usable() && (!parsed.value.commands.empty() || parsed.problems.front().line < 1)) {
        std::abort();
    }
    return 0;
}
