#include "services/screens/AccountPage.h"

#include <algorithm>

#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "platform/scene/Director.h"
#include "platform/actions/FadeIn.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/Sequence.h"
#include "platform/input/KeyListener.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchAllAtOnceListener.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TextField.h"
#include "services/bridge/AuthSupport.h"
#include "services/screens/ExitGameLayer.h"
#include "services/screens/LoadingLayer.h"
#include "services/screens/LoginAlertLayer.h"
#include "panels/kit/ProgressLayer.h"
#include "battle/GameStyle.h"

namespace {
constexpr int kActionMoveTag = 77;
}

AccountPage::~AccountPage() {
    for (auto& alert : alerts) {
        if (alert && alert->getDimmer() && alert->getDimmer()->getParent()) alert->getDimmer()->removeFromParent();
    }
}

vg::EventListener* AccountPage::getTouchListener() const { return touchListener.get(); }

vg::TextField* AccountPage::fieldWithTag(int tag) const {
    for (vg::TextField* field : textFields) {
        if (field->getTag() == tag) return field;
    }
    return nullptr;
}

void AccountPage::buildFrame(const Layout& layout) {
    visibleSize = gamestyle::visibleSize();
    pageScale = visibleSize.width / gamestyle::kDesignWidth;
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    const float sx = w / gamestyle::kDesignWidth;
    const float sy = h / gamestyle::kDesignHeight;

    vg::Sprite* background = gamestyle::sprite("menu_background.png");
    background->setPosition(0.5f * w, 0.5f * h);
    background->setScale(sx, sy);
    addChild(background, 0);

    if (ConfigData::getInstance()->isZEVchannel()) {
        vg::Sprite* logo = vg::Sprite::create("zevLogo.png");
        logo->setPosition(0.25f * w, 0.68f * h);
        logo->setScale(0.3f);
        addChild(logo, 5);
    }

    container = gamestyle::sprite("login_container.png");
    container->setPosition(0.5f * w, 0.5f * h);
    container->setScale(sx, sy);
    container->setVisible(!layout.hideForm);
    addChild(container, 0);

    // Added after the panel so its sign caps the panel's top edge; the
    // picture is clear below the sign, so the rows stay visible.
    titleSprite = vg::Sprite::create("login_top.png");
    titleSprite->setPosition(0.51f * w, 0.55f * h);
    titleSprite->setScale(sx, sy);
    addChild(titleSprite, 0);
    if (ConfigData::getInstance()->isHDVersion()) {
        vg::Sprite* badge = gamestyle::sprite("hd.png");
        const vg::Size title = titleSprite->getContentSize();
        badge->setPosition(1.05f * title.width, layout.hdBadgeY * title.height);
        titleSprite->addChild(badge);
    }

    vg::Menu* menu = vg::Menu::create();
    menu->setPosition(0, 0);
    container->addChild(menu, 5);
    menuItemsParent = menu;
}

vg::Sprite* AccountPage::addRow(const std::string& frame, float y, const std::string& labelKey) {
    const vg::Size panel = container->getContentSize();
    vg::Sprite* row = gamestyle::sprite(frame);
    row->setPosition(0.5f * panel.width, y * panel.height);
    container->addChild(row);
    const vg::Size size = row->getContentSize();
    vg::Label* label = gamestyle::label(gamestyle::text(labelKey), 22, gamestyle::bodyText());
    label->setAnchorPoint(vg::Vec2(0, 0.5f));
    label->setPosition(0.08f * size.width, 0.46f * size.height);
    row->addChild(label);
    return row;
}

vg::TextField* AccountPage::addField(float x, float y, int tag, bool secure, const std::string& initial,
                                     const std::string& font) {
    const vg::Size panel = container->getContentSize();
    vg::TextField* field = vg::TextField::create("", font, 24);
    field->setAnchorPoint(vg::Vec2(0, 0.5f));
    field->setPosition(x * panel.width, y * panel.height);
    field->setTextColor(vg::Color4B(0, 0, 0, 255));
    field->enableOutline(vg::Color4B(255, 255, 255, 255), 1);
    field->setTag(tag);
    field->setSecureTextEntry(secure);
    field->setString(initial);
    field->setDelegate(this);
    container->addChild(field, 10);
    textFields.push_back(field);
    return field;
}

