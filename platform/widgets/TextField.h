#pragma once

#include <string>

#include "platform/scene/Label.h"
#include "platform/widgets/IMEDelegate.h"
#include "platform/widgets/TextFieldDelegate.h"

namespace vg {

// A one-line text entry: a label showing the typed text (or, while empty,
// the placeholder in its own colour; masked entry shows one dot per
// character). The keyboard is taken with attachWithIME() (the screen does
// it when the field is touched) and given back with detachWithIME() or by
// a typed line feed. getString() is the typed text; the label's size is
// that of what is shown, so getContentSize().width measures the field.
// Typed text is kept as valid UTF-8: malformed bytes become U+FFFD and
// deleting removes a whole character.
class TextField : public Label, public IMEDelegate {
public:
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    TextField();
    ~TextField() override;
    const char* className() const override { return "vg::TextField"; }

    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* getDelegate() const { return delegate_; }

    // The typed text (not what is shown).
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    std::size_t getCharCount() const;

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return placeholderColor_; }
    // The typed text's colour.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return secure_; }
    // What the label shows now.
    const std::string& getDisplayedString() const { return Label::getString(); }

    bool attachWithIME() override;
    bool detachWithIME() override;

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    std::string getContentText() const override { return text_; }

    // Leaving the scene gives the keyboard back.
    void onExit() override;

private:
    void insertChunk(const std::string& chunk);
    void refresh();

    TextFieldDelegate* delegate_ = nullptr;
    std::string text_;
    std::string placeholder_;
    Color4B textColor_{255, 255, 255, 255};
    Color4B placeholderColor_{127, 127, 127, 255};
    bool secure_ = false;
};

}  // namespace vg
