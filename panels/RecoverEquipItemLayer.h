#pragma once

#include <string>
#include <vector>

#include "model/RelicItem.h"
#include "panels/kit/ConfirmDialog.h"

// Asks once whether to salvage, then salvages: the item the info popup
// shows (given that popup, which closes after the salvage) or, without it,
// exactly the bag items listed when it opened (an item that came or went
// meanwhile is left alone). The points shown are fixed when it opens and
// repeated by the alert. It adds itself to the scene; its buttons click
// whatever the sound option says.
class RecoverEquipItemLayer : public ConfirmDialog {
public:
    // Null when there is nothing to salvage (no selected item, an empty bag).
    static RecoverEquipItemLayer* create(GamePlay* scene, PopupFrame* infoPopup);

    bool salvagesAll() const { return !single_; }
    // The points text shown and alerted.
    const std::string& pointsText() const { return pointsText_; }
    // The bag items it salvages (all) or the one item.
    const std::vector<vg::RefPtr<RelicItem>>& listed() const { return listed_; }

private:
    RecoverEquipItemLayer() = default;
    void onConfirm() override;
    // Whether anything was salvaged.
    bool salvageOne();
    bool salvageListed();

    bool single_ = false;
    vg::RefPtr<PopupFrame> infoPopup_;
    std::vector<vg::RefPtr<RelicItem>> listed_;
    std::string pointsText_;
};
