#pragma once

#include "platform/base/RefPtr.h"
#include "platform/math/Size.h"
#include "platform/scene/Layer.h"

class AccountPage;
namespace vg {
class ColorLayer;
class Label;
}  // namespace vg

// The message box of the login and register pages. It puts its dimmer on
// the page and turns the page's touch listener off while it is open; the
// page keeps it until its close button.
class LoginAlertLayer : public vg::Layer {
public:
    static LoginAlertLayer* create();
    const char* className() const override { return "LoginAlertLayer"; }

    bool initWithSuperScene(AccountPage* page, bool pageKind);
    void SetAlertText(const std::string& text);
    void menuButtonsCallback();

    vg::ColorLayer* getDimmer() const { return dimmer_.get(); }

private:
    vg::Size visibleSize_;
    vg::Size boardSize_;
    vg::RefPtr<vg::ColorLayer> dimmer_;
    AccountPage* page_ = nullptr;  // holds this alert; not owned
    vg::Label* textLabel_ = nullptr;
    bool pageKind_ = false;
};
