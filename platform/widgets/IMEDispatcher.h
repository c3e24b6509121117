#pragma once

#include <string>
#include <vector>

#include "platform/widgets/IMEDelegate.h"

namespace vg {

// The keyboard: at most one delegate holds it. Typed chunks and Backspace
// come from the director's input (the window's text input, or the headless
// driver's typeText and keys) and go to that delegate; taking and giving
// back the keyboard turns the window's text input on and off and sends the
// will-show / did-show or will-hide / did-hide notices to every delegate.
// Delegates may be added or removed while a notice goes round. Main thread
// only.
class IMEDispatcher {
public:
    static IMEDispatcher& getInstance();
    IMEDispatcher(const IMEDispatcher&) = delete;
    IMEDispatcher& operator=(const IMEDispatcher&) = delete;

    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);
    IMEDelegate* getAttachedDelegate() const { return attached_; }
    bool isKeyboardShown() const { return attached_ != nullptr; }

    // Input from the director (also callable by tests).
    void dispatchInsertText(const std::string& text);
    void dispatchDeleteBackward();

private:
    IMEDispatcher() = default;
    enum class Notice { WillShow, DidShow, WillHide, DidHide };
    void notify(Notice notice);
    void hookInput();

    std::vector<IMEDelegate*> delegates_;
    IMEDelegate* attached_ = nullptr;
    int notifying_ = 0;
};

}  // namespace vg