void AccountPage::addCursor() {
    cursor = vg::Label::createWithTTF("|", "arial.ttf", 24);
    cursor->setTextColor(vg::Color4B(0, 0, 0, 255));
    vg::TextField* account = fieldWithTag(0);
    if (account) cursor->setPosition(account->getPosition());
    container->addChild(cursor, 10);
    cursor->runAction(vg::RepeatForever::create(vg::Sequence::create({vg::FadeOut::create(0.25f), vg::FadeIn::create(0.25f)})));
    if (account && !account->getString().empty()) cursor->setVisible(false);
}

vg::Node* AccountPage::addButton(float x, float y, const std::string& labelKey, std::function<void()> onPress) {
    const vg::Size panel = container->getContentSize();
    vg::MenuItemImage* item =
        vg::MenuItemImage::create("login_button_container.png", "login_button_click_container.png",
                                  [onPress = std::move(onPress)](vg::Ref*) { onPress(); });
    item->setPosition(x * panel.width, y * panel.height);
    vg::Label* label = gamestyle::label(gamestyle::text(labelKey), 28, vg::Color4B(255, 255, 255, 255));
    label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    item->addChild(label);
    menuItemsParent->addChild(item);
    return item;
}

void AccountPage::listenForInput() {
    vg::EventDispatcher& dispatcher = vg::Director::getInstance().getEventDispatcher();
    touchListener = vg::TouchAllAtOnceListener::create();
    touchListener->onTouchesBegan = [this](const std::vector<vg::Touch*>& touches, vg::Event*) { onTouchesBegan(touches); };
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    keyListener = vg::KeyListener::create();
    keyListener->onKeyReleased = [this](vg::KeyCode key, vg::Event*) { onBackKey(key); };
    dispatcher.addEventListenerWithSceneGraphPriority(keyListener.get(), this);
}

bool AccountPage::isTouchEnabled() const { return touchListener && touchListener->isEnabled(); }

void AccountPage::closeKeyboards() {
    for (vg::TextField* field : textFields) field->detachWithIME();
}

void AccountPage::onTouchesBegan(const std::vector<vg::Touch*>& touches) {
    if (!hasForm() || touches.empty() || !container) return;
    const vg::Vec2 point = touches.front()->getLocation();
    // Rows closer together than the hit boxes' height overlap: the field
    // nearest to the touch among those hit takes it.
    vg::TextField* chosen = nullptr;
    float best = 0;
    for (vg::TextField* field : textFields) {
        const vg::Vec2 local = field->convertToNodeSpace(point);
        const float anchorY = field->getContentSize().height * field->getAnchorPoint().y;
        const vg::Vec2 at(local.x, local.y - anchorY);
        if (at.x < -60 || at.x > -60 + 292 || at.y < -40 || at.y > -40 + 80) continue;
        const float distance = at.y < 0 ? -at.y : at.y;
        if (!chosen || distance < best) {
            chosen = field;
            best = distance;
        }
    }
    if (!chosen) return;
    chosen->attachWithIME();
    cursor->setVisible(true);
    moveCursorTo(chosen, chosen->getString().empty() ? 0.0f : chosen->getContentSize().width);
}

void AccountPage::moveCursorTo(vg::TextField* field, float offset) {
    if (!cursor || !field) return;
    cursor->setPosition(field->getPositionX() + offset, field->getPositionY());
}

