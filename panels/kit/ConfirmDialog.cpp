/*
 * Builds a two-button question from a set of options. openDialog lays out the frame, keeps the
 * callback and adds the buttons; a press arrives in onButton, which runs onConfirm for the confirm
 * tag and then closes.
 */
#include "panels/kit/ConfirmDialog.h"

#include "battle/GameStyle.h"
#include "platform/menu/MenuItem.h"

ConfirmDialog* ConfirmDialog::open(const PopupHost& host, Options options) {
    vg::RefPtr<ConfirmDialog> dialog = vg::RefPtr<ConfirmDialog>::adopt(new ConfirmDialog());
    dialog->openDialog(host, std::move(options));
    return dialog.get();
}

void ConfirmDialog::openDialog(const PopupHost& host, Options options) {
    Style style;
    style.variant = options.variant;
    style.kind = options.kind;
    style.background = options.background;
    style.closeTag = kCloseTag;
    style.clickAlways = options.clickAlways;
    openFrame(host, style);
    confirmed_ = std::move(options.confirmed);
    message_ = addBoxedLabel(options.message, options.messageSize, options.messageBox, gamestyle::bodyText(),
                             options.messageAt);
    addCaptionButton(options.confirmCaption, kConfirmTag, options.confirmAt, options.captionSize);
    addCaptionButton(options.cancelCaption, kCancelTag, options.cancelAt, options.captionSize);
}

void ConfirmDialog::blockConfirm() {
    blocked_ = true;
    disableButton(getConfirmButton());
}

void ConfirmDialog::onConfirm() {
    if (confirmed_) confirmed_();
}

void ConfirmDialog::onButton(int tag) {
    // The callback may release the dialog, and close() still has to run on it afterwards.
    vg::RefPtr<ConfirmDialog> keep(this);
    if (tag == kConfirmTag) {
        // A blocked confirm returns before close(), so the dialog stays open.
        if (blocked_) return;
        onConfirm();
    }
    close();
}
