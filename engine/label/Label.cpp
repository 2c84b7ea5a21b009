/*
 * Turns a text, a font and layout options into a cached layout, which draw sends to the renderer.
 * Whatever changes the text, font, alignment or sizes goes through relayout, which rebuilds
 * layout_ and the content size at once, so drawing only reads finished quads. Layout storage
 * circulates between labels: the destructor hands it to SpareStorage and init picks it up again.
 */
#include "engine/label/Label.h"

#include "engine/base/Log.h"
#include "engine/base/SpareStorage.h"
#include "engine/core/Director.h"
#include "engine/render/TriangleScratch.h"

#include <algorithm>
#include <cstdio>

namespace eng {

Label* Label::create() {
    return createAutoreleased<Label>();
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                               TextHAlignment alignment, float maxLineWidth) {
    Label* label = create();
    if (label) {
        // A false result is not passed on: the caller gets the label either way, and a later
        // setBMFontFilePath can still give it a font.
        label->initWithBMFont(fntFile, text, alignment, maxLineWidth);
    }
    return label;
}

Label::~Label() {
    // A layout that never grew has no storage worth handing on.
    if (layout_.quads.capacity() > 0 || layout_.lines.capacity() > 0) {
        SpareStorage<TextLayout>::giveBack(std::move(layout_));
    }
}

bool Label::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    // Takes spare storage only when this label has none, so a layout it already holds is not
    // overwritten.
    if (layout_.quads.capacity() == 0 && layout_.lines.capacity() == 0 &&
        SpareStorage<TextLayout>::take(layout_)) {
        // Emptied as a new label's is (its storage stays).
        layout_.quads.clear();
        layout_.lines.clear();
        layout_.lineWidths.clear();
        layout_.missing.clear();
        layout_.size = Size{};
    }
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text,
                           TextHAlignment alignment, float maxLineWidth) {
    // The fields are set directly, not through the setters, so the text is laid out once, by
    // setBMFontFilePath, and not once for each value.
    text_ = text;
    options_.hAlign = alignment;
    options_.maxLineWidth = maxLineWidth > 0.f ? maxLineWidth : 0.f;
    return setBMFontFilePath(fntFile);
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    fontFile_ = fntFile;
    font_ = FontCache::getBMFont(fntFile);
    if (!font_) {
        logf("label", "no font '%s': the label shows nothing", fntFile.c_str());
    }
    // Must follow every font change, failed ones too: the old quads hold page ids and source
    // rectangles of the previous font.
    relayout();
    return font_ != nullptr;
}

void Label::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    relayout();
}

void Label::setAlignment(TextHAlignment h) {
    setAlignment(h, options_.vAlign);
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == options_.hAlign && v == options_.vAlign) {
        return;
    }
    options_.hAlign = h;
    options_.vAlign = v;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    // A negative width counts as no limit. Unlike setString, this lays out again even when the
    // value is unchanged.
    options_.maxLineWidth = width > 0.f ? width : 0.f;
    relayout();
}

void Label::setDimensions(float width, float height) {
    options_.dimensions = {width > 0.f ? width : 0.f, height > 0.f ? height : 0.f};
    relayout();
}

float Label::getLineHeight() const {
    // A 32 pixel line at a content scale factor of 2 is 16 design units high.
    return font_ ? static_cast<float>(font_->data().lineHeight) /
                       Director::getInstance()->getContentScaleFactor()
                 : 0.f;
}

void Label::relayout() {
    if (!font_) {
        // Drops quads and lines of an earlier font, so the line count becomes 0. The content size
        // is then the text box, or zero when none was set.
        layout_ = TextLayout();
        setContentSize(options_.dimensions);
        return;
    }
    // Read again for each layout: a changed scale factor takes effect at the next relayout, not
    // before.
    options_.scale = 1.f / Director::getInstance()->getContentScaleFactor();
    // One scratch for every label: layouts run one at a time, on the main thread.
    static auto* scratch = new TextLayoutScratch();
    layoutText(font_->data(), text_, options_, layout_, *scratch);
    // Each missing glyph is reported once per label (HUD labels change every frame).
    std::string list;
    for (uint32_t cp : layout_.missing) {
        if (std::find(reportedMissing_.begin(), reportedMissing_.end(), cp) ==
            reportedMissing_.end()) {
            reportedMissing_.push_back(cp);
            char buf[16];
            // The longest entry is a space and U+10FFFF, 9 characters and the terminator, so 16
            // bytes are enough.
            std::snprintf(buf, sizeof buf, "%sU+%04X", list.empty() ? "" : " ", cp);
            list += buf;
        }
    }
    if (!list.empty()) {
        logf("label", "font '%s' has no glyph for %s", fontFile_.c_str(), list.c_str());
    }
    setContentSize(layout_.size);
}

void Label::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (!font_ || layout_.quads.empty()) {
        return;
    }
    const Color3B c = getDisplayedColor();
    const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    if (color.a == 0) {
        return;
    }
    // One draw per run of glyphs on the same page.
    std::size_t i = 0;
    while (i < layout_.quads.size()) {
        // Glyphs on pages 0, 0, 1, 0 make three draws: runs are not merged across pages, which
        // keeps the text order.
        const int page = layout_.quads[i].page;
        Texture* tex = font_->page(page);
        TriangleScratch& scratch = triangleScratch();
        std::vector<Vertex>& vertices = scratch.vertices;
        std::vector<int>& indices = scratch.indices;
        for (; i < layout_.quads.size() && layout_.quads[i].page == page; ++i) {
            // Without a texture the run is still walked to its end, since i has to move on for the
            // outer loop to finish.
            if (!tex) {
                continue;
            }
            const GlyphQuad& q = layout_.quads[i];
            const float tw = static_cast<float>(tex->getPixelsWide());
            const float th = static_cast<float>(tex->getPixelsHigh());
            const float u0 = q.source.minX() / tw, u1 = q.source.maxX() / tw;
            const float v0 = q.source.minY() / th, v1 = q.source.maxY() / th;
            const int base = static_cast<int>(vertices.size());
            // Corners go bottom left, bottom right, top left, top right. The rectangle has y up
            // and the texture y down, so the bottom corners take v1, the larger v.
            vertices.push_back(
                {nodeToWorld.apply({q.rect.minX(), q.rect.minY()}), color, {u0, v1}});
            vertices.push_back(
                {nodeToWorld.apply({q.rect.maxX(), q.rect.minY()}), color, {u1, v1}});
            vertices.push_back(
                {nodeToWorld.apply({q.rect.minX(), q.rect.maxY()}), color, {u0, v0}});
            vertices.push_back(
                {nodeToWorld.apply({q.rect.maxX(), q.rect.maxY()}), color, {u1, v0}});
            // Two triangles sharing the edge between corners 1 and 2, both wound the same way.
            // With base 4 the indices are 4, 5, 6 and 6, 5, 7.
            for (int k : {0, 1, 2, 2, 1, 3}) {
                indices.push_back(base + k);
            }
        }
        if (tex && !indices.empty()) {
            renderer.drawTriangles(tex, vertices, indices, blend_);
        }
    }
}

} // namespace eng
