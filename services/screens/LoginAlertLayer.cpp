#include "services/screens/LoginAlertLayer.h"

#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "platform/input/EventListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "services/bridge/SocialSupport.h"
#include "services/bridge/Singleton.h"
#include "services/screens/AccountPage.h"
#include "battle/GameStyle.h"
#include "services/screens/SoundEffects.h"

LoginAlertLayer* LoginAlertLayer::create() { return vg::autoreleased(new LoginAlertLayer()); }

bool LoginAlertLayer::initWithSuperScene(AccountPage* page, bool pageKind) {
    if (!page) return false;
    page_ = page;
    pageKind_ = pageKind;
    visibleSize_ = gamestyle::visibleSize();
    if (vg::EventListener* listener = page->getTouchListener()) listener->setEnabled(false);

    dimmer_ = gamestyle::dimmer();
    vg::Sprite* board = gamestyle::sprite("alert_board.png");
    board->setScale(page->getPageScale());
    board->setPosition(gamestyle::visibleCentre());
    dimmer_->addChild(board);
    boardSize_ = board->getContentSize();

    textLabel_ = gamestyle::boxedLabel("", 30, vg::Size(0.9f * boardSize_.width, 0.5f * boardSize_.height),
                                         gamestyle::bodyText());
    textLabel_->setPosition(0.5f * boardSize_.width, 0.5f * boardSize_.height);
    board->addChild(textLabel_);

    vg::MenuItemImage* close = vg::MenuItemImage::create("setting_close_button.png", "setting_close_button_click.png",
                                                         [this](vg::Ref*) { menuButtonsCallback(); });
    close->setPosition(0.97f * boardSize_.width, 0.96f * boardSize_.height);
    vg::Menu* menu = vg::Menu::create({close});
    menu->setPosition(0, 0);
    board->addChild(menu);
    gamestyle::swallowTouches(dimmer_.get());
    page->addChild(dimmer_.get(), 10);
    return true;
}

void LoginAlertLayer::SetAlertText(const std::string& text) {
    if (textLabel_) textLabel_->setString(text);
}

void LoginAlertLayer::menuButtonsCallback() {
    if (!page_) return;
    vg::RefPtr<LoginAlertLayer> keep(this);
    SoundEffects::playButtonClick();
    AccountPage* page = page_;
    page_ = nullptr;
    if (vg::EventListener* listener = page->getTouchListener()) listener->setEnabled(true);
    if (dimmer_ && dimmer_->getParent()) dimmer_->removeFromParentAndCleanup(true);
    page->alertClosed(this);
    // After a version refusal the player is sent to the store page once.
    CurrentLanguage* language = CurrentLanguage::getInstance();
    if (!language->versionAccepted) {
        const std::string store = ConfigData::getInstance()->getStoreUrl();
        Singleton<SocialSupport>::instance()->goToShareApp("appstore", store.c_str());
        language->versionAccepted = true;
    }
}
