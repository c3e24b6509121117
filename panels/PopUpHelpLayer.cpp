#include "panels/PopUpHelpLayer.h"

#include "platform/scene/Sprite.h"

vg::RefPtr<PopUpHelpLayer> PopUpHelpLayer::create() { return vg::RefPtr<PopUpHelpLayer>::adopt(new PopUpHelpLayer()); }

PopUpHelpLayer* PopUpHelpLayer::open(GamePlay* scene, const HelpPage::Layout& layout, PopupKind kind) {
    vg::RefPtr<PopUpHelpLayer> popup = create();
    popup->initWithSuperScene(scene, layout, kind);
    return popup.get();
}

bool PopUpHelpLayer::initWithSuperScene(GamePlay* scene, const HelpPage::Layout& layout, PopupKind kind) {
    // The sheets come first: the board and the pictures are drawn from them.
    HelpPage sheets(layout, nullptr, vg::Size());
    Style style;
    // The card help goes the way of the book it stands on.
    style.variant = kind == PopupKind::CardHelp ? Variant::RemovedByDestruction : Variant::Standard;
    style.kind = kind;
    style.background = "helpBg.png";
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    page_.emplace(layout, getBackground(), getBackgroundSize());
    return true;
}

// The page's nodes go with the board; its leases go now.
void PopUpHelpLayer::onClose() { page_.reset(); }
