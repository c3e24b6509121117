#pragma once

#include <cstddef>
#include <vector>

#include "panels/SelectRelicItem.h"
#include "panels/kit/PopupFrame.h"
#include "panels/kit/RelicIcon.h"

// The relic items just obtained (bought, picked up from a battle drop,
// exchanged for salvage points or given as a task reward), side by side
// under a title with their count; a tap on one opens the info popup on it
// without its equip and salvage buttons. It adds itself to the scene; its
// button clicks whatever the sound option says. After the items are added
// the scene recomputes what equipped items change, or only the relic page
// refreshes when every new item went to the bag.
class BuyRelicItemLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kTitleTag = 1212;

    static BuyRelicItemLayer* create(GamePlay* scene);

    // A bought item (the highest zone sets its level).
    void buyRelicItem(bool show);
    // An item for salvage points (pay) or given (a task reward).
    void exchangeRelicItem(bool show, bool pay);
    // The item dropped in battle; the drop chest goes when shown.
    void pickUpRelicItem(bool show);
    void addRelicItem(bool equipped, int index);
    // Builds the list; true when any item listed was equipped.
    bool UpdateLayer();
    void showInfoPopup(int index, bool equipped);

    // PopupRequest::relicItems: the source adds an item, `page` shows.
    bool takeValues(const PopupRequest& values) override;

    const std::vector<SelectRelicItem>& items() const { return items_; }
    const std::vector<vg::RefPtr<vg::Node>>& itemNodes() const { return nodes_; }
    // Where item node i is on the screen ((0, 0) when none).
    vg::Vec2 itemPoint(std::size_t i) const;

private:
    BuyRelicItemLayer() = default;
    void build(GamePlay* scene);
    // Records the new item of the list the model put it in.
    void record(bool equipped);
    void showAndRefresh();
    void touchBegan(vg::Vec2 point) override;

    std::vector<SelectRelicItem> items_;
    std::vector<vg::RefPtr<vg::Node>> nodes_;
    RelicIcon::Reports reports_;
};
