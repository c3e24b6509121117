#pragma once

#include <string>

#include "panels/kit/PopupFrame.h"

class AccountPage;
namespace vg {
class Label;
}  // namespace vg

// The message box of the login and register pages. It puts its dimmer on
// the page and turns the page's touch listener off while it is open; the
// page keeps it until its close button.
class LoginAlertLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;

    static LoginAlertLayer* create();

    bool initWithSuperScene(AccountPage* page, bool pageKind);
    void SetAlertText(const std::string& text);
    // The close button.
    void menuButtonsCallback();

private:
    LoginAlertLayer() = default;
    void onClose() override;

    AccountPage* page_ = nullptr;  // holds this alert; not owned
    vg::Label* textLabel_ = nullptr;
    bool pageKind_ = false;
};
