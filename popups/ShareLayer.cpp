/*
 * Offers the share channels as buttons and opens a message sheet for the one pressed, by a popup
 * request carrying the channel as its number. The channel value serves as button tag, request
 * number and, less 100, slot in the row. The note's visibility is read from the engine when the
 * popup is built and again whenever a Share request arrives.
 */
#include "popups/ShareLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/Engine.h"
#include "model/StoreItemHandle.h"
#include "model/base/ConfigData.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"

using gamestyle::text;

ShareLayer* ShareLayer::create(GamePlay* scene) {
    if (!scene || !scene->engine) return nullptr;
    vg::RefPtr<ShareLayer> popup = vg::RefPtr<ShareLayer>::adopt(new ShareLayer());
    // Loaded before the buttons: their pictures are frames of the sheet.
    popup->sheet_ = SheetLease("share.plist");
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::Share;
    style.closeTag = kCloseTag;
    style.tag = kTag;
    popup->openFrame(scene, style);
    popup->build();
    // The scene holds it from here until it closes.
    return popup.get();
}

int ShareLayer::rewardDiamonds() { return StoreItemHandle::getInstance()->getShareReward(); }

void ShareLayer::build() {
    addBoxedLabel(vg::formatText(text("ShareLayer_cpp_1"), rewardDiamonds()), 32, vg::Size(0.8f, 0.5f),
                  gamestyle::bodyText(), vg::Vec2(0.5f, 0.66f));
    note_ = addLabel(text("ShareLayer_cpp_4"), 26, vg::Color4B(255, 0, 0, 255), vg::Vec2(0.7f, 0.1f));
    gamestyle::fitLabel(note_, 0.55f * getBackgroundSize().width);
    // Hidden rather than left out, so takeValues can show it again later.
    note_->setVisible(scene_->engine->shareRewardAvailable);
    if (ConfigData::getInstance()->isShieldWeChat()) {
        // With WeChat shielded the single button is centred by a real fraction instead of a slot.
        addChannel(kWeiboChannel, vg::Vec2(0.5f, 0.3f));
        return;
    }
    // A row of three slots; the first stays empty.
    for (int channel : {kWechatChannel, kWeiboChannel}) addChannel(channel, vg::Vec2());
}

void ShareLayer::addChannel(int channel, vg::Vec2 fraction) {
    const std::string picture = vg::formatText("sharelayer_btn_%d.png", channel == kWechatChannel ? 2 : 3);
    vg::MenuItemImage* item = addButton(picture, picture, channel, fraction);
    if (vg::Node* pressed = item->getSelectedImage()) {
        // The pressed picture grows about its centre.
        const vg::Size size = pressed->getContentSize();
        pressed->setAnchorPoint(vg::Vec2(0.5f, 0.5f));
        // Anchor and position move to the centre together; the extra tenth then spreads evenly to
        // all sides.
        pressed->setPosition(0.5f * size.width, 0.5f * size.height);
        pressed->setScale(1.1f);
    }
    if (fraction == vg::Vec2()) {
        const float w = getBackgroundSize().width;
        const float b = item->getContentSize().width;
        // Slot 1 (channel 101) lies at 0.23w + b and slot 2 at 0.38w + 2b, where b is the button's
        // width.
        item->setPosition(vg::Vec2(0.08f * w + (0.15f * w + b) * static_cast<float>(channel - 100), at(0, 0.3f).y));
    }
}

void ShareLayer::onButton(int tag) { shareBtnCallBack(tag); }

bool ShareLayer::shareBtnCallBack(int channel) {
    // A shielded channel has no button, so asking for it returns false and opens nothing.
    if (!isOpen() || !button(channel) || channel == kCloseTag) return false;
    PopupRequest sheet = PopupRequest::of(PopupKind::ShareMessage);
    sheet.number = channel;
    scene_->popups().open(std::move(sheet));
    return true;
}

bool ShareLayer::takeValues(const PopupRequest& values) {
    if (values.kind != PopupKind::Share) return false;
    // The request only signals a change; the flag itself comes from the engine.
    note_->setVisible(scene_->engine->shareRewardAvailable);
    return true;
}
