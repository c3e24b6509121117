/*
 * Opens the frame first and then lays the help page on its background; the page lives in an
 * optional that is emptied when the popup closes.
 */
#include "panels/RelicItemHelpLayer.h"

#include "platform/scene/Sprite.h"

vg::RefPtr<RelicItemHelpLayer> RelicItemHelpLayer::create() {
    return vg::RefPtr<RelicItemHelpLayer>::adopt(new RelicItemHelpLayer());
}

RelicItemHelpLayer* RelicItemHelpLayer::open(GamePlay* scene) {
    if (!scene) return nullptr;
    vg::RefPtr<RelicItemHelpLayer> popup = create();
    popup->initWithSuperScene(scene);
    return popup.get();
}

bool RelicItemHelpLayer::initWithSuperScene(GamePlay* scene) {
    const HelpPage::Layout layout = HelpPage::relics();
    // The sheets come first: the board and the pictures are drawn from them.
    HelpPage sheets(layout, nullptr, vg::Size());
    Style style;
    style.variant = Variant::Standard;
    style.kind = PopupKind::Help;
    style.background = "helpBg.png";
    style.closeTag = kCloseTag;
    style.clickAlways = true;
    openFrame(scene, style);
    // The background and its size exist only once openFrame has run. The local above lives until
    // this method returns, so its hold on the sheets overlaps the page's own.
    page_.emplace(layout, getBackground(), getBackgroundSize());
    return true;
}
