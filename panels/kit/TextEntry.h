#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/GameStyle.h"
#include "panels/kit/TextLimit.h"
#include "platform/math/Color4B.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Node.h"
#include "platform/widgets/IMEDelegate.h"
#include "platform/widgets/TextFieldDelegate.h"

namespace vg {
class Label;
class TextField;
}  // namespace vg

// A one-line text entry: the field (anchored at its left middle at the
// entry's origin) and a blinking caret after its text. Typed chunks pass
// the entry's TextLimit (cut or refused, filtered) before they join the
// text; the screen hears of a chunk that met the limit or the filter. The
// keyboard is taken with open() (the screen decides which touch opens it);
// while this entry's field holds it, the nodes given to addKeyboardMove
// stand at their "up" places and go back when it hides. A line feed closes
// the keyboard. Text set with setText is not cut: the limit rules typing.
class TextEntry : public vg::Node, public vg::TextFieldDelegate, public vg::IMEDelegate {
public:
    struct Style {
        std::string font = gamestyle::kFont;
        float fontSize = 24;
        vg::Color4B color{0, 0, 0, 255};
        std::string placeholder;
        vg::Color4B placeholderColor{127, 127, 127, 255};
        // The caret: "|" in this font and size, in the text's colour.
        std::string caretFont = "arial.ttf";
        float caretSize = 24;
        // Between the end of the text and the caret.
        float caretGap = 10;
    };
    // Where a popup goes while the keyboard shows (fraction of the visible height).
    static constexpr float kKeyboardUp = 0.78f;
    static constexpr float kShiftSeconds = 0.3f;
    static constexpr float kBlinkSeconds = 0.25f;

    static TextEntry* create(const Style& style, const TextLimit& limit = TextLimit());
    ~TextEntry() override;
    const char* className() const override { return "TextEntry"; }

    vg::TextField* getField() const { return field_; }
    vg::Label* getCaret() const { return caret_; }
    const std::string& getText() const;
    // Width of the typed text (0 while empty, whatever the placeholder).
    float getTextWidth() const;
    void setText(const std::string& text);
    void setMasked(bool masked);
    bool isMasked() const;
    void setTextColor(const vg::Color4B& color);
    void setLimit(const TextLimit& limit) { limit_ = limit; }
    const TextLimit& getLimit() const { return limit_; }

    // Takes the keyboard and shows the caret after the text.
    bool open();
    void close();
    bool isOpen() const;
    void setCaretVisible(bool visible);

    // `node` moves to `up` while this entry holds the keyboard and back to
    // `down` when it hides (in kShiftSeconds). The node must outlive the
    // entry's time on screen (it is not held: it is mostly an ancestor).
    void addKeyboardMove(vg::Node* node, const vg::Vec2& up, const vg::Vec2& down);
    // A popup centred in the visible area: up to `upFraction` of the
    // visible height, back to the middle.
    void shiftWithKeyboard(vg::Node* node, float upFraction = kKeyboardUp);

    // The text after a change (typed or deleted).
    std::function<void(const std::string& text)> onChanged;
    // A typed chunk met the limit (cut or refused).
    std::function<void()> onLimitReached;
    // A typed chunk held a refused character (refused whole).
    std::function<void()> onFiltered;

    bool onTextFieldAttachWithIME(vg::TextField* sender) override;
    bool onTextFieldDetachWithIME(vg::TextField* sender) override;
    bool onTextFieldInsertText(vg::TextField* sender, const std::string& text) override;
    bool onTextFieldDeleteBackward(vg::TextField* sender, const std::string& removed) override;
    void keyboardDidShow(vg::IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(vg::IMEKeyboardNotificationInfo& info) override;

private:
    struct Move {
        vg::Node* node;
        vg::Vec2 up;
        vg::Vec2 down;
    };
    TextEntry(const Style& style, const TextLimit& limit);
    void placeCaret();
    void changed();
    void moveAll(bool up);

    Style style_;
    TextLimit limit_;
    vg::TextField* field_ = nullptr;  // child: the tree owns it
    vg::Label* caret_ = nullptr;      // child
    std::vector<Move> moves_;
};
