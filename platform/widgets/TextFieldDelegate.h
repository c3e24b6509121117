#pragma once

#include <string>

namespace vg {

class TextField;

// The game's say over a text field. Each handler returns true to refuse:
// the field then stays as it was (no keyboard taken or given back, no text
// added or removed).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextField* sender) { (void)sender; return false; }
    virtual bool onTextFieldDetachWithIME(TextField* sender) { (void)sender; return false; }
    // One chunk as typed; a line feed always comes alone as "\n" (accepting
    // it closes the keyboard; it is never added to the text).
    virtual bool onTextFieldInsertText(TextField* sender, const std::string& text) {
        (void)sender;
        (void)text;
        return false;
    }
    // `removed` is the last character (whole, never part of one).
    virtual bool onTextFieldDeleteBackward(TextField* sender, const std::string& removed) {
        (void)sender;
        (void)removed;
        return false;
    }
};

}  // namespace vg
