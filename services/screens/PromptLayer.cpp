#include "services/screens/PromptLayer.h"

#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "battle/GameStyle.h"

PromptLayer* PromptLayer::create() {
    auto* layer = new PromptLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    return vg::autoreleased(layer);
}

bool PromptLayer::init() {
    vg::ColorLayer* shade = gamestyle::dimmer();
    addChild(shade);
    panel_ = gamestyle::sprite("setting_background.png");
    panel_->setPosition(gamestyle::visibleCentre());
    shade->addChild(panel_);
    panelSize_ = panel_->getContentSize();
    const float pw = panelSize_.width;
    const float ph = panelSize_.height;

    confirmButton_ = vg::MenuItemImage::create("store_button_container.png", "store_button_click_container.png",
                                               [this](vg::Ref*) { confirmCallBack(); });
    confirmButton_->setPosition(0.25f * pw, 0.25f * ph);
    confirmLabel_ = gamestyle::label("", 24, vg::Color4B(255, 255, 255, 255));
    confirmLabel_->setPosition(confirmButton_->getContentSize().width / 2, confirmButton_->getContentSize().height / 2);
    confirmButton_->addChild(confirmLabel_);

    closeButton_ = vg::MenuItemImage::create("store_button_container.png", "store_button_click_container.png",
                                             [this](vg::Ref*) { closeBtnCallBack(); });
    closeButton_->setPosition(0.75f * pw, 0.25f * ph);
    closeLabel_ = gamestyle::label("", 24, vg::Color4B(255, 255, 255, 255));
    closeLabel_->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    closeLabel_->setPosition(closeButton_->getContentSize().width / 2, closeButton_->getContentSize().height / 2);
    closeButton_->addChild(closeLabel_);

    contentLabel_ = gamestyle::boxedLabel("", 30, vg::Size(0.84f * pw, 0.7f * ph), gamestyle::bodyText());
    contentLabel_->setPosition(0.5f * pw, 0.6f * ph);
    panel_->addChild(contentLabel_);

    vg::Menu* menu = vg::Menu::create({confirmButton_, closeButton_});
    menu->setPosition(0, 0);
    panel_->addChild(menu);
    gamestyle::swallowTouches(this);
    return true;
}

void PromptLayer::SetPromptContent(const std::string& text) { contentLabel_->setString(text); }

void PromptLayer::SetConfirmBtnText(const std::string& text) { confirmLabel_->setString(text); }

void PromptLayer::SetCloseBtnText(const std::string& text) { closeLabel_->setString(text); }

void PromptLayer::SetBgScale(float scale) { panel_->setScale(scale); }

void PromptLayer::SetConfirmBtnCallBack(std::function<void()> callback, bool closeAfter) {
    confirmAction_ = std::move(callback);
    closeAfterConfirm_ = closeAfter;
}

void PromptLayer::isNeedCloseBtn(bool need) {
    if (need) return;
    confirmButton_->setPosition(0.5f * panelSize_.width, 0.25f * panelSize_.height);
    closeButton_->setVisible(false);
    closeButton_->setEnabled(false);
}

void PromptLayer::confirmCallBack() {
    // The action may drop the last outside reference to the box.
    vg::RefPtr<PromptLayer> keep(this);
    if (confirmAction_) {
        auto action = confirmAction_;
        action();
    }
    if (closeAfterConfirm_) close();
}

void PromptLayer::closeBtnCallBack() { close(); }

void PromptLayer::close() {
    vg::RefPtr<PromptLayer> keep(this);
    if (getParent()) removeFromParentAndCleanup(true);
    if (onClosed_) {
        auto closed = std::move(onClosed_);
        onClosed_ = nullptr;
        closed();
    }
}
