// The property-list reader: any bytes are read or refused, and whatever is read is
// written back as XML that reads again.
#include "FuzzSupport.h"

#include "engine/services/PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const eng::Parsed<eng::Value> read = eng::plist::parse(fuzzsupport::asText(data, size));
    if (!read.usable()) {
        if (!read.value.isNull() || read.problems.empty()) {
            std::abort(); // a refusal leaves nothing and says why
        }
        return 0;
    }
    if (!eng::plist::parse(eng::plist::toXml(read.value)).usable()) {
        std::abort(); // what the writer writes, the reader reads
    }
    return 0;
}
