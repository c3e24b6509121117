/*
 * Lays out text lazily and turns it into one draw command. Setters that affect wrapping or size
 * store their value and mark the layout dirty; the size, line and drawing calls run layout()
 * first, so several changes in a row cost one wrap. layout() measures with the backend's font
 * metrics, reached through the director, caches the lines and writes the outcome into the node's
 * content size. Colour, effects and alignment are read in draw() alone and leave the cached layout
 * valid.
 */
#include "platform/scene/Label.h"

#include <algorithm>

#include "platform/scene/Director.h"
#include "platform/backend/Backend.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/DrawContext.h"
#include "platform/text/Utf8.h"

namespace vg {

Label* Label::create() { return autoreleased(new Label()); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                            TextHAlign hAlign, TextVAlign vAlign) {
    Label* label = create();
    label->font_ = fontFile;
    // A size of zero or less becomes 12 here, while setFontSize() keeps the size it had.
    label->fontSize_ = fontSize > 0 ? fontSize : 12;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->setString(text);
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    Label* label = createWithTTF(text, fontName, fontSize, dimensions, hAlign, vAlign);
    label->systemFont_ = true;
    return label;
}

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void Label::setString(const std::string& text) {
    // Unchanged text keeps its finished layout, so setting the same string every frame does not
    // wrap it again.
    if (text == text_ && !layoutDirty_) return;
    text_ = text;
    markDirty();
}

std::size_t Label::getStringLength() const { return Utf8::length(text_); }

void Label::setFontName(const std::string& font) {
    font_ = font;
    markDirty();
}

void Label::setFontSize(float size) {
    if (size > 0) fontSize_ = size;
    markDirty();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    markDirty();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    markDirty();
}

// No markDirty() here: alignment moves the lines inside the box in draw() and changes neither the
// wrapping nor the size.
void Label::setAlignment(TextHAlign h, TextVAlign v) {
    hAlign_ = h;
    vAlign_ = v;
}

void Label::setHorizontalAlignment(TextHAlign h) { hAlign_ = h; }
void Label::setVerticalAlignment(TextVAlign v) { vAlign_ = v; }

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.0f, height);
    markDirty();
}

float Label::getLineHeight() const {
    layout();
    return layoutLineHeight_;
}

void Label::enableOutline(const Color4B& color, float width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(0.0f, width);
}

void Label::enableShadow(const Color4B& color, const Size& offset, float blur) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = blur;
}

// Colours, offset and blur stay stored; the zero width and the cleared flag are what mark the
// effects as off.
void Label::disableEffects() {
    outlineWidth_ = 0;
    shadow_ = false;
}

void Label::layout() const {
    if (!layoutDirty_) return;
    layoutDirty_ = false;
    FontMetrics& metrics = Director::getInstance().getBackend().getFontMetrics();
    layoutLineHeight_ = lineHeight_ > 0 ? lineHeight_ : metrics.lineHeight(font_, fontSize_);
    // A box width wins over the maximum line width; with neither set, wrap() receives 0.
    const float wrapWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    lines_ = text_.empty() ? std::vector<TextLine>() : TextLayout::wrap(metrics, font_, fontSize_, text_, wrapWidth);
    float widest = 0;
    for (const auto& line : lines_) widest = std::max(widest, line.width);
    // Three lines at a line height of 20 give a text height of 60; empty text has no lines and so
    // no height.
    textSize_ = Size(widest, layoutLineHeight_ * static_cast<float>(lines_.size()));
    const Size content(dimensions_.width > 0 ? dimensions_.width : widest,
                       dimensions_.height > 0 ? dimensions_.height : textSize_.height);
    // Called from const getters, hence the cast. Going through Node's setter also marks the
    // transform dirty, as the anchor offset depends on the size.
    const_cast<Label*>(this)->Node::setContentSize(content);
}

const Size& Label::getContentSize() const {
    layout();
    return Node::getContentSize();
}

const std::vector<TextLine>& Label::getLines() const {
    layout();
    return lines_;
}

void Label::draw(DrawContext& context, const AffineTransform& world, std::uint8_t opacity, const Color3B& color) {
    layout();
    if (lines_.empty() || opacity == 0) return;
    const Size box = Node::getContentSize();
    auto& text = context.list().emplace<DrawText>();
    text.fontName = font_;
    text.fontSize = fontSize_;
    text.lineHeight = layoutLineHeight_;
    // Channels multiply as fractions of 255 and round down: 200 under a node colour of 128 gives
    // 100.
    text.color = Color4B(static_cast<std::uint8_t>(unsigned(textColor_.r) * color.r / 255),
                         static_cast<std::uint8_t>(unsigned(textColor_.g) * color.g / 255),
                         static_cast<std::uint8_t>(unsigned(textColor_.b) * color.b / 255),
                         static_cast<std::uint8_t>(unsigned(textColor_.a) * opacity / 255));
    text.outlineWidth = outlineWidth_;
    text.outlineColor = outlineColor_;
    text.shadow = shadow_;
    text.shadowColor = shadowColor_;
    text.shadowOffset = Vec2(shadowOffset_.width, shadowOffset_.height);
    text.shadowBlur = shadowBlur_;
    text.world = world;
    // The y of the first line's upper edge, in a y-up box. With a box 100 high and 60 of text, Top
    // starts at 100, Center at 80 (20 left free above and below) and Bottom at 60.
    float top = box.height;
    if (vAlign_ == TextVAlign::Center) top = (box.height + textSize_.height) / 2;
    if (vAlign_ == TextVAlign::Bottom) top = textSize_.height;
    text.lines.reserve(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        float x = 0;
        // Without a box the width is that of the widest line, so shorter lines are centred against
        // it. A line wider than its box gets a negative x and sticks out on both sides.
        if (hAlign_ == TextHAlign::Center) x = (box.width - lines_[i].width) / 2;
        if (hAlign_ == TextHAlign::Right) x = box.width - lines_[i].width;
        text.lines.push_back(DrawTextLine{lines_[i].text, Vec2(x, top - layoutLineHeight_ * static_cast<float>(i)),
                                          lines_[i].width});
    }
}

}  // namespace vg
