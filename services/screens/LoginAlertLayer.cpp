/*
 * Puts a message box over an account page and blocks that page's touch listener for as long as the
 * box is open. Closing ends in onClose(), which gives the listener back, tells the page and, after
 * a version refusal, opens the store.
 */
#include "services/screens/LoginAlertLayer.h"

#include "battle/GameStyle.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "platform/input/EventListener.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "services/bridge/Singleton.h"
#include "services/bridge/SocialSupport.h"
#include "services/screens/AccountPage.h"
#include "services/screens/SoundEffects.h"

LoginAlertLayer* LoginAlertLayer::create() { return vg::autoreleased(new LoginAlertLayer()); }

bool LoginAlertLayer::initWithSuperScene(AccountPage* page, bool pageKind) {
    if (!page) return false;
    page_ = page;
    pageKind_ = pageKind;
    if (vg::EventListener* listener = page->getTouchListener()) listener->setEnabled(false);
    Style style;
    style.variant = Variant::OwnFlag;
    style.kind = PopupKind::LoginAlert;
    style.background = "alert_board.png";
    style.closeTag = kCloseTag;
    openFrame(PopupHost::over(page, page->getPageScale(), [] { SoundEffects::playButtonClick(); }), style);
    textLabel_ = addBoxedLabel("", 30, vg::Size(0.9f, 0.5f), gamestyle::bodyText(), vg::Vec2(0.5f, 0.5f));
    return true;
}

void LoginAlertLayer::SetAlertText(const std::string& text) {
    // Text set before initWithSuperScene has made the label is dropped.
    if (textLabel_) textLabel_->setString(text);
}

void LoginAlertLayer::menuButtonsCallback() {
    // A press that arrives after the box has closed must not click or close again.
    if (!isOpen()) return;
    host().click(false);
    close();
}

void LoginAlertLayer::onClose() {
    // page_ is cleared first, so a second onClose() returns early and the page is told once.
    AccountPage* page = page_;
    page_ = nullptr;
    if (!page) return;
    if (vg::EventListener* listener = page->getTouchListener()) listener->setEnabled(true);
    page->alertClosed(this);
    // After a version refusal the player is sent to the store page once.
    CurrentLanguage* language = CurrentLanguage::getInstance();
    // The flag is shared with LoginPage::loginAction, which holds back a repeated login while it
    // is false.
    if (!language->versionAccepted) {
        const std::string store = ConfigData::getInstance()->getStoreUrl();
        Singleton<SocialSupport>::instance()->goToShareApp("appstore", store.c_str());
        language->versionAccepted = true;
    }
}
