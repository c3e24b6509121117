/*
 * Keeps the typed text in text_ and shows it, its mask or the placeholder through the Label base.
 * A change to the text, placeholder, colours or masking ends in refresh(), which sets the label
 * again. Keyboard input arrives in insertText() and deleteBackward(), where the delegate may
 * refuse it before text_ changes; setString() does not ask the delegate.
 */
#include "platform/widgets/TextField.h"

#include "platform/text/Utf8.h"
#include "platform/widgets/IMEDispatcher.h"

namespace vg {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";
const char kMaskDot[] = "\xE2\x80\xA2";  // U+2022

// Malformed bytes become U+FFFD; whole characters are copied as they are.
std::string validUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        char32_t c = Utf8::next(text, pos);
        bool realReplacement = text.compare(start, pos - start, kReplacement) == 0;
        if (c == Utf8::kReplacement && !realReplacement) out += kReplacement;
        else out.append(text, start, pos - start);
    }
    return out;
}

}  // namespace

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    auto* field = new TextField();
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    field->setPlaceHolder(placeholder);
    field->autorelease();
    return field;
}

TextField::TextField() { refresh(); }

TextField::~TextField() {
    // Given back before the delegate base unregisters, so the hide notices go out.
    if (isAttachedWithIME()) {
        // With no delegate canDetachWithIME() answers true, so the handler cannot refuse.
        delegate_ = nullptr;
        IMEDelegate::detachWithIME();
    }
}

void TextField::setString(const std::string& text) {
    text_ = validUtf8(text);
    refresh();
}

std::size_t TextField::getCharCount() const { return Utf8::length(text_); }

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refresh();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    refresh();
}

// The calls name Label because this class's own setString() and setTextColor() would overwrite the
// typed state and call refresh() again without end. An empty field shows its placeholder unmasked,
// even in secure entry.
void TextField::refresh() {
    if (text_.empty()) {
        Label::setString(placeholder_);
        Label::setTextColor(placeholderColor_);
        return;
    }
    if (secure_) {
        std::string dots;
        // One dot per character, not per byte: "é" takes two bytes but shows one dot.
        for (std::size_t i = 0, n = getCharCount(); i < n; ++i) dots += kMaskDot;
        Label::setString(dots);
    } else {
        Label::setString(text_);
    }
    Label::setTextColor(textColor_);
}

bool TextField::attachWithIME() { return IMEDelegate::attachWithIME(); }

bool TextField::detachWithIME() { return IMEDelegate::detachWithIME(); }

// The handlers return true to refuse, hence the negation.
bool TextField::canAttachWithIME() { return !delegate_ || !delegate_->onTextFieldAttachWithIME(this); }

bool TextField::canDetachWithIME() { return !delegate_ || !delegate_->onTextFieldDetachWithIME(this); }

void TextField::insertChunk(const std::string& chunk) {
    // Text that starts with a line feed leaves an empty chunk before it, which the delegate is not
    // asked about.
    if (chunk.empty()) return;
    if (delegate_ && delegate_->onTextFieldInsertText(this, chunk)) return;
    text_ += chunk;
    refresh();
}

void TextField::insertText(const std::string& text) {
    const std::string clean = validUtf8(text);
    // For "ab\ncd" the delegate is asked about "ab", then "\n", and "cd" is dropped.
    const std::size_t lineFeed = clean.find('\n');
    if (lineFeed == std::string::npos) {
        insertChunk(clean);
        return;
    }
    insertChunk(clean.substr(0, lineFeed));
    if (!isAttachedWithIME()) return;  // the handler closed it already
    if (delegate_ && delegate_->onTextFieldInsertText(this, "\n")) return;
    // What follows the line feed went to a keyboard that is now closed.
    detachWithIME();
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    // In "aé", three bytes long, start is 1, so both bytes of the last character go together.
    const std::size_t start = Utf8::lastCharStart(text_);
    const std::string removed = text_.substr(start);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, removed)) return;
    text_.erase(start);
    refresh();
}

void TextField::onExit() {
    if (isAttachedWithIME()) {
        // Off screen nobody can see or close the keyboard: given back regardless.
        TextFieldDelegate* delegate = delegate_;
        delegate_ = nullptr;
        IMEDelegate::detachWithIME();
        // Put back, so the field still answers to its delegate when it enters a scene again.
        delegate_ = delegate;
    }
    Label::onExit();
}

}  // namespace vg
