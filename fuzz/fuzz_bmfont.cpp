// Bitmap fonts: any ".fnt" text is read or refused.
#include "FuzzSupport.h"

#include "engine/label/BMFontData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)eng::parseBMFont(fuzzsupport::asText(data, size));
    return 0;
}
