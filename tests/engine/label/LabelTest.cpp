/*
 * Checks labels from creation to drawing: a label takes a font and a string, lays the text out,
 * and reports its size, lines and quads from that layout. Sizes are in design units, so the
 * Director's content scale factor must be set before a label is made for these checks to hold. Two
 * tests run a frame against a NullRenderer, which counts draw calls and triangles. Layout storage
 * passes from labels that have gone to new ones, and a test makes sure no old text comes along
 * with it.
 */
#include "engine/label/Label.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/SpareStorage.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

class LabelTest : public testsupport::EngineTest {
protected:
    std::string font() { return testsupport::dataPath("label/small.fnt"); }
};

TEST_F(LabelTest, ContentSizeFollowsTheTextAndTheContentScale) {
    Label* a = Label::createWithBMFont(font(), "Hi");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->typeName(), "Label");
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const Size one = a->getContentSize();
    EXPECT_FLOAT_EQ(one.height, 24); // one line of the 24 px font
    EXPECT_GT(one.width, 0);

    // Font pixels are divided by this factor, so at 0.5 the 24 px line becomes 24 / 0.5 = 48 units
    // and widths double. It is set before b is created.
    Director::getInstance()->setContentScaleFactor(0.5f);
    Label* b = Label::createWithBMFont(font(), "Hi");
    EXPECT_FLOAT_EQ(b->getContentSize().width, one.width * 2);
    EXPECT_FLOAT_EQ(b->getLineHeight(), 48);

    b->setString("Hi\nHi");
    EXPECT_EQ(b->getStringNumLines(), 2);
    // Two lines of 48 units each.
    EXPECT_FLOAT_EQ(b->getContentSize().height, 96);
}

TEST_F(LabelTest, WrappingAndTextBoxReachTheLayout) {
    Label* l = Label::createWithBMFont(font(), "one two three", TextHAlignment::Center, 60);
    EXPECT_GT(l->getStringNumLines(), 1);
    EXPECT_LE(l->getContentSize().width, 60);
    // Once a box is set, the content size is the box itself and no longer the extent of the text.
    l->setDimensions(200, 100);
    l->setAlignment(TextHAlignment::Right, TextVAlignment::Bottom);
    EXPECT_EQ(l->getContentSize(), Size(200, 100));
    EXPECT_EQ(l->getStringNumLines(), 1); // the box width now wraps, and it is wide enough
    const TextLayout& t = l->getLayout();
    ASSERT_FALSE(t.quads.empty());
    // The tolerance leaves room for the gap between a glyph's drawn edge and the end of its
    // advance.
    EXPECT_NEAR(t.quads.back().rect.maxX(), 200, 3); // right-aligned
    // Layout y grows upwards from the bottom of the box, so the bottom line covers 0 to 24.
    EXPECT_LT(t.quads.back().rect.minY(), 24);       // on the bottom line
}

TEST_F(LabelTest, ALabelMadeAfterOthersWentAwayStartsEmptyAndLaysOutAsAFreshOne) {
    // Labels that go away leave their layout's storage to the next ones.
    {
        // RefPtr keeps the label only for this block; the autorelease pool may still hold it
        // afterwards, which is why the pool is drained next.
        RefPtr<Label> gone(
            Label::createWithBMFont(font(), "one two three\nfour", TextHAlignment::Center, 60));
        ASSERT_GT(gone->getLayout().quads.size(), 0u);
    }
    AutoreleasePool::current().drain();
    // Without spare storage waiting, the checks below would pass without testing any reuse.
    ASSERT_GT(SpareStorage<TextLayout>::keptCount(), 0u);
    RefPtr<Label> empty(Label::create());
    EXPECT_TRUE(empty->getLayout().quads.empty());
    EXPECT_TRUE(empty->getLayout().lines.empty());
    EXPECT_TRUE(empty->getLayout().lineWidths.empty());
    EXPECT_EQ(empty->getLayout().size, Size(0, 0));
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));

    RefPtr<Label> again(Label::createWithBMFont(font(), "Hi"));
    // Lays the same text out directly, without a label, as the reference. The options repeat the
    // scale a label uses, 1 divided by the content scale factor.
    const TextLayout fresh = layoutText(again->getFont()->data(), "Hi", [&] {
        TextLayoutOptions o;
        o.scale = 1.f / Director::getInstance()->getContentScaleFactor();
        return o;
    }());
    const TextLayout& reused = again->getLayout();
    EXPECT_EQ(reused.lines, fresh.lines);
    EXPECT_EQ(reused.lineWidths, fresh.lineWidths);
    EXPECT_EQ(reused.size, fresh.size);
    // Equal counts are required before the loop indexes both lists.
    ASSERT_EQ(reused.quads.size(), fresh.quads.size());
    for (std::size_t i = 0; i < fresh.quads.size(); ++i) {
        EXPECT_EQ(reused.quads[i].rect, fresh.quads[i].rect) << i;
    }
}

