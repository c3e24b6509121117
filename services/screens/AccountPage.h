#pragma once

#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Size.h"
#include "platform/scene/Layer.h"
#include "platform/widgets/IMEDelegate.h"
#include "platform/widgets/TextFieldDelegate.h"
#include "platform/input/KeyListener.h"
#include "platform/input/TouchAllAtOnceListener.h"
#include "services/screens/LoadingLayer.h"
#include "services/screens/LoginAlertLayer.h"
#include "panels/kit/ProgressLayer.h"

namespace vg {
class EventListener;
class Touch;
class Label;
class Sprite;
class TextField;
}  // namespace vg

// What the login and register pages share: the background, form panel and
// title, the text fields with the blinking cursor, the keyboard moving the
// form up, the rules on typed text, the login alerts, the busy overlay, the
// loading layer and the back key with its exit dialog.
class AccountPage : public vg::Layer, public vg::TextFieldDelegate, public vg::IMEDelegate {
public:
    ~AccountPage() override;

    float getPageScale() const { return pageScale; }
    vg::EventListener* getTouchListener() const;
    const std::vector<vg::TextField*>& getTextFields() const { return textFields; }
    vg::TextField* fieldWithTag(int tag) const;
    vg::Label* getCursor() const { return cursor; }
    ProgressLayer* getProgressLayer() const { return progressLayer.get(); }
    LoadingLayer* getLoadingLayer() const { return loadingLayer.get(); }
    int getMaxTextWidth() const { return maxTextWidth; }

    // A login alert over the page with the text.
    void showLoginAlert(const std::string& text);
    // Called by the alert when it closes: the page lets go of it.
    void alertClosed(LoginAlertLayer* alert);
    std::size_t openAlertCount() const { return alerts.size(); }
    // The exit dialog (tag 898756) unless one is open.
    void ShowExitGame();

    // Text-field delegate.
    bool onTextFieldInsertText(vg::TextField* sender, const std::string& text) override;
    bool onTextFieldDeleteBackward(vg::TextField* sender, const std::string& removed) override;
    // Input-method delegate: the form moves up while the keyboard is shown.
    void keyboardWillShow(vg::IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(vg::IMEKeyboardNotificationInfo& info) override;

protected:
    AccountPage() = default;

    struct Layout {
        bool hideForm = false;     // SDK mode shows the start button instead
        float hdBadgeY = 0.73f;    // the HD badge's place in the title
    };
    // Background, channel logo, form panel, title and badge.
    void buildFrame(const Layout& layout);
    // A row picture with its label, at fractions of the panel.
    vg::Sprite* addRow(const std::string& frame, float y, const std::string& labelKey);
    // A text field at fractions of the panel (tag, masked entry, initial text).
    vg::TextField* addField(float x, float y, int tag, bool secure, const std::string& initial, const std::string& font);
    // The blinking cursor at the account field, hidden when it holds text.
    void addCursor();
    // A button with a white label in the panel's menu.
    vg::Node* addButton(float x, float y, const std::string& labelKey, std::function<void()> onPress);
    // Touch listener (all at once) and back key.
    void listenForInput();
    // Whether the page's buttons may act now.
    bool isTouchEnabled() const;
    void closeKeyboards();
    // A new busy overlay over the page (kind: 0 login, 1 register).
    void showProgress(int kind);
    void removeProgress();
    // Hands the overlay to the loading layer and starts it.
    void startLoading();
    // Texts refused in this field (the register page adds a length limit).
    virtual bool isPasswordField(int tag) const { return tag == 1; }
    virtual std::size_t maxInsertBytes() const { return 0; }
    // Whether the page takes touches on its fields (SDK mode does not).
    virtual bool hasForm() const { return true; }
    void moveCursorTo(vg::TextField* field, float offset);

    float pageScale = 1.0f;
    std::vector<vg::TextField*> textFields;  // in the panel: the tree owns them
    vg::RefPtr<vg::TouchAllAtOnceListener> touchListener;
    vg::RefPtr<vg::KeyListener> keyListener;
    int maxTextWidth = 0;
    vg::RefPtr<ProgressLayer> progressLayer;
    vg::Sprite* container = nullptr;
    vg::Size visibleSize;
    vg::Label* cursor = nullptr;
    vg::Sprite* titleSprite = nullptr;
    vg::RefPtr<LoadingLayer> loadingLayer;
    std::vector<vg::RefPtr<LoginAlertLayer>> alerts;
    vg::Node* menuItemsParent = nullptr;

private:
    void onTouchesBegan(const std::vector<vg::Touch*>& touches);
    void onBackKey(vg::KeyCode key);
};
