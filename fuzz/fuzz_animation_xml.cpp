// Frame-animation files of the animation packer: any XML is read or refused.
#include "FuzzSupport.h"

#include "base/AnimatePacker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::beginInput();
    AnimateSaxDelegator reader;
    eng::XmlParser parser("UTF-8");
    parser.setDelegate(&reader);
    parser.parseString(fuzzsupport::asText(data, size), "fuzz.xml");
    return 0;
}
