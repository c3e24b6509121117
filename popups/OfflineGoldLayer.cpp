/*
 * Tells a returning player the time away and the gold earned, turning both numbers into text.
 * Opening and a later takeValues both go through SetAlertMessage, which changes the labels and the
 * stored request together, so values() matches what is on screen. The gold is only displayed here,
 * and the confirm button just closes the popup.
 */
#include "popups/OfflineGoldLayer.h"

#include <algorithm>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/base/SpecialCalc.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"

using gamestyle::text;

OfflineGoldLayer* OfflineGoldLayer::open(GamePlay* scene, const PopupRequest& request) {
    if (!scene) return nullptr;
    vg::RefPtr<OfflineGoldLayer> popup = vg::RefPtr<OfflineGoldLayer>::adopt(new OfflineGoldLayer());
    Style style;
    style.variant = Variant::Gate;
    style.kind = PopupKind::OfflineGold;
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    const vg::Color4B brown = gamestyle::bodyText();
    popup->addLabel(text("OfflineGoldLayer_cpp_1"), 40, brown, vg::Vec2(0.5f, 0.78f));
    popup->timeLabel_ = popup->addLabel(text("OfflineGoldLayer_cpp_2"), 32, brown, vg::Vec2(0.5f, 0.57f));
    popup->goldLabel_ =
        popup->addBoxedLabel(text("OfflineGoldLayer_cpp_3"), 32, vg::Size(0.9f, 0.3f), brown, vg::Vec2(0.5f, 0.38f));
    vg::MenuItemImage* confirm = popup->addButton("setting_confirm_button.png", "setting_confirm_button_click.png",
                                                  kConfirmTag, vg::Vec2(0.5f, 0.16f));
    vg::Label* caption = gamestyle::label(text("OfflineGoldLayer_cpp_9"), 28, gamestyle::white());
    caption->setPosition(0.5f * confirm->getContentSize().width, 0.5f * confirm->getContentSize().height);
    confirm->addChild(caption, 1, "caption");
    // Stored before SetAlertMessage runs, which then writes the clamped seconds into it; the other
    // order would bring a negative value back.
    popup->request_ = request;
    popup->whenClosed(request.closed);
    popup->SetAlertMessage(request.gold, request.seconds);
    return popup.get();
}

// Builds the line from the inside out: each step formats the text so far into the next one.
// Leftover seconds are dropped and a zero part is left out, so 7384 seconds give 2 hours and 3
// minutes, 3600 give hours alone, and 59 give neither.
std::string OfflineGoldLayer::timeText(long secondsAway) {
    const long seconds = std::max(0L, secondsAway);
    const long hours = seconds / 3600;
    const long minutes = (seconds % 3600) / 60;
    std::string shown = text("OfflineGoldLayer_cpp_4");
    if (hours > 0) shown = vg::formatText(text("OfflineGoldLayer_cpp_5"), shown, hours);
    if (minutes > 0) shown = vg::formatText(text("OfflineGoldLayer_cpp_6"), shown, minutes);
    return vg::formatText(text("OfflineGoldLayer_cpp_7"), shown);
}

void OfflineGoldLayer::SetAlertMessage(clickerNum gold, long secondsAway) {
    offlineGold_ = gold;
    request_.gold = gold;
    request_.seconds = std::max(0L, secondsAway);
    timeLabel_->setString(timeText(secondsAway));
    const std::string amount = scene_ ? scene_->bigText(gold) : SpecialCalc::toAbbrevStdString(gold);
    goldLabel_->setString(vg::formatText(text("OfflineGoldLayer_cpp_8"), amount));
}

bool OfflineGoldLayer::takeValues(const PopupRequest& values) {
    // A closed popup refuses the values and keeps its request as it was.
    if (!isOpen()) return false;
    SetAlertMessage(values.gold, values.seconds);
    return true;
}

void OfflineGoldLayer::onButton(int tag) {
    if (tag == kConfirmTag) close();
}
