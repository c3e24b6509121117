#pragma once

#include <string>
#include <vector>

#include "platform/math/Color4B.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Node.h"
#include "platform/text/TextLayout.h"

namespace vg {

// Text in a TrueType font ("W12_0.ttc", "arial.ttf") or a system font, at a
// size in points. Without a box the content size is the text's own (the
// widest line by the number of lines x the line height); with a box
// (dimensions) the text wraps at the box width and is aligned inside it.
// A wrap width alone (setMaxLineWidth) wraps without a box. Widths come
// from the backend's FontMetrics (fixed per-character widths headless), so
// the game can measure text: getContentSize().width.
// UTF-8 throughout; the anchor is the centre.
class Label : public Node {
public:
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlign hAlign = TextHAlign::Left,
                                TextVAlign vAlign = TextVAlign::Top);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(), TextHAlign hAlign = TextHAlign::Left,
                                       TextVAlign vAlign = TextVAlign::Top);
    Label();
    const char* className() const override { return "vg::Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Characters, not bytes.
    std::size_t getStringLength() const;

    void setFontName(const std::string& font);
    const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    bool isSystemFont() const { return systemFont_; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void setAlignment(TextHAlign h, TextVAlign v);
    void setHorizontalAlignment(TextHAlign h);
    void setVerticalAlignment(TextVAlign v);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    TextVAlign getVerticalAlignment() const { return vAlign_; }
    // 0 = the font's own line height.
    void setLineHeight(float height);
    float getLineHeight() const;

    // The text's own colour, multiplied with the node colour (setColor).
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, float width);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2), float blur = 0);
    void disableEffects();
    float getOutlineWidth() const { return outlineWidth_; }
    bool isShadowEnabled() const { return shadow_; }

    const Size& getContentSize() const override;
    // The laid-out lines (wrapped, without the aligning offsets).
    const std::vector<TextLine>& getLines() const;
    std::size_t getLineCount() const { return getLines().size(); }

    void draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity,
              const Color3B& color) override;
    std::string getDumpText() const override { return text_; }

private:
    void markDirty() { layoutDirty_ = true; }
    void layout() const;

    std::string text_;
    std::string font_;
    float fontSize_ = 12;
    bool systemFont_ = false;
    Size dimensions_;
    float maxLineWidth_ = 0;
    float lineHeight_ = 0;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Color4B textColor_{255, 255, 255, 255};
    float outlineWidth_ = 0;
    Color4B outlineColor_{0, 0, 0, 255};
    bool shadow_ = false;
    Color4B shadowColor_{0, 0, 0, 255};
    Size shadowOffset_;
    float shadowBlur_ = 0;

    mutable bool layoutDirty_ = true;
    mutable std::vector<TextLine> lines_;
    mutable float layoutLineHeight_ = 0;
    mutable Size textSize_;
};

}  // namespace vg
