#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "panels/kit/ListPanel.h"
#include "panels/kit/RelicIcon.h"

namespace vg {
class Label;
class MenuItemImage;
class Sprite;
}  // namespace vg

// The relic items page of the left panel: the salvage points on the board,
// the four equipment slots and the bag, four items a row. An item is
// dragged between the slots and the bag: dropped on an occupied slot it
// changes places with that slot's item, a bag item dropped on an empty slot
// is equipped, an equipped item dropped on the bag's free space is bagged,
// and a drop anywhere else (or a finger that leaves the page) changes
// nothing, so the item stays where it was. A drop on the item's own place
// is a tap: the info popup on it. The buttons salvage every bag item,
// exchange salvage points for a new item and open the relic help.
class PanelRelicItemLayer : public ListPanel {
public:
    static constexpr int kPanelIndex = 3;
    static constexpr int kSlotCount = 4;
    static constexpr int kPerRow = 4;
    // Salvage points one exchange costs.
    static constexpr int kExchangeCost = 2500;
    // The info popup's relic kind.
    static constexpr int kInfoKind = 3;
    enum ButtonTag { kSalvageTag = 1, kExchangeTag = 2, kHelpTag = 3 };
    enum ItemKind : std::size_t { kBagNodes };
    // The drag icon's name: where it was taken from.
    static constexpr const char* kFromSlot = "Equip";
    static constexpr const char* kFromBag = "UnEquip";

    PanelRelicItemLayer();
    ~PanelRelicItemLayer() override;
    const char* className() const override { return "PanelRelicItemLayer"; }

    bool initWithSuperScene(GamePlay* scene, vg::Node* parent);
    // The points, the slots and the bag anew from the relic items.
    void updateRelicItemLayer();
    // The info popup on an item of the equipped list or the bag.
    void showInfoPopup(int index, bool equipped);

    // Selects the item and opens the info popup on it (view only: without
    // its equip and salvage buttons); nothing while the touch gate is shut.
    static void openInfo(GamePlay* scene, int index, bool equipped, bool viewOnly);
    // The salvage points, rounded, pay an exchange.
    static bool canExchange();

    vg::Label* getPointsLabel() const { return pointsLabel_; }
    vg::Sprite* getSlot(int i) const;
    const std::vector<vg::RefPtr<vg::Node>>& bagNodes() const { return tracker().items(kBagNodes); }
    vg::Sprite* getBagArea() const { return bagArea_; }
    vg::Sprite* getDragIcon() const { return dragIcon_; }
    vg::MenuItemImage* getButton(int tag) const;
    // World centres, for taps and drags: slot i, bag item j (in a live row;
    // (0, 0) when not shown), the bag's free room after its last item.
    vg::Vec2 slotPoint(int i) const;
    vg::Vec2 bagPoint(int j) const;
    // The screen point of a fraction of the page (W x H).
    vg::Vec2 pagePoint(float x, float y) const;
    // The bad items logged so far.
    const RelicIcon::Reports& reports() const { return reports_; }

protected:
    std::size_t rowCount() const override;
    vg::Size cellSizeForTable(vg::TableView* table) override;
    void buildRow(vg::TableViewCell* cell, std::size_t idx) override;
    bool pressesAt(vg::Vec2 world) const override;
    void onPressed(vg::Vec2 world) override;
    void onMoved(vg::Vec2 world) override;
    void onTaps(const TapTracker::Taps& taps, vg::Vec2 world) override;
    void onReleased() override;

private:
    void buildSlots();
    void buildButtons();
    void refreshSlots();
    void pressed(int tag);
    // The slot or bag node a world point lies on (null when none shows there).
    int slotAt(vg::Vec2 world) const;
    vg::Node* bagNodeAt(vg::Vec2 world) const;
    void startDrag(vg::Node* from, int origin, const char* name, vg::Vec2 world);
    void endDrag();
    void drop(int origin, bool fromSlot, vg::Vec2 world);
    // The equipped items at a and b change places.
    static void swapEquipped(int a, int b);
    // What the model recomputes after the equipment changed, and the refresh.
    void equipmentChanged();
    // Equipped items past the slots go to the bag, where the page shows them.
    static void bagTheSurplus();

    vg::Sprite* bagArea_ = nullptr;
    vg::Label* pointsLabel_ = nullptr;
    std::vector<vg::RefPtr<vg::Sprite>> slots_;
    vg::Sprite* dragIcon_ = nullptr;
    vg::Size cellSize_;
    float nodeScale_ = 1;
    RelicIcon::Reports reports_;
};
