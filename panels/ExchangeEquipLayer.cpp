/*
 * Asks whether to trade salvage points for an item and, on confirm, either alerts or opens the
 * popup that obtains it. The points are not deducted here: the request passed to the popups starts
 * the exchange, so this dialog just guards the way to it.
 */
#include "panels/ExchangeEquipLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "panels/PanelRelicItemLayer.h"
#include "platform/base/TextFormat.h"

ExchangeEquipLayer* ExchangeEquipLayer::create(GamePlay* scene) {
    if (!scene) return nullptr;
    vg::RefPtr<ExchangeEquipLayer> popup = vg::RefPtr<ExchangeEquipLayer>::adopt(new ExchangeEquipLayer());
    Options options;
    options.variant = Variant::SelfAdding;
    // The text takes the cost first and the number of items, 1, second.
    options.message =
        vg::formatText(gamestyle::text("ExchangeEquipLayer_cpp_1"), PanelRelicItemLayer::kExchangeCost, 1);
    options.messageSize = 30;
    options.confirmCaption = gamestyle::text("PopupLayer_cpp_24");
    options.cancelCaption = gamestyle::text("BuySoulLayer_cpp_3");
    options.clickAlways = true;
    popup->openDialog(PopupHost::of(scene), std::move(options));
    // The scene holds it from here until it closes.
    return popup.get();
}

void ExchangeEquipLayer::onConfirm() {
    if (!scene_) return;
    // The balance may have changed while the dialog was open, so it is tested at the confirm and
    // not just before opening.
    if (!PanelRelicItemLayer::canExchange()) {
        scene_->ShowAlertMessage(
            vg::formatText(gamestyle::text("ExchangeEquipLayer_cpp_2"), PanelRelicItemLayer::kExchangeCost));
        return;
    }
    scene_->popups().open(PopupRequest::relicItems(PopupRequest::kRelicExchanged, true));
}
