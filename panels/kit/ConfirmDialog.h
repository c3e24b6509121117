#pragma once

#include <functional>
#include <string>

#include "panels/kit/PopupFrame.h"

// A question with confirm and cancel buttons (and the close button): the
// ascension, the respec and the other confirmations are built on it. The
// confirm action runs first; the dialog closes after it, whichever button.
class ConfirmDialog : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kConfirmTag = 1;
    static constexpr int kCancelTag = 2;

    struct Options {
        PopupKind kind = PopupKind::Confirm;
        Variant variant = Variant::Standard;
        std::string background = "setting_background.png";
        std::string message;
        float messageSize = 32;
        // Fractions of the background.
        vg::Size messageBox{0.8f, 0.4f};
        vg::Vec2 messageAt{0.5f, 0.65f};
        std::string confirmCaption;
        std::string cancelCaption;
        vg::Vec2 confirmAt{0.3f, 0.25f};
        vg::Vec2 cancelAt{0.7f, 0.25f};
        float captionSize = 30;
        // The buttons click even while the player switched sound off.
        bool clickAlways = false;
        std::function<void()> confirmed;
    };

    static ConfirmDialog* open(const PopupHost& host, Options options);

    vg::Label* getMessage() const { return message_; }
    vg::MenuItem* getConfirmButton() const { return button(kConfirmTag); }
    // The confirm button greyed and inactive (cancel and close still work).
    void blockConfirm();
    bool isConfirmBlocked() const { return blocked_; }

protected:
    ConfirmDialog() = default;
    void openDialog(const PopupHost& host, Options options);
    // The confirm button was pressed and is not blocked.
    virtual void onConfirm();

private:
    void onButton(int tag) override;

    std::function<void()> confirmed_;
    vg::Label* message_ = nullptr;
    bool blocked_ = false;
};
