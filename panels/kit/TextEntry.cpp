/*
 * Joins a text field to a caret label, a typing limit and the moves that make room for the
 * keyboard. The entry is the field's delegate: typed chunks and deletions are applied here, and
 * the handlers return true because the text is already changed. Each change of text or mask ends
 * in placeCaret(), since the caret's place comes from the field's width. Keyboard notices move the
 * registered nodes only when this entry's field is the attached one.
 */
#include "panels/kit/TextEntry.h"

#include "platform/actions/FadeIn.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/Sequence.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "platform/text/Utf8.h"
#include "platform/widgets/IMEDispatcher.h"
#include "platform/widgets/TextField.h"

namespace {
// Marks the keyboard moves, so that stopping one leaves the node's other actions running.
constexpr int kMoveActionTag = 0x7E47;
}

TextEntry* TextEntry::create(const Style& style, const TextLimit& limit) {
    return vg::autoreleased(new TextEntry(style, limit));
}

TextEntry::TextEntry(const Style& style, const TextLimit& limit) : style_(style), limit_(limit) {
    field_ = vg::TextField::create(style.placeholder, style.font, style.fontSize);
    field_->setAnchorPoint(vg::Vec2(0, 0.5f));
    field_->setPosition(0, 0);
    field_->setTextColor(style.color);
    field_->setPlaceHolderColor(style.placeholderColor);
    field_->setDelegate(this);
    addChild(field_);

    caret_ = vg::Label::createWithTTF("|", style.caretFont, style.caretSize);
    caret_->setTextColor(style.color);
    addChild(caret_, 1);
    // The blink runs from construction and works on opacity, while showing and hiding the caret
    // uses visibility, so neither disturbs the other. One full blink takes 0.5 seconds.
    caret_->runAction(vg::RepeatForever::create(
        vg::Sequence::create({vg::FadeOut::create(kBlinkSeconds), vg::FadeIn::create(kBlinkSeconds)})));
    caret_->setVisible(false);
    placeCaret();
}

TextEntry::~TextEntry() {
    // The field holds a plain pointer to this entry, which must be cleared in case the field
    // outlives it.
    if (field_) field_->setDelegate(nullptr);
}

const std::string& TextEntry::getText() const { return field_->getString(); }

float TextEntry::getTextWidth() const { return field_->getString().empty() ? 0.0f : field_->getContentSize().width; }

void TextEntry::setText(const std::string& text) {
    field_->setString(text);
    placeCaret();
}

void TextEntry::setMasked(bool masked) {
    field_->setSecureTextEntry(masked);
    placeCaret();
}

bool TextEntry::isMasked() const { return field_->isSecureTextEntry(); }

void TextEntry::setTextColor(const vg::Color4B& color) {
    field_->setTextColor(color);
    caret_->setTextColor(color);
}

bool TextEntry::open() {
    if (!field_->attachWithIME()) return false;
    setCaretVisible(true);
    return true;
}

void TextEntry::close() { field_->detachWithIME(); }

bool TextEntry::isOpen() const { return field_->isAttachedWithIME(); }

void TextEntry::setCaretVisible(bool visible) {
    caret_->setVisible(visible);
    placeCaret();
}

void TextEntry::placeCaret() {
    const float width = getTextWidth();
    // A text 120 wide with the default gap of 10 puts the caret at 130; an empty field puts it at
    // 0, over the start of the placeholder.
    caret_->setPosition(width > 0 ? width + style_.caretGap : 0.0f, 0);
}

void TextEntry::changed() {
    placeCaret();
    if (onChanged) onChanged(field_->getString());
}

bool TextEntry::onTextFieldAttachWithIME(vg::TextField* /*sender*/) {
    setCaretVisible(true);
    return false;
}

bool TextEntry::onTextFieldDetachWithIME(vg::TextField* /*sender*/) {
    setCaretVisible(false);
    return false;
}

bool TextEntry::onTextFieldInsertText(vg::TextField* /*sender*/, const std::string& text) {
    // Accepted as such: the field closes the keyboard.
    if (text == "\n") return false;
    vg::RefPtr<TextEntry> keep(this);  // a callback may take the entry off the screen
    // The chunk is always judged as an addition at the end of the text. With a cutting limit of 5
    // characters, "abc" followed by "defg" takes in "de" and then reports the limit.
    const TextLimit::Insertion insertion = limit_.insert(field_->getString(), text);
    if (!insertion.text.empty()) {
        field_->setString(field_->getString() + insertion.text);
        changed();
    }
    // These run after the text has been updated and onChanged has been told, so a callback that
    // reads getText() sees the final text.
    if (insertion.verdict == TextLimit::Verdict::Filtered && onFiltered) onFiltered();
    if (insertion.reachedLimit() && onLimitReached) onLimitReached();
    // Whatever joined was added here.
    return true;
}

bool TextEntry::onTextFieldDeleteBackward(vg::TextField* /*sender*/, const std::string& /*removed*/) {
    vg::RefPtr<TextEntry> keep(this);
    std::string text = field_->getString();
    // Erases from the start of the last UTF-8 character to the end; dropping a single byte would
    // leave a broken sequence after a character such as "é", which takes two.
    text.erase(vg::Utf8::lastCharStart(text));
    field_->setString(text);
    changed();
    // Removed here, so the caret follows the shorter text.
    return true;
}

void TextEntry::addKeyboardMove(vg::Node* node, const vg::Vec2& up, const vg::Vec2& down) {
    if (node) moves_.push_back(Move{node, up, down});
}

void TextEntry::shiftWithKeyboard(vg::Node* node, float upFraction) {
    const vg::Size size = gamestyle::visibleSize();
    const vg::Vec2 origin = gamestyle::visibleOrigin();
    // In a visible area 960 high with its origin at 0, the default fraction of 0.78 puts the node
    // at a height of 748.8, centred across.
    addKeyboardMove(node, vg::Vec2(origin.x + 0.5f * size.width, origin.y + upFraction * size.height),
                    gamestyle::visibleCentre());
}

void TextEntry::moveAll(bool up) {
    // The moves hold plain node pointers that are only promised to live while the entry is on
    // screen, so off screen they are not touched.
    if (!isRunning()) return;
    for (const Move& move : moves_) {
        // Stops a move still under way, so a quick show and hide does not leave two moves pulling
        // the node to different places; the new one starts from wherever the node stands.
        move.node->stopActionByTag(kMoveActionTag);
        move.node->runAction(vg::MoveTo::create(kShiftSeconds, up ? move.up : move.down))->setTag(kMoveActionTag);
    }
}

// The dispatcher names the holder only once it holds the keyboard (did
// show) and while it still does (will hide): these tell whose keyboard it is.
void TextEntry::keyboardDidShow(vg::IMEKeyboardNotificationInfo& /*info*/) {
    if (vg::IMEDispatcher::getInstance().getAttachedDelegate() == field_) moveAll(true);
}

void TextEntry::keyboardWillHide(vg::IMEKeyboardNotificationInfo& /*info*/) {
    if (vg::IMEDispatcher::getInstance().getAttachedDelegate() == field_) moveAll(false);
}
