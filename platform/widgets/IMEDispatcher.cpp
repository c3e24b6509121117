/*
 * Keeps the registered delegates and the one that holds the keyboard, and passes typed input on to
 * that one. Attaching, detaching or removing the holder updates attached_, switches the director's
 * text input and sends notices round; a direct handover between two delegates changes only
 * attached_. Handlers may change the list during a notice, so removed entries are nulled first and
 * erased once no round is running.
 */
#include "platform/widgets/IMEDispatcher.h"

#include <algorithm>

#include "platform/scene/Director.h"

namespace vg {

IMEDispatcher& IMEDispatcher::getInstance() {
    static IMEDispatcher dispatcher;
    return dispatcher;
}

void IMEDispatcher::hookInput() {
    // Installed at every attach: a headless driver's end clears them.
    auto& input = Director::getInstance().getEventDispatcher();
    input.setTextInputHandler([this](const std::string& text) { dispatchInsertText(text); });
    input.setTextDeleteHandler([this] { dispatchDeleteBackward(); });
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    // Adding a delegate twice has no effect, so it hears a notice once.
    if (!delegate || std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end()) return;
    delegates_.push_back(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    auto it = std::find(delegates_.begin(), delegates_.end(), delegate);
    if (it == delegates_.end()) return;
    // Null for now: a notice going round skips it; compacted afterwards.
    *it = nullptr;
    // The delegate may be in its destructor, so it gets no didDetachWithIME call; the others still
    // hear both hide notices.
    if (attached_ == delegate) {
        attached_ = nullptr;
        Director::getInstance().setTextInputActive(false);
        notify(Notice::WillHide);
        notify(Notice::DidHide);
    }
    if (notifying_ == 0) delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), nullptr), delegates_.end());
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end()) return false;
    if (attached_ == delegate) return true;
    if (attached_) {
        // Another field keeps the keyboard unless it lets go.
        if (!attached_->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
        // The keyboard stays up in a handover, so no notices go out. attached_ changes first, so
        // both callbacks already see the new holder.
        IMEDelegate* old = attached_;
        attached_ = delegate;
        old->didDetachWithIME();
        delegate->didAttachWithIME();
        return true;
    }
    if (!delegate->canAttachWithIME()) return false;
    hookInput();
    // Handlers of will-show still find no holder; the callback and did-show come after attached_
    // is set.
    notify(Notice::WillShow);
    attached_ = delegate;
    Director::getInstance().setTextInputActive(true);
    delegate->didAttachWithIME();
    notify(Notice::DidShow);
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || attached_ != delegate || !delegate->canDetachWithIME()) return false;
    // Will-hide goes out while the delegate still holds the keyboard, did-hide once it has let go.
    notify(Notice::WillHide);
    attached_ = nullptr;
    Director::getInstance().setTextInputActive(false);
    delegate->didDetachWithIME();
    notify(Notice::DidHide);
    return true;
}

void IMEDispatcher::dispatchInsertText(const std::string& text) {
    if (attached_ && !text.empty()) attached_->insertText(text);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (attached_) attached_->deleteBackward();
}

void IMEDispatcher::notify(Notice notice) {
    Size visible = Director::getInstance().getVisibleSize();
    Vec2 origin = Director::getInstance().getVisibleOrigin();
    // The lower 40% of the visible area: a height of 640 gives 256, and the hidden rectangle lies
    // just below, from origin.y - 256.
    Rect shown(origin.x, origin.y, visible.width, visible.height * 0.4f);
    Rect hidden(origin.x, origin.y - shown.size.height, visible.width, shown.size.height);
    IMEKeyboardNotificationInfo info;
    bool showing = notice == Notice::WillShow || notice == Notice::DidShow;
    info.begin = showing ? hidden : shown;
    info.end = showing ? shown : hidden;
    // By index over a list that only grows meanwhile: a handler may add or
    // remove delegates (removed ones are nulled until the round ends).
    ++notifying_;
    // The size is read anew each turn, so a delegate added by a handler hears this notice too.
    for (std::size_t i = 0; i < delegates_.size(); ++i) {
        IMEDelegate* d = delegates_[i];
        if (!d) continue;
        switch (notice) {
            case Notice::WillShow: d->keyboardWillShow(info); break;
            case Notice::DidShow: d->keyboardDidShow(info); break;
            case Notice::WillHide: d->keyboardWillHide(info); break;
            case Notice::DidHide: d->keyboardDidHide(info); break;
        }
    }
    // Only the outermost round compacts; erasing in a nested one would shift entries under the
    // outer index.
    if (--notifying_ == 0) delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), nullptr), delegates_.end());
}

}  // namespace vg
