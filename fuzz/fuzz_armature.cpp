// Armature exports: any JSON is read or refused.
#include "FuzzSupport.h"

#include "engine/armature/ArmatureData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)eng::parseArmatureJson(std::string(fuzzsupport::asText(data, size)));
    return 0;
}
