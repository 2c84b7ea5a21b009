// The property-list reader: any bytes are read or refused, and whatever is read is
// written back as XML that reads again.
#include "FuzzSupport.h"

#include "engine/services/PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Value value;
    std::string error;
    if (!eng::plist::parse(fuzzsupport::asText(data, size), value, error)) {
        if (!value.isNull() || error.empty()) {
            std::abort(); // a refusal leaves nothing and says why
        }
        return 0;
    }
    eng::Value again;
    if (!eng::plist::parse(eng::plist::toXml(value), again, error)) {
        std::abort(); // what the writer writes, the reader reads
    }
    return 0;
}
