/*
 * Gives the player relic items and shows those received while the popup is open as one row of
 * icons. A request reaches takeValues, which buys, exchanges, rewards or picks up an item through
 * the shared RelicItemHandle; the new item is then noted in items_ and, if asked, the row is
 * rebuilt. Items pile up in items_ across requests, so several can be collected silently and shown
 * together later. Equipped items also make the engine and the scene's figures refresh. A tap on an
 * icon opens the info of that item where it now lies.
 */
#include "panels/BuyRelicItemLayer.h"

#include <algorithm>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "battle/ILeftPanel.h"
#include "model/RelicItemHandle.h"
#include "panels/PanelRelicItemLayer.h"
#include "panels/kit/TapTracker.h"
#include "platform/base/Array.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {
const char* const kWhere = "BuyRelicItemLayer";
const vg::Color4B kTitleColour(255, 238, 191, 255);

RelicItemHandle& relics() { return *RelicItemHandle::getInstance(); }

// Where the item is now: its list and index; false when it is gone.
bool placeOf(const RelicItem* item, int& index, bool& equipped) {
    // Looks for the very same object, not an equal one, in the equipped list first. When nothing
    // is found, index and equipped keep the caller's values.
    for (bool inEquipped : {true, false}) {
        const auto& list = inEquipped ? relics().getEquipItems() : relics().getUnEquipItems();
        const auto at = std::find_if(list.begin(), list.end(),
                                     [item](const vg::RefPtr<RelicItem>& held) { return held.get() == item; });
        if (at != list.end()) {
            index = static_cast<int>(at - list.begin());
            equipped = inEquipped;
            return true;
        }
    }
    return false;
}
}  // namespace

BuyRelicItemLayer* BuyRelicItemLayer::create(GamePlay* scene) {
    if (!scene) return nullptr;
    vg::RefPtr<BuyRelicItemLayer> popup = vg::RefPtr<BuyRelicItemLayer>::adopt(new BuyRelicItemLayer());
    popup->build(scene);
    // The scene holds it from here until it closes.
    return popup.get();
}

void BuyRelicItemLayer::build(GamePlay* scene) {
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::RelicItems;
    style.closeTag = kCloseTag;
    style.clickAlways = true;
    openFrame(scene, style);
}

// values.number picks the action and values.page says whether to show the result at once. Any
// other number adds no item and can serve to show what was collected before.
bool BuyRelicItemLayer::takeValues(const PopupRequest& values) {
    switch (values.number) {
        case PopupRequest::kRelicPickUp: pickUpRelicItem(values.page); break;
        case PopupRequest::kRelicBought: buyRelicItem(values.page); break;
        case PopupRequest::kRelicExchanged: exchangeRelicItem(values.page, true); break;
        case PopupRequest::kRelicRewarded: exchangeRelicItem(values.page, false); break;
        default:
            if (values.page) showAndRefresh();
            break;
    }
    return true;
}

void BuyRelicItemLayer::buyRelicItem(bool show) {
    if (!scene_) return;
    Engine& engine = *scene_->engine;
    const int zones = engine.getZoneList() ? static_cast<int>(engine.getZoneList()->count()) : 0;
    // A result of 1 means the new item went straight into the equipped list; any other value is
    // taken as the unequipped one.
    record(relics().addRelicItem(engine.getHistoryHighestZone(), zones, true, true) == 1);
    if (show) showAndRefresh();
}

void BuyRelicItemLayer::exchangeRelicItem(bool show, bool pay) {
    if (!scene_) return;
    // A reward runs the same path as an exchange and differs only in leaving the salvage points
    // alone.
    if (pay) relics().deductSalvagePoints(-PanelRelicItemLayer::kExchangeCost);
    Engine& engine = *scene_->engine;
    const int zones = engine.getZoneList() ? static_cast<int>(engine.getZoneList()->count()) : 0;
    record(relics().addRelicItem(engine.getHistoryHighestZone(), zones, false, true) == 1);
    if (show) showAndRefresh();
}

void BuyRelicItemLayer::pickUpRelicItem(bool show) {
    if (!scene_) return;
    // Without a waiting drop nothing is recorded, yet the display steps below still run, so the
    // drop's sign is cleared and the row redrawn.
    if (relics().getDropRelicItem()) {
        record(relics().pickUpDropRelicItem(scene_->engine->getHistoryHighestZone()) == 1);
    } else {
        vg::Log::print("%s: no dropped relic item to pick up", kWhere);
    }
    if (!show) return;
    scene_->ShowDropRelicItem(false, false);
    showAndRefresh();
}

