/*
 * Asks the player to confirm salvaging relic items, then does it through the relic handle. With an
 * info popup the question covers the one selected item, without one the whole unequipped bag. The
 * items and the points text are fixed when the question opens; confirming works from that record
 * and shows the alert only if something was salvaged.
 */
#include "panels/RecoverEquipItemLayer.h"

#include <algorithm>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "battle/ILeftPanel.h"
#include "model/RelicItemHandle.h"
#include "model/base/SpecialCalc.h"
#include "panels/PanelRelicItemLayer.h"
#include "platform/base/TextFormat.h"

namespace {
RelicItemHandle& relics() { return *RelicItemHandle::getInstance(); }

// Matches by pointer, so two items with equal values stay distinct; -1 means the item is not in
// the bag.
int bagIndexOf(const RelicItem* item) {
    const auto& bag = relics().getUnEquipItems();
    const auto at =
        std::find_if(bag.begin(), bag.end(), [item](const vg::RefPtr<RelicItem>& held) { return held.get() == item; });
    return at == bag.end() ? -1 : static_cast<int>(at - bag.begin());
}
}  // namespace

// Returns null, with no dialog opened, when there is no scene, no selected item or an empty bag.
RecoverEquipItemLayer* RecoverEquipItemLayer::create(GamePlay* scene, PopupFrame* infoPopup) {
    if (!scene) return nullptr;
    RelicItemHandle& handle = relics();
    vg::RefPtr<RecoverEquipItemLayer> popup = vg::RefPtr<RecoverEquipItemLayer>::adopt(new RecoverEquipItemLayer());
    Options options;
    if (infoPopup) {
        vg::RefPtr<RelicItem> item = handle.getSelectRelicItem();
        if (!item) return nullptr;
        popup->single_ = true;
        popup->infoPopup_ = infoPopup;
        popup->listed_.push_back(item);
        popup->pointsText_ = std::to_string(item->getSalvagePoints());
        options.message = vg::formatText(gamestyle::text("RecoverAllUnEquipItemLayer_cpp_2"), item->getSalvagePoints());
    } else {
        if (handle.getUnEquipCount() == 0) return nullptr;
        // A copy, so salvageListed can loop over it while the bag itself shrinks.
        popup->listed_ = handle.getUnEquipItems();
        popup->pointsText_ = scene->bigText(handle.getAllUnEquipSalvagePoints());
        options.message = vg::formatText(gamestyle::text("RecoverAllUnEquipItemLayer_cpp_1"), popup->pointsText_);
    }
    options.variant = Variant::SelfAdding;
    options.messageSize = 30;
    options.confirmCaption = gamestyle::text("PopupLayer_cpp_24");
    options.cancelCaption = gamestyle::text("BuySoulLayer_cpp_3");
    options.clickAlways = true;
    popup->openDialog(PopupHost::of(scene), std::move(options));
    // The scene holds it from here until it closes.
    return popup.get();
}

void RecoverEquipItemLayer::onConfirm() {
    if (!scene_) return;
    if (single_ ? salvageOne() : salvageListed())
        scene_->ShowAlertMessage(vg::formatText(gamestyle::text("PopupLayer_cpp_28"), pointsText_));
}

bool RecoverEquipItemLayer::salvageOne() {
    RelicItemHandle& handle = relics();
    // Only the item shown when the question was asked.
    if (handle.getSelectRelicItem() != listed_.front()) return false;
    // Read before the deletion, while the selection still refers to this item.
    const bool equipped = handle.getSelectIsEquip();
    handle.delSelectRelicItem();
    if (equipped) {
        // The engine drops the relic first, so the refreshes below show figures without it.
        scene_->engine->changeEquipRelicItem(nullptr);
        scene_->UpdateGameInfosFromEngineData();
        scene_->UpdateLeftPanel(false);
        scene_->UpdateSkillButtons();
    } else if (scene_->openPanelIndex == PanelRelicItemLayer::kPanelIndex && scene_->getLeftPanel()) {
        scene_->getLeftPanel()->updateRelicItemLayer();
    }
    if (infoPopup_) infoPopup_->close();
    return true;
}

bool RecoverEquipItemLayer::salvageListed() {
    RelicItemHandle& handle = relics();
    // The selection is borrowed for each salvage and given back after.
    const vg::RefPtr<RelicItem> selected = handle.getSelectRelicItem();
    const bool selectedEquipped = handle.getSelectIsEquip();
    bool any = false;
    for (const vg::RefPtr<RelicItem>& item : listed_) {
        // Looked up afresh because each removal shifts the later items: with A, B, C in the bag,
        // salvaging A moves B from 1 to 0, where a running counter would hit C. Items no longer in
        // the bag are skipped.
        const int index = bagIndexOf(item.get());
        if (index < 0) continue;
        handle.setSelection(index, false);
        handle.delSelectRelicItem();
        any = true;
    }
    handle.clearSelection();
    if (selected) {
        const auto& list = selectedEquipped ? handle.getEquipItems() : handle.getUnEquipItems();
        const auto at = std::find(list.begin(), list.end(), selected);
        // An index from before the loop may be stale, so the item is searched for again. If it was
        // itself salvaged, the selection stays cleared.
        if (at != list.end()) handle.setSelection(static_cast<int>(at - list.begin()), selectedEquipped);
    }
    if (scene_->getLeftPanel()) scene_->getLeftPanel()->updateRelicItemLayer();
    return any;
}
