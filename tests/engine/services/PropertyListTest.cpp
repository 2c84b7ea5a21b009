// Our property-list reader: what it reads, what it refuses, and that what it writes
// reads back.
#include "engine/services/PropertyList.h"

#include <gtest/gtest.h>

namespace {

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

// Parses text that must give no problems at all. A failure is recorded with the XML but does not
// stop the test, so the caller still gets whatever value came back.
Value read(const std::string& xml) {
    eng::Parsed<Value> parsed = eng::plist::parse(xml);
    EXPECT_TRUE(parsed.clean()) << parsed.summary() << "\n" << xml;
    return parsed.value;
}

// Parses bytes that must be refused and returns the summary for the caller to match. A refusal
// means an unusable result, a null value and exactly one problem, so a reader that piles up
// follow-on errors fails here too.
std::string refusal(const std::string& bytes, const eng::plist::Limits& limits = {}) {
    const eng::Parsed<Value> parsed = eng::plist::parse(bytes, limits);
    EXPECT_FALSE(parsed.usable()) << bytes;
    EXPECT_TRUE(parsed.value.isNull());
    EXPECT_EQ(parsed.problems.size(), 1u) << parsed.summary();
    return parsed.summary();
}

TEST(PropertyList, ReadsEveryKindOfValue) {
    Value v = read(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>int</key><integer> -42 </integer>
  <key>hex</key><integer>0x1F</integer>
  <key>big</key><integer>18446744073709551615</integer>
  <key>real</key><real>2.5e3</real>
  <key>text</key><string>Pigs &amp; &lt;pandas&gt; &#233;</string>
  <key>empty</key><string/>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2024-05-01T12:00:00Z</date>
  <key>blob</key><data>AAFh
  Yg==</data>
  <key>list</key><array><integer>1</integer><array/><dict/></array>
  <key>int</key><integer>7</integer>
</dict></plist>)");
    const ValueMap& m = v.asValueMap();
    EXPECT_EQ(eng::valueAt(m, "int"), Value(7)); // a repeated key keeps its last value
    // Hexadecimal is accepted: 0x1F is 16 + 15 = 31.
    EXPECT_EQ(eng::valueAt(m, "hex"), Value(31));
    EXPECT_EQ(eng::valueAt(m, "big").asInt64(), -1); // the uint64 bits
    EXPECT_EQ(eng::valueAt(m, "real"), Value(2500.0));
    // The named entities become plain characters, and &#233; becomes the two UTF-8 bytes c3 a9.
    EXPECT_EQ(eng::valueAt(m, "text"), Value("Pigs & <pandas> \xc3\xa9"));
    EXPECT_EQ(eng::valueAt(m, "empty"), Value(""));
    EXPECT_EQ(eng::valueAt(m, "yes"), Value(true));
    EXPECT_EQ(eng::valueAt(m, "no"), Value(false));
    // A date stays as its text; it is not turned into a time.
    EXPECT_EQ(eng::valueAt(m, "when"), Value("2024-05-01T12:00:00Z"));
    // The length is given because the data starts with a zero byte, which would end a C string at
    // once. The line break inside the base64 text is skipped.
    EXPECT_EQ(eng::valueAt(m, "blob"), Value(std::string("\0\1ab", 4)));
    const ValueVector& list = eng::valueAt(m, "list").asValueVector();
    ASSERT_EQ(list.size(), 3u);
    // Empty elements must still give an empty vector and an empty map, not null values.
    EXPECT_EQ(list[1].getType(), Value::Type::Vector);
    EXPECT_EQ(list[2].getType(), Value::Type::Map);
    // A bare value without <plist> is read too.
    EXPECT_EQ(read("<array><string>a</string></array>"), Value(ValueVector{Value("a")}));
}

TEST(PropertyList, RefusesWhatIsNotAPropertyList) {
    struct Case {
        std::string bytes;
        const char* reason;
    };
    // Each reason is a fragment of the expected message. The twenty-digit integer is above the
    // uint64 maximum of 18446744073709551615 and is refused, not clamped.
    const Case cases[] = {
        {"", "empty"},
        {"bplist00\xd1\x01\x02", "binary property list"},
        {"<plist><dict><key>a</key></dict></plist>", "a key without a value"},
        {"<plist><dict><integer>1</integer></dict></plist>", "without a key"},
        {"<plist><dict><key>a</key><key>b</key></dict></plist>", "two keys in a row"},
        {"<plist><integer>12abc</integer></plist>", "not an integer"},
        {"<plist><integer>99999999999999999999</integer></plist>", "not an integer"},
        {"<plist><real>lots</real></plist>", "not a real number"},
        {"<plist><data>!!</data></plist>", "base64"},
        {"<plist><string>a<true/></string></plist>", "inside a text element"},
        {"<plist><blob/></plist>", "unknown element <blob>"},
        {"<plist><true/><false/></plist>", "more than one value"},
        {"<plist>text</plist>", "text outside a value"},
        {"<plist></plist>", "no value"},
        {"<plist><array>", "line"},
        {"<!DOCTYPE p [<!ENTITY a \"aaaa\">]><plist><string>&a;</string></plist>",
         "entity declarations"},
    };
    for (const Case& c : cases) {
        std::string error = refusal(c.bytes);
        // Searches for the fragment instead of comparing the whole summary, so the text around it
        // may differ from case to case.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.bytes << " -> " << error;
    }
}

TEST(PropertyList, LimitsAreCheckedWhileReading) {
    eng::plist::Limits small;
    // The <plist> wrapper does not count towards the depth, as the two documents below show.
    small.maxDepth = 3;
    small.maxElements = 10;
    small.maxBytes = 200;
    // Three levels of arrays inside <plist> are allowed, a fourth is not.
    const eng::Parsed<Value> allowed =
        eng::plist::parse("<plist><array><array><array/></array></array></plist>", small);
    EXPECT_TRUE(allowed.clean()) << allowed.summary();
    EXPECT_NE(refusal("<plist><array><array><array><array/></array></array></array></plist>", small)
                  .find("nested too deeply"),
              std::string::npos);
    // One array and ten booleans make 11 elements against a limit of 10. The text is 94 bytes
    // long, well under the 200 allowed, so the element count alone stops it.
    EXPECT_EQ(refusal("<array>" + std::string(9, ' ') +
                          "<true/><true/><true/><true/><true/><true/><true/><true/>"
                          "<true/><true/></array>",
                      small),
              "too many elements");
    // One byte over the limit of 200.
    EXPECT_EQ(refusal(std::string(201, ' '), small), "file too large");
}

TEST(PropertyList, WhatIsWrittenReadsBack) {
    // Includes what a property list cannot carry: a control character that XML 1.0 forbids, and
    // null values in a list and in a map.
    Value v(ValueMap{{"flag", Value(true)},
                     {"count", Value(-9)},
                     {"ratio", Value(0.1)},
                     {"name", Value("a&b<c>\x01")},
                     {"list", Value(ValueVector{Value(1), Value("x"), Value()})},
                     {"nested", Value(ValueMap{{"k", Value(2)}, {"none", Value()}})}});
    Value back = read(eng::plist::toXml(v));
    // The control character and the nulls are dropped in writing while all else is kept. The list
    // therefore shrinks from three entries to two, and "none" disappears from the nested map.
    Value expected(ValueMap{{"flag", Value(true)},
                            {"count", Value(-9)},
                            {"ratio", Value(0.1)},
                            {"name", Value("a&b<c>")},
                            {"list", Value(ValueVector{Value(1), Value("x")})},
                            {"nested", Value(ValueMap{{"k", Value(2)}})}});
    EXPECT_EQ(back, expected);
}

} // namespace