TEST_F(LabelTest, MissingFontGivesAnEmptyLabel) {
    Label* l = Label::createWithBMFont("no_such_font.fnt", "text");
    // A missing font still yields a label, so callers can add it to a scene; it has no size and
    // draws nothing.
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    EXPECT_TRUE(logcapture::contains("no_such_font.fnt"));
    NullRenderer null;
    Director::getInstance()->setRenderer(&null);
    Scene* s = Scene::create();
    s->addChild(l);
    Director::getInstance()->runWithScene(s);
    Director::getInstance()->mainLoop(1.0 / 60);
    EXPECT_EQ(null.drawCalls(), 0);
    // The renderer is a local of this test, so the Director must let go of it before it is
    // destroyed.
    Director::getInstance()->setRenderer(nullptr);
}

TEST_F(LabelTest, MissingGlyphsAreLoggedOncePerLabel) {
    // The two escaped bytes are the UTF-8 form of U+00E9, which this font lacks.
    Label* l = Label::createWithBMFont(font(), "caf\xC3\xA9");
    EXPECT_TRUE(logcapture::contains("U+00E9"));
    // Clearing the log means that a second report could only come from the new string, which holds
    // the same character twice.
    logcapture::clear();
    l->setString("\xC3\xA9t\xC3\xA9");
    EXPECT_FALSE(logcapture::contains("U+00E9"));
}

TEST_F(LabelTest, DrawsEveryGlyphOfAPageInOneCall) {
    NullRenderer null;
    Director::getInstance()->setRenderer(&null);
    Scene* s = Scene::create();
    Label* l = Label::createWithBMFont(font(), "Hello world");
    s->addChild(l);
    Director::getInstance()->runWithScene(s);
    Director::getInstance()->mainLoop(1.0 / 60);
    EXPECT_EQ(null.drawCalls(), 1);
    // The string has eleven characters, but the space has nothing to draw; each of the other ten
    // is a quad of two triangles.
    EXPECT_EQ(null.triangles(), 2 * 10); // ten visible glyphs
    l->setOpacity(0);
    Director::getInstance()->mainLoop(1.0 / 60);
    // A fully transparent label is not submitted. The count is back at zero, so it covers the last
    // frame and not the whole run.
    EXPECT_EQ(null.drawCalls(), 0);
    Director::getInstance()->setRenderer(nullptr);
}

TEST_F(LabelTest, PackagedFontsLoad) {
    for (const char* name : {"font_white.fnt", "font_yellow.fnt", "font_button.fnt"}) {
        Label* l = Label::createWithBMFont(name, "Level 12");
        ASSERT_NE(l->getFont(), nullptr) << name;
        EXPECT_GT(l->getContentSize().width, 0) << name;
        // The sample mixes capital and small letters, a space and digits, and a font lacking one
        // of them would list it here.
        EXPECT_TRUE(l->getLayout().missing.empty()) << name;
    }
}

} // namespace
