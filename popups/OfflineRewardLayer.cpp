/*
 * Shows how many diamonds were granted and closes on the confirm button. Opening lays out the
 * frame, the fixed text and the button, then SetAlertMessage adds the line with the number and
 * stores the request that values() and getDiamonds() read. No balance is changed here.
 */
#include "popups/OfflineRewardLayer.h"

#include "battle/GameStyle.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using gamestyle::text;

OfflineRewardLayer* OfflineRewardLayer::open(GamePlay* scene, int diamonds) {
    if (!scene) return nullptr;
    vg::RefPtr<OfflineRewardLayer> popup = vg::RefPtr<OfflineRewardLayer>::adopt(new OfflineRewardLayer());
    Style style;
    style.variant = Variant::Gate;
    style.kind = PopupKind::OfflineDiamonds;
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    const vg::Color4B brown = gamestyle::bodyText();
    popup->addLabel(text("OfflineGoldLayer_cpp_1"), 40, brown, vg::Vec2(0.5f, 0.78f));
    vg::Label* body = popup->addBoxedLabel(text("OfflineRewardLayer_cpp_1"), 28, vg::Size(0.85f, 0.2f), brown,
                                           vg::Vec2(0.5f, 0.6f));
    // The text starts at the upper edge of its box, however few lines it takes.
    body->setVerticalAlignment(vg::TextVAlign::Top);
    vg::MenuItemImage* confirm = popup->addButton("setting_confirm_button.png", "setting_confirm_button_click.png",
                                                  kConfirmTag, vg::Vec2(0.5f, 0.16f));
    vg::Label* caption = gamestyle::label(text("OfflineGoldLayer_cpp_9"), 28, gamestyle::white());
    caption->setPosition(0.5f * confirm->getContentSize().width, 0.5f * confirm->getContentSize().height);
    confirm->addChild(caption, 1, "caption");
    popup->SetAlertMessage(diamonds);
    return popup.get();
}

// Adds new labels instead of updating earlier ones, so a second call would draw over the first;
// open calls it once.
void OfflineRewardLayer::SetAlertMessage(int diamonds) {
    request_ = PopupRequest::offlineDiamonds(diamonds);
    // Both labels stand at the same point, this one ending there and the amount beginning there,
    // so they read as one line in two colours whatever their lengths.
    vg::Label* lead = addLabel(text("OfflineRewardLayer_cpp_2"), 28, gamestyle::bodyText(), vg::Vec2(0.53f, 0.4f));
    lead->setAnchorPoint(vg::Vec2(1.0f, 0.5f));
    vg::Label* amount =
        addLabel(vg::formatText(text("OfflineRewardLayer_cpp_3"), diamonds), 28, gamestyle::green(), vg::Vec2(0.53f, 0.4f));
    amount->setAnchorPoint(vg::Vec2(0.0f, 0.5f));
}

void OfflineRewardLayer::onButton(int tag) {
    if (tag == kConfirmTag) close();
}
