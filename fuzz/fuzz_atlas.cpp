// Sprite atlases: any property list's frames read against a small texture.
#include "FuzzSupport.h"

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/sprite/SpriteFrameCache.h"

// Reads the input as a property list, which also resets the engine, and gives its dictionary to
// the sprite frame cache. The texture is 64 by 32 whatever the input says, so frames may reach
// outside it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Value root;
    if (!fuzzsupport::beginPropertyList(data, size, root)) {
        return 0;
    }
    eng::Texture* texture = eng::Texture::createWithImage(eng::Image(64, 32));
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(root.asValueMap(), texture,
                                                                        "fuzz.plist");
    return 0;
}
