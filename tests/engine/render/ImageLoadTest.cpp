// Image files are read by what they are, not what they are called: a PNG or a JPEG
// whose header declares a size a texture can have; anything else, and every image
// bomb (a small file declaring an enormous image), is refused before decoding.
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using eng::Image;

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// A PNG signature and header chunk declaring w × h (no pixel data follows).
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
}

// A JPEG start and frame header (SOF0) declaring w × h, then junk where the image
// data would be.
std::string jpegHeader(std::uint16_t w, std::uint16_t h) {
    std::string s("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    s += std::string("\xFF\xC0\x00\x0B\x08", 5);
    s += static_cast<char>(h >> 8);
    s += static_cast<char>(h);
    s += static_cast<char>(w >> 8);
    s += static_cast<char>(w);
    s += std::string("\x01\x01\x11\x00", 4);
    return s + std::string(65000, '\x55');
}

// A 70-byte BMP declaring w × h.
std::string bmpHeader(std::uint32_t w, std::uint32_t h) {
    std::string s = "BM" + le32(70) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h);
    s += std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(16) + std::string(16, '\0');
    return s + std::string(16, '\0');
}

class ImageLoadTest : public testsupport::EngineTest {};

TEST_F(ImageLoadTest, BombsAndOtherFormatsAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"huge.jpg", jpegHeader(60000, 60000), "60000 x 60000 pixels"},
        {"wide.jpg", jpegHeader(9000, 2), "9000 x 2 pixels"},
        {"bmp-as.png", bmpHeader(40000, 40000), "not a PNG or JPEG"},
        {"huge.png", pngHeader(60000, 60000), "60000 x 60000 pixels"},
        {"many-pixels.png", pngHeader(8000, 8000), "8000 x 8000 pixels"},
        {"empty.png", pngHeader(0, 5), "0 x 5 pixels"},
        {"headerless.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'x'),
         "without its header"},
        {"no-frame.jpg", std::string("\xFF\xD8\xFF\xD9", 4), "without a frame header"},
        {"gif.png", "GIF89a" + std::string(40, '\0'), "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::logcapture::clear();
        EXPECT_FALSE(Image::load(dataDir().write(c.name, c.bytes)).has_value());
        EXPECT_TRUE(eng::logcapture::contains(c.logged));
    }
}

// The game's own images, PNG and JPEG, still load; a JPEG named .png loads as what it is.
TEST_F(ImageLoadTest, ThePackagedImagesLoadWhateverTheirName) {
    std::optional<Image> png = Image::load(testsupport::resourcesPath() + "/hd/particle_spark.png");
    ASSERT_TRUE(png.has_value());
    std::optional<Image> jpeg = Image::load(testsupport::resourcesPath() + "/hd/bg_menu.jpg");
    ASSERT_TRUE(jpeg.has_value());
    std::string bytes;
    std::string error;
    ASSERT_TRUE(eng::FileUtils::readRegularFile(testsupport::resourcesPath() + "/hd/bg_menu.jpg",
                                                1 << 24, bytes, error));
    std::optional<Image> renamed = Image::load(dataDir().write("menu.png", bytes));
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(renamed->width, jpeg->width);
    EXPECT_EQ(renamed->height, jpeg->height);
}

} // namespace
