/*
 * Opens a confirm dialog that names the number of souls about to be bought and hands the caller's
 * callback on to it.
 */
#include "popups/BuySoulLayer.h"

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "platform/base/TextFormat.h"

BuySoulLayer* BuySoulLayer::open(GamePlay* scene, std::function<void()> confirmed) {
    if (!scene) return nullptr;
    vg::RefPtr<BuySoulLayer> dialog = vg::RefPtr<BuySoulLayer>::adopt(new BuySoulLayer());
    Options options;
    options.kind = PopupKind::SoulPurchase;
    options.variant = Variant::Transparent;
    // The amount is read once, as the dialog opens: a later change of soulPurchaseAmount does not
    // reach the text already shown.
    options.message = vg::formatText(gamestyle::text("BuySoulLayer_cpp_1"), scene->soulPurchaseAmount);
    options.messageBox = vg::Size(0.85f, 0.4f);
    options.messageAt = vg::Vec2(0.5f, 0.6f);
    options.confirmCaption = gamestyle::text("BuySoulLayer_cpp_2");
    options.cancelCaption = gamestyle::text("BuySoulLayer_cpp_3");
    options.confirmed = std::move(confirmed);
    dialog->openDialog(PopupHost::of(scene), std::move(options));
    // The dimmer holds it until a button closes it.
    return dialog.get();
}
