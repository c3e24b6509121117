/*
 * Opens the card help on its own board and stores that the help was seen. The page object built on
 * the board stays in page_ until onClose drops it.
 */
#include "panels/ExplainCardLayer.h"

#include "panels/MonsterCardLayer.h"
#include "platform/scene/Sprite.h"
#include "platform/system/UserDefault.h"

vg::RefPtr<ExplainCardLayer> ExplainCardLayer::create() {
    return vg::RefPtr<ExplainCardLayer>::adopt(new ExplainCardLayer());
}

ExplainCardLayer* ExplainCardLayer::open(GamePlay* scene) {
    vg::RefPtr<ExplainCardLayer> popup = create();
    popup->initWithSuperScene(scene);
    return popup.get();
}

bool ExplainCardLayer::initWithSuperScene(GamePlay* scene) {
    const HelpPage::Layout layout = HelpPage::cards();
    // The sheets come first: the board and the pictures are drawn from them.
    HelpPage sheets(layout, nullptr, vg::Size());
    Style style;
    style.variant = Variant::RemovedByDestruction;
    style.kind = PopupKind::CardHelp;
    style.background = "helpBg.png";
    style.closeTag = kCloseTag;
    openFrame(scene, style);
    page_.emplace(layout, getBackground(), getBackgroundSize());
    // Stored at opening, so the help counts as seen however soon it is closed.
    vg::UserDefault::getInstance().setBoolForKey(MonsterCardLayer::kExplainedKey, true);
    return true;
}
