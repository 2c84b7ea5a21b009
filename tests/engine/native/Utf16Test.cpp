#include "engine/native/Utf16.h"

#include <gtest/gtest.h>

namespace {

using eng::native::utf16ToUtf8;
using eng::native::utf8ToUtf16;

TEST(Utf16, RoundTripsEveryPlane) {
    const std::string texts[] = {
        "",
        "ActionName_GameLayer_Pause",
        std::string("nul\0inside", 10),
        "caf\xC3\xA9",           // U+00E9
        "\xE2\x82\xAC 5",        // U+20AC
        "\xF0\x9F\x90\xB8 frog", // U+1F438, outside the basic plane
        "\xF4\x8F\xBF\xBF",      // U+10FFFF
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(t)), t);
    }
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x90\xB8"), std::u16string(u"\xD83D\xDC38"));
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},         // a byte that never starts a character
        {"a\xC3", u"a\uFFFD"}, // cut short at the end
        {"\xC3"
         "a",
         u"\uFFFDa"},                    // cut short by a plain byte, which is kept
        {"\xC0\xAF", u"\uFFFD"},         // overlong form of '/'
        {"\xED\xA0\x80", u"\uFFFD"},     // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"}, // above U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(utf8ToUtf16(c.in), c.out);
    }
    EXPECT_EQ(utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy"); // lone high surrogate
    EXPECT_EQ(utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");     // lone low surrogate
}

} // namespace
