// Bitmap fonts: any ".fnt" text is read or refused.
#include "FuzzSupport.h"

#include "engine/label/BMFontData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)eng::parseBMFont(fuzzsupport::asText(data, size), &error);
    return 0;
}
