/*
 * Builds a message box with two caption buttons and lets the caller set its text, scale and
 * confirm action after create(). Presses arrive in onButton by tag: confirm runs the stored action
 * and then closes if asked to, while the other button just closes. The setters use the button and
 * label pointers without a test, relying on build() having filled them.
 */
#include "services/screens/PromptLayer.h"

#include "battle/GameStyle.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

PromptLayer* PromptLayer::create() {
    auto* layer = new PromptLayer();
    layer->build();
    return vg::autoreleased(layer);
}

void PromptLayer::build() {
    // Whoever shows it adds it to their scene.
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::Prompt;
    style.closeButton = false;
    openFrame(PopupHost::over(nullptr, 1.0f), style);
    confirmButton_ = addCaptionButton("", kConfirmTag, vg::Vec2(0.25f, 0.25f), 24);
    closeButton_ = addCaptionButton("", kCloseTag, vg::Vec2(0.75f, 0.25f), 24);
    // The caption is a child found by name; only the close button's gets an outline.
    if (auto* caption = dynamic_cast<vg::Label*>(closeButton_->getChildByName("caption")))
        caption->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    contentLabel_ = addBoxedLabel("", 30, vg::Size(0.84f, 0.7f), gamestyle::bodyText(), vg::Vec2(0.5f, 0.6f));
}

void PromptLayer::SetPromptContent(const std::string& text) { contentLabel_->setString(text); }

namespace {
void setCaption(vg::MenuItemImage* button, const std::string& text) {
    if (auto* caption = dynamic_cast<vg::Label*>(button->getChildByName("caption"))) {
        caption->setString(text);
        // Fitted again for each new text, to 0.92 of the button's width: 184 on a button 200 wide.
        gamestyle::fitLabel(caption, 0.92f * button->getContentSize().width);
    }
}
}  // namespace

void PromptLayer::SetConfirmBtnText(const std::string& text) { setCaption(confirmButton_, text); }

void PromptLayer::SetCloseBtnText(const std::string& text) { setCaption(closeButton_, text); }

void PromptLayer::SetBgScale(float scale) { getBackground()->setScale(scale); }

void PromptLayer::SetConfirmBtnCallBack(std::function<void()> callback, bool closeAfter) {
    confirmAction_ = std::move(callback);
    closeAfterConfirm_ = closeAfter;
}

void PromptLayer::isNeedCloseBtn(bool need) {
    // This works one way: true does not bring back a close button hidden earlier.
    if (need) return;
    confirmButton_->setPosition(at(0.5f, 0.25f));
    closeButton_->setVisible(false);
    closeButton_->setEnabled(false);
}

void PromptLayer::onButton(int tag) {
    if (tag == kConfirmTag) confirmCallBack();
    if (tag == kCloseTag) closeBtnCallBack();
}

void PromptLayer::confirmCallBack() {
    // The action may drop the last outside reference to the box.
    vg::RefPtr<PromptLayer> keep(this);
    if (confirmAction_) {
        // Runs a copy, so the action may install a new callback on this box without destroying the
        // one being executed. closeAfterConfirm_ is read afterwards, so a change made by the
        // action takes effect at once.
        auto action = confirmAction_;
        action();
    }
    if (closeAfterConfirm_) close();
}

void PromptLayer::closeBtnCallBack() { close(); }
