#pragma once

#include <string>
#include <vector>

#include "panels/kit/TextEntry.h"
#include "platform/base/RefPtr.h"
#include "platform/input/KeyCode.h"
#include "platform/input/KeyListener.h"
#include "platform/input/TouchAllAtOnceListener.h"
#include "platform/math/Size.h"
#include "platform/scene/Layer.h"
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
// title, the text entries (blinking caret, the form moving up with the
// keyboard, one character limit told by a toast), the login alerts, the busy overlay, the
// loading layer and the back key with its exit dialog.
class AccountPage : public vg::Layer {
public:
    // One limit for every account and password field of both pages, so a
    // password typed at registration is typed the same way at login.
    static constexpr std::size_t kMaxChars = 16;

    ~AccountPage() override;

    float getPageScale() const { return pageScale; }
    vg::EventListener* getTouchListener() const;
    const std::vector<TextEntry*>& getEntries() const { return entries; }
    TextEntry* entryWithTag(int tag) const;
    // The text field of that entry.
    vg::TextField* fieldWithTag(int tag) const;
    ProgressLayer* getProgressLayer() const { return progressLayer.get(); }
    LoadingLayer* getLoadingLayer() const { return loadingLayer.get(); }

    // A login alert over the page with the text; while one is open it shows
    // the new text instead. The keyboard closes.
    void showLoginAlert(const std::string& text);
    // Called by the alert when it closes: the page lets go of it.
    void alertClosed(LoginAlertLayer* alert);
    std::size_t openAlertCount() const { return alerts.size(); }
    // The exit dialog (tag 898756) unless one is open.
    void ShowExitGame();

protected:
    AccountPage() = default;

    struct Layout {
        bool hideForm = false;   // SDK mode shows the start button instead
        float hdBadgeY = 0.73f;  // the HD badge's place in the title
    };
    // Background, channel logo, form panel, title and badge.
    void buildFrame(const Layout& layout);
    // A row picture with its label, at fractions of the panel.
    vg::Sprite* addRow(const std::string& frame, float y, const std::string& labelKey);
    // A text entry at fractions of the panel (tag, masked entry, initial
    // text): kMaxChars characters, password fields ASCII only; the form
    // and title move up while it holds the keyboard.
    TextEntry* addEntry(float x, float y, int tag, bool secure, const std::string& initial, const std::string& font);
    // The blinking caret at the account field, unless it holds text.
    void showFirstCaret();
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
    // Password fields take no multi-byte characters.
    virtual bool isPasswordField(int tag) const { return tag == 1; }
    // Whether the page takes touches on its fields (SDK mode does not).
    virtual bool hasForm() const { return true; }
    float pageScale = 1.0f;
    std::vector<TextEntry*> entries;  // in the panel: the tree owns them
    vg::RefPtr<vg::TouchAllAtOnceListener> touchListener;
    vg::RefPtr<vg::KeyListener> keyListener;
    vg::RefPtr<ProgressLayer> progressLayer;
    vg::Sprite* container = nullptr;
    vg::Size visibleSize;
    vg::Sprite* titleSprite = nullptr;
    vg::RefPtr<LoadingLayer> loadingLayer;
    std::vector<vg::RefPtr<LoginAlertLayer>> alerts;
    vg::Node* menuItemsParent = nullptr;

private:
    void onTouchesBegan(const std::vector<vg::Touch*>& touches);
    void onBackKey(vg::KeyCode key);
};
