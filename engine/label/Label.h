#pragma once
// A bitmap-font label: text laid out by TextLayout in a BMFont, drawn as one quad
// per glyph. Anchor (0.5, 0.5); content size is the laid-out text (or the text
// box when setDimensions is used), in design units: font pixels ÷ the content
// scale factor. Colour, opacity and scale are the node's.
//
// A font that cannot be loaded logs once and leaves a label that shows nothing.

#include "engine/base/RefPtr.h"
#include "engine/label/BMFont.h"
#include "engine/label/TextLayout.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <string>

namespace eng {

class Label : public Node {
public:
    static Label* create();
    // `maxLineWidth` (design units, 0 = none) wraps lines at word breaks.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::Left,
                                   float maxLineWidth = 0.f);

    bool init() override;
    bool initWithBMFont(const std::string& fntFile, const std::string& text,
                        TextHAlignment alignment, float maxLineWidth);

    // Switches the font; false (logged) when it cannot be loaded.
    bool setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return fontFile_; }
    BMFont* getFont() const { return font_.get(); }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, options_.vAlign); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(options_.hAlign, v); }
    TextHAlignment getHorizontalAlignment() const { return options_.hAlign; }
    TextVAlignment getVerticalAlignment() const { return options_.vAlign; }

    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return options_.maxLineWidth; }
    // A text box of width × height design units (0 for either: fit the text).
    void setDimensions(float width, float height);
    Size getDimensions() const { return options_.dimensions; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // The current layout (design units, local space).
    const TextLayout& getLayout() const { return layout_; }
    int getStringNumLines() const { return static_cast<int>(layout_.lines.size()); }
    // Font line height in design units (0 without a font).
    float getLineHeight() const;

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;
    std::string typeName() const override { return "Label"; }

    Label() = default; // for createAutoreleased; use create()
    // The layout's storage is given back for the next label (see SpareStorage): labels
    // made and dropped all the time (a score that pops up) lay out without allocating.
    ~Label() override;

private:
    void relayout();

    RefPtr<BMFont> font_;
    std::string fontFile_;
    std::string text_;
    TextLayoutOptions options_;
    TextLayout layout_;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<uint32_t> reportedMissing_;
};

} // namespace eng