// Relies on new items being appended: the last index of the list is taken as the new one, so with
// 4 unequipped items it is 3. Call it directly after adding, before anything else changes the
// lists.
void BuyRelicItemLayer::record(bool equipped) {
    const int count = equipped ? relics().getEquipCount() : relics().getUnEquipCount();
    addRelicItem(equipped, count - 1);
}

void BuyRelicItemLayer::addRelicItem(bool equipped, int index) {
    // Keeps the item itself beside its index, because the index is only right at this moment.
    items_.push_back(SelectRelicItem{index, equipped, relics().getRelicItem(index, equipped)});
}

void BuyRelicItemLayer::showAndRefresh() {
    // An equipped item changes the hero figures, so the engine is told and the whole left panel
    // updated. Otherwise redrawing the relic panel is enough, and only if it is the one open.
    if (UpdateLayer()) {
        scene_->engine->changeEquipRelicItem(nullptr);
        scene_->UpdateGameInfosFromEngineData();
        scene_->UpdateLeftPanel(false);
    } else if (scene_->openPanelIndex == PanelRelicItemLayer::kPanelIndex && scene_->getLeftPanel()) {
        scene_->getLeftPanel()->updateRelicItemLayer();
    }
}

// Rebuilds the title and icons from items_ and returns whether any shown item was equipped when it
// came. The old nodes go first, or repeated calls would stack icons on top of each other.
bool BuyRelicItemLayer::UpdateLayer() {
    vg::Sprite* panel = getBackground();
    for (const vg::RefPtr<vg::Node>& node : nodes_) node->removeFromParent();
    nodes_.clear();
    if (vg::Node* old = panel->getChildByTag(kTitleTag)) old->removeFromParent();

    const std::size_t n = items_.size();
    vg::Label* title = addLabel(vg::formatText(gamestyle::text("BuyRelicItemLayer_cpp_1"), static_cast<int>(n)), 28,
                                kTitleColour, vg::Vec2(0.5f, 0.75f));
    title->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    title->setTag(kTitleTag);
    // Must stay ahead of the divisions by n below. An empty row still gets its title, with the
    // number 0.
    if (n == 0) return false;

    const float W = getBackgroundSize().width;
    // Each item gets an equal slot in the middle 80% of the width. With W = 600 and 4 items a slot
    // is 120 wide, so an icon of 144 is scaled to 108 / 144 = 0.75; smaller icons are never
    // enlarged.
    const float spacing = 0.8f * W / static_cast<float>(n);
    bool anyEquipped = false;
    for (std::size_t i = 0; i < n; ++i) {
        vg::Sprite* node = RelicIcon::create();
        const float width = node->getContentSize().width;
        // Many items share the row: each keeps a gap to the next.
        if (width > 0) node->setScale(std::min(1.0f, 0.9f * spacing / width));
        // The centre of slot i: with 4 items the icons stand at 0.2, 0.4, 0.6 and 0.8 of the
        // width.
        node->setPosition(at(0.1f + (0.8f / static_cast<float>(n)) * (static_cast<float>(i) + 0.5f), 0.5f));
        node->setTag(static_cast<int>(i));
        RelicIcon::show(node, items_[i].item.get(), &reports_, kWhere);
        panel->addChild(node, 2);
        nodes_.emplace_back(node);
        anyEquipped = anyEquipped || items_[i].equipped;
    }
    return anyEquipped;
}

void BuyRelicItemLayer::showInfoPopup(int index, bool equipped) {
    PanelRelicItemLayer::openInfo(scene_, index, equipped, true);
}

void BuyRelicItemLayer::touchBegan(vg::Vec2 point) {
    // Bounded by both lists, since an item recorded without showing has no icon yet. Icon i
    // belongs to item i, and the first icon hit ends the search even if its item is gone and no
    // info opens.
    for (std::size_t i = 0; i < nodes_.size() && i < items_.size(); ++i) {
        if (!TapTracker::touches(nodes_[i].get(), point)) continue;
        int index = items_[i].index;
        bool equipped = items_[i].equipped;
        // The lists may have moved since the item came; it is looked up anew.
        if (RelicIcon::showing(nodes_[i].get()) && placeOf(items_[i].item.get(), index, equipped))
            showInfoPopup(index, equipped);
        return;
    }
}

vg::Vec2 BuyRelicItemLayer::itemPoint(std::size_t i) const {
    // An index without an icon, or an icon no longer on the panel, gives (0, 0); there is no
    // parent to convert from.
    if (i >= nodes_.size() || !nodes_[i]->getParent()) return vg::Vec2(0, 0);
    return nodes_[i]->getParent()->convertToWorldSpace(nodes_[i]->getPosition());
}