bool AccountPage::onTextFieldInsertText(vg::TextField* sender, const std::string& text) {
    if (!hasForm()) return false;
    if (isPasswordField(sender->getTag()) && CurrentLanguage::IncludeChinese(text)) {
        showLoginAlert(gamestyle::text("RegisterPage_cpp_13"));
        return true;
    }
    const float width = sender->getContentSize().width;
    if (width > static_cast<float>(maxTextWidth)) return true;
    if (maxInsertBytes() > 0 && text.size() > maxInsertBytes()) return true;
    if (sender->getString().empty()) {
        moveCursorTo(sender, 10);
    } else if (text == "\n") {
        moveCursorTo(sender, width);
    } else {
        moveCursorTo(sender, width + 10);
    }
    return false;
}

bool AccountPage::onTextFieldDeleteBackward(vg::TextField* sender, const std::string& /*removed*/) {
    if (!hasForm()) return false;
    moveCursorTo(sender, sender->getString().empty() ? 0.0f : sender->getContentSize().width - 10);
    return false;
}

void AccountPage::keyboardWillShow(vg::IMEKeyboardNotificationInfo& /*info*/) {
    if (!hasForm() || !container || !titleSprite) return;
    container->stopActionByTag(kActionMoveTag);
    titleSprite->stopActionByTag(kActionMoveTag);
    container->runAction(vg::MoveTo::create(0.3f, vg::Vec2(0.5f * visibleSize.width, 0.78f * visibleSize.height)))
        ->setTag(kActionMoveTag);
    titleSprite->runAction(vg::MoveTo::create(0.3f, vg::Vec2(0.5f * visibleSize.width, 0.83f * visibleSize.height)))
        ->setTag(kActionMoveTag);
}

void AccountPage::keyboardWillHide(vg::IMEKeyboardNotificationInfo& /*info*/) {
    if (!hasForm() || !container || !titleSprite) return;
    container->stopActionByTag(kActionMoveTag);
    titleSprite->stopActionByTag(kActionMoveTag);
    container->runAction(vg::MoveTo::create(0.3f, vg::Vec2(0.5f * visibleSize.width, 0.5f * visibleSize.height)))
        ->setTag(kActionMoveTag);
    titleSprite->runAction(vg::MoveTo::create(0.3f, vg::Vec2(0.5f * visibleSize.width, 0.55f * visibleSize.height)))
        ->setTag(kActionMoveTag);
}

void AccountPage::showLoginAlert(const std::string& text) {
    vg::RefPtr<LoginAlertLayer> alert(LoginAlertLayer::create());
    if (!alert->initWithSuperScene(this, false)) return;
    alert->SetAlertText(text);
    alerts.push_back(alert);
}

void AccountPage::alertClosed(LoginAlertLayer* alert) {
    alerts.erase(std::remove_if(alerts.begin(), alerts.end(), [alert](const auto& held) { return held.get() == alert; }),
                 alerts.end());
    // An alert closed while another is still up leaves the page disabled.
    if (!alerts.empty() && touchListener) touchListener->setEnabled(false);
}

void AccountPage::ShowExitGame() {
    if (getChildByTag(gamestyle::kExitDialogTag)) return;
    addChild(ExitGameLayer::create(pageScale), 10, gamestyle::kExitDialogTag);
}

void AccountPage::onBackKey(vg::KeyCode key) {
    if (key != vg::KeyCode::Back && key != vg::KeyCode::Backspace) return;
    if (getChildByTag(gamestyle::kExitDialogTag)) return;
    if (AuthSupport::instance()->requestQuitGame() == 0) ShowExitGame();
}

void AccountPage::showProgress(int kind) {
    removeProgress();
    progressLayer = ProgressLayer::create();
    progressLayer->initWithSuperScene(this, kind);
}

void AccountPage::removeProgress() {
    if (!progressLayer) return;
    progressLayer->removeProgressBar();
    progressLayer.reset();
}

void AccountPage::startLoading() {
    vg::RefPtr<ProgressLayer> overlay = progressLayer;
    progressLayer.reset();
    if (loadingLayer) loadingLayer->LoadResources(overlay);
}
