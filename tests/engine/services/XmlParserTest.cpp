/*
 * Checks an event-style XML parser, which reports start tags, end tags and text to a delegate as
 * it reads. Most tests attach a Recorder, parse a file or a string, and compare the flattened
 * events with an expected list. Failure is seen in two places: the false return value, and a
 * single log line naming the document. Since events are delivered during the parse, those sent
 * before an error stay with the delegate, and a delegate that throws ends the parse.
 */
#include "engine/services/XmlParser.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using eng::XmlAttributes;
using eng::XmlParser;

// Records every callback as one line; whitespace-only text is dropped unless asked.
struct Recorder : eng::XmlDelegate {
    // When set, text made up only of blanks is recorded as well, for tests that check spacing
    // exactly.
    bool keepWhitespace = false;
    std::vector<std::string> events;
    void startElement(const std::string& name, const XmlAttributes& attributes) override {
        std::string e = "<" + name;
        for (const auto& [k, v] : attributes) {
            e += " " + k + "=" + v;
        }
        events.push_back(e + ">");
    }
    void endElement(const std::string& name) override { events.push_back("</" + name + ">"); }
    void textHandler(const char* s, int len) override {
        // The text comes as a pointer and a length, so the copy is bounded by len and does not
        // look for a terminating zero.
        std::string t(s, static_cast<std::size_t>(len));
        if (keepWhitespace || t.find_first_not_of(" \t\r\n") != std::string::npos) {
            events.push_back("'" + t + "'");
        }
    }
};

class XmlParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::lifecycle::resetAll();
        eng::logcapture::clear();
        // The parser is given the recorder's address, and the recorder is declared before the
        // parser so that it is destroyed after it.
        parser.setDelegate(&recorder);
    }
    Recorder recorder;
    XmlParser parser;
};

TEST_F(XmlParserTest, ReportsNestedElementsAttributesAndTextInOrder) {
    ASSERT_TRUE(parser.parse(testsupport::dataPath("services/scene.xml")));
    // Text with an entity in it, 'coin&lamp.plist', must come as one event. The leading blank of '
    // true' is kept, and an element without content still gives both a start and an end.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                   "<animations version=2>",
                                   "<plist>",
                                   "'coin&lamp.plist'",
                                   "</plist>",
                                   "<animation id=a1 loop=forever>",
                                   "<name>",
                                   "'anim_coin'",
                                   "</name>",
                                   "<delay>",
                                   "'0.1'",
                                   "</delay>",
                                   "<flipX>",
                                   "' true'",
                                   "</flipX>",
                                   "<spriteFrame>",
                                   "'coin_0.png'",
                                   "</spriteFrame>",
                                   "<note>",
                                   "'two\nlines'",
                                   "</note>",
                                   "<empty>",
                                   "</empty>",
                                   "</animation>",
                                   "</animations>",
                               }));
    EXPECT_TRUE(eng::logcapture::lines().empty());
}

TEST_F(XmlParserTest, TextBetweenTagsArrivesWholeAndExactlyAsWritten) {
    recorder.keepWhitespace = true;
    // Four things meet in one run of text: blanks are kept, &lt; and &#233; are decoded, the \r\n
    // becomes a single \n as XML requires, and the CDATA part passes its angle brackets through.
    // All of it must arrive in one callback.
    ASSERT_TRUE(parser.parseString("<a>  x &lt;&#233; y\r\n z  <![CDATA[<raw>]]></a>"));
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"<a>", "'  x <\xc3\xa9 y\n z  <raw>'", "</a>"}));
}

TEST_F(XmlParserTest, FindsAttributesByName) {
    XmlAttributes attrs{{"x", "1"}, {"y", "two"}};
    // The lookup returns a pointer, so a missing attribute gives null and can be told apart from
    // one with an empty value.
    ASSERT_NE(eng::findAttribute(attrs, "y"), nullptr);
    EXPECT_EQ(*eng::findAttribute(attrs, "y"), "two");
    EXPECT_EQ(eng::findAttribute(attrs, "z"), nullptr);
}

TEST_F(XmlParserTest, MalformedFileFailsWithOneLineAndKeepsEarlierCallbacks) {
    std::string file = testsupport::dataPath("services/mismatched.xml");
    EXPECT_FALSE(parser.parse(file));
    ASSERT_EQ(eng::logcapture::lines().size(), 1u);
    EXPECT_NE(eng::logcapture::lines()[0].find(file), std::string::npos);
    EXPECT_NE(eng::logcapture::lines()[0].find("line 6"), std::string::npos);
    // Asserted, not just expected, because the next check indexes entry 6 and needs at least seven
    // events.
    ASSERT_GE(recorder.events.size(), 7u);
    EXPECT_EQ(recorder.events[6], "'broken'");
    // The bad closing tag itself is not reported.
    EXPECT_EQ(recorder.events.back(), "</name>");
}

