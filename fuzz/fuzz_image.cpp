// Image files: any bytes, whatever the name says, through the texture loader: a
// texture within the size limit, or nothing (one log line); never a decoder's bomb.
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::beginInput();
    const std::string path =
        fuzzsupport::writeScratch("image.png", fuzzsupport::asText(data, size));
    eng::Texture* texture = eng::Texture::createWithFile(path);
    if (texture != nullptr) {
        const long long w = texture->getPixelsWide();
        const long long h = texture->getPixelsHigh();
        if (w < 1 || h < 1 || w > 8192 || h > 8192 || w * h > 16LL * 1024 * 1024) {
            std::abort();
        }
    }
    eng::AutoreleasePool::current().drain();
    return 0;
}
