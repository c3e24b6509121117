#pragma once

#include <string>

#include "platform/math/Rect.h"

namespace vg {

// Where the on-screen keyboard is (the desktop has none: the bottom part of
// the visible area stands in) and how long it takes to slide.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.25f;
};

// Anything that takes typed text or wants to hear of the keyboard. Every
// delegate hears the keyboard's show and hide notices; only the attached
// one receives text. Registered for its whole life.
class IMEDelegate {
public:
    virtual ~IMEDelegate();

    // Takes (or gives back) the keyboard; false when refused.
    virtual bool attachWithIME();
    virtual bool detachWithIME();
    bool isAttachedWithIME() const;

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return true; }
    virtual void didDetachWithIME() {}

    // One typed chunk (UTF-8, whole characters).
    virtual void insertText(const std::string& text) { (void)text; }
    virtual void deleteBackward() {}
    // The text shown for the field (the input method's own view of it).
    virtual std::string getContentText() const { return {}; }

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) { (void)info; }

protected:
    IMEDelegate();
    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;
};

}  // namespace vg
