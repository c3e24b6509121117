/*
 * Shows the record rows on a popup frame: opening builds the frame, lays the rows on its
 * background and fills them, and later refreshes reuse the fill step while the popup is open.
 */
#include "panels/PanelRecordPopup.h"

#include "platform/scene/Sprite.h"

PanelRecordPopup* PanelRecordPopup::open(GamePlay* scene) {
    if (!scene) return nullptr;
    vg::RefPtr<PanelRecordPopup> popup = vg::RefPtr<PanelRecordPopup>::adopt(new PanelRecordPopup());
    Style style;
    style.variant = Variant::Standard;
    style.kind = PopupKind::Records;
    style.background = "lp_background.png";
    style.closeAt = vg::Vec2(0.963f, 0.9801f);
    style.closeTag = kCloseTag;
    popup->openFrame(scene, style);
    // The rows are laid on the frame's background, so the frame must be open first.
    popup->rows_ = PanelRecordLayer::createList(popup->getBackground(), popup->getBackgroundSize());
    popup->updateRecordPanel();
    return popup.get();
}

void PanelRecordPopup::updateRecordPanel() {
    if (isOpen()) PanelRecordLayer::updateRows(scene_, rows_);
}

bool PanelRecordPopup::takeValues(const PopupRequest&) {
    updateRecordPanel();
    return isOpen();
}