TEST_F(XmlParserTest, BadInputsFailWithOneLineNamingTheDocument) {
    testsupport::TempDir tmp;
    struct Case {
        std::string name;
        std::string path;
    };
    // The last two are less obvious: two root elements are refused because XML allows one, and a
    // folder has a valid path but no document to read.
    const std::vector<Case> cases = {
        {"missing.xml", tmp.str() + "/missing.xml"},
        {"empty.xml", tmp.write("empty.xml", "")},
        {"truncated.xml", tmp.write("truncated.xml", "<a><b>text")},
        {"garbage.xml", tmp.write("garbage.xml", "\x01\x02 not xml")},
        {"two-roots.xml", tmp.write("two-roots.xml", "<a/><b/>")},
        {"a folder", tmp.str()},
    };
    // One parser goes through all the failures, so each parse must start afresh after the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::logcapture::clear();
        EXPECT_FALSE(parser.parse(c.path));
        // Has to stop the test when it fails, since the next line reads the first log entry.
        ASSERT_EQ(eng::logcapture::lines().size(), 1u);
        EXPECT_NE(eng::logcapture::lines()[0].find(c.path), std::string::npos);
    }
    eng::logcapture::clear();
    // Text in memory has no path, so the second argument supplies the name for the log line.
    EXPECT_FALSE(parser.parseString("<a>", "inline doc"));
    ASSERT_EQ(eng::logcapture::lines().size(), 1u);
    EXPECT_NE(eng::logcapture::lines()[0].find("inline doc"), std::string::npos);
}

TEST_F(XmlParserTest, LargeFileIsStreamedAcrossChunks) {
    testsupport::TempDir tmp;
    std::string doc = "<list>";
    // Builds roughly 658,000 bytes. Each text differs by its index, so the last one received can
    // be recognised.
    for (int i = 0; i < 20000; ++i) {
        doc += "<item n=\"" + std::to_string(i) + "\">value " + std::to_string(i) + "</item>";
    }
    doc += "</list>";
    struct Counter : eng::XmlDelegate {
        int items = 0;
        std::string lastText;
        void startElement(const std::string& name, const XmlAttributes&) override {
            // Adds one for an item and zero for the enclosing list, so the total must be exactly
            // 20000.
            items += name == "item";
        }
        // Overwrites instead of appending: if the last text came in two pieces, only its tail
        // would be left and the check below would fail.
        void textHandler(const char* s, int len) override { lastText.assign(s, len); }
    } counter;
    parser.setDelegate(&counter);
    ASSERT_TRUE(parser.parse(tmp.write("big.xml", doc)));
    EXPECT_EQ(counter.items, 20000);
    EXPECT_EQ(counter.lastText, "value 19999");
}

TEST_F(XmlParserTest, ThrowingDelegateStopsTheParse) {
    struct Thrower : eng::XmlDelegate {
        int starts = 0;
        void startElement(const std::string& name, const XmlAttributes&) override {
            ++starts;
            if (name == "bad") {
                // The exception must not get out of parseString; the caller sees false instead.
                throw std::runtime_error("no bad elements");
            }
        }
    } thrower;
    parser.setDelegate(&thrower);
    EXPECT_FALSE(parser.parseString("<a><bad/><c/><d/></a>", "thrown.xml"));
    // Only <a> and <bad> are counted; <c> and <d> are not delivered after the throw.
    EXPECT_EQ(thrower.starts, 2);
    ASSERT_EQ(eng::logcapture::lines().size(), 1u);
    EXPECT_NE(eng::logcapture::lines()[0].find("thrown.xml"), std::string::npos);
}

TEST_F(XmlParserTest, WorksWithoutADelegate) {
    // Without a delegate the parser still reads the whole document, so it can serve as a plain
    // check for well-formed XML: the good file passes and the mismatched one fails.
    parser.setDelegate(nullptr);
    EXPECT_TRUE(parser.parse(testsupport::dataPath("services/scene.xml")));
    EXPECT_FALSE(parser.parse(testsupport::dataPath("services/mismatched.xml")));
}

} // namespace
