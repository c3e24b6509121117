/*
 * Builds the relic page, draws its slots and bag table from the shared relic handle, and turns
 * touches into drags that rearrange the equipped and bagged items. A press copies the touched icon
 * and stores the item's index and list in the copy; moves carry it, and the release reads both
 * back to choose between a swap, a one-way move and the info popup. A change goes to the handle
 * first, then the engine recomputes and the scene redraws. Slot and board tags are indexes into
 * the handle's lists, so they are stale after a change until the page is refreshed.
 */
#include "panels/PanelRelicItemLayer.h"

#include <algorithm>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "model/RelicItemHandle.h"
#include "model/base/SpecialCalc.h"
#include "panels/ExchangeEquipLayer.h"
#include "panels/RecoverEquipItemLayer.h"
#include "panels/RelicItemHelpLayer.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"

using gamestyle::text;

namespace {
const char* const kBagPicture = "lp_relicitem_bg.png";
const char* const kButtonPicture = "ancient_button_container.png";
const char* const kWhere = "PanelRelicItemLayer";
const vg::Color4B kPointsColour(252, 214, 139, 255);
const vg::Color4B kOutline(0, 0, 0, 255);
// An item's board is this share of a bag row's width: four fit with the
// row's margins and gaps.
constexpr float kNodeShare = 0.2f;
constexpr float kSlotY = 0.7f;

RelicItemHandle& relics() { return *RelicItemHandle::getInstance(); }

// Slot centres as fractions of the page width: i from 0 to 3 gives 0.165, 0.385, 0.605 and 0.825.
float slotX(int i) { return 0.385f + 0.22f * static_cast<float>(i - 1); }

// A null board, a missing icon child and a child of another type all come back as null, so
// startDrag has one case to test.
vg::Sprite* iconOf(vg::Node* board) {
    return board ? dynamic_cast<vg::Sprite*>(board->getChildByTag(RelicIcon::kIconTag)) : nullptr;
}
}  // namespace

// Registers the kind under which buildRow files its boards and bagNodes() reads them back.
PanelRelicItemLayer::PanelRelicItemLayer() { tracker().addKind(TapTracker::plainKind()); }

PanelRelicItemLayer::~PanelRelicItemLayer() = default;

// Measures first and builds after: the table's rectangle comes from the bag picture, initPanel
// makes the background, and only then can the bag, label, slots and buttons be attached to it. The
// closing update needs buildSlots to have run, because refreshSlots indexes all four slots.
bool PanelRelicItemLayer::initWithSuperScene(GamePlay* scene, vg::Node* parent) {
    if (!scene || !parent) return false;
    // The bag's picture sizes the table, so it comes first.
    vg::Sprite* bag = gamestyle::sprite(kBagPicture);
    const vg::Size page = gamestyle::sprite("lp_background.png")->getContentSize();
    const vg::Size bagSize = bag->getContentSize();
    // The table's rectangle is divided by these, so a picture without a size counts as 1 instead
    // of dividing by zero.
    const float W = page.width > 0 ? page.width : 1;
    const float H = page.height > 0 ? page.height : 1;
    const vg::Vec2 bagCentre(0.5f * W, 0.4f * H);
    // The view takes 0.8 of the bag's height and a cell 0.4, so two rows show at once.
    const vg::Size view(0.9f * bagSize.width, 0.8f * bagSize.height);
    cellSize_ = vg::Size(0.9f * bagSize.width, 0.4f * bagSize.height);

    Layout layout;
    layout.panelIndex = kPanelIndex;
    layout.activeBarX = 0.512f;
    layout.boardAt = vg::Vec2(0.5f, 0.87f);
    // The layout wants fractions of the page. With a page 600 wide and a bag 500 wide, the view is
    // 450, its left edge (300 - 225) / 600 = 0.125 and its width 0.75.
    layout.table = vg::Rect((bagCentre.x - 0.5f * view.width) / W, (bagCentre.y - 0.5f * view.height) / H,
                            view.width / W, view.height / H);
    layout.distanceTest = false;
    if (!initPanel(scene, parent, layout)) return false;

    bagArea_ = bag;
    bagArea_->setPosition(bagCentre);
    getBackground()->addChild(bagArea_, 0);
    const float boardWidth = gamestyle::sprite(RelicIcon::kBoard)->getContentSize().width;
    // Scales a board to its share of the row: for a cell 450 wide and a board picture of 100, 0.2
    // * 450 / 100 = 0.9. Slots and the drag icon use the same scale, so an item keeps its size
    // while it travels.
    nodeScale_ = boardWidth > 0 ? kNodeShare * cellSize_.width / boardWidth : 1;

    pointsLabel_ = gamestyle::label("", 22, kPointsColour);
    pointsLabel_->enableOutline(kOutline, 1);
    pointsLabel_->setAnchorPoint(vg::Vec2(0, 0.5f));
    pointsLabel_->setPosition(0.08f * W, 0.87f * H);
    getBackground()->addChild(pointsLabel_, 2);
    buildSlots();
    buildButtons();
    updateRelicItemLayer();
    return true;
}

void PanelRelicItemLayer::buildSlots() {
    const vg::Size& size = getPanelSize();
    for (int i = 0; i < kSlotCount; ++i) {
        vg::Sprite* slot = RelicIcon::create();
        slot->setScale(nodeScale_);
        slot->setPosition(slotX(i) * size.width, kSlotY * size.height);
        // Minus one marks a slot without an item; refreshSlots puts the equipped index here once
        // there is one.
        slot->setTag(-1);
        getBackground()->addChild(slot, 1);
        slots_.emplace_back(slot);
    }
}

void PanelRelicItemLayer::buildButtons() {
    const vg::Size& size = getPanelSize();
    // The tag is captured by value, since the callback runs long after this lambda's arguments are
    // gone.
    auto captioned = [this](int tag, const std::string& caption) {
        auto* item = vg::MenuItemImage::create(kButtonPicture, kButtonPicture, [this, tag](vg::Ref*) { pressed(tag); });
        // Dark on the light board, as on the ancients page.
        vg::Label* shown = gamestyle::label(caption, 18, gamestyle::bodyText());
        const vg::Size box = item->getContentSize();
        shown->setPosition(0.5f * box.width, 0.5f * box.height);
        gamestyle::fitLabel(shown, 0.92f * box.width);
        item->addChild(shown, 1, "caption");
        return item;
    };
    vg::MenuItemImage* salvage = captioned(kSalvageTag, text("PanelRelicItemLayer_cpp_1"));
    salvage->setPosition(0.3f * size.width, 0.115f * size.height);
    vg::MenuItemImage* exchange = captioned(kExchangeTag, text("PanelRelicItemLayer_cpp_5"));
    exchange->setPosition(0.7f * size.width, 0.115f * size.height);
    auto* help = vg::MenuItemImage::create("explainBtn.png", "explainBtn.png", [this](vg::Ref*) { pressed(kHelpTag); });
    help->setPosition(0.85f * size.width, 0.86f * size.height);
    // getButton looks the buttons up by these tags; the callbacks carry their own copy of the
    // number.
    salvage->setTag(kSalvageTag);
    exchange->setTag(kExchangeTag);
    help->setTag(kHelpTag);
    vg::Menu* menu = vg::Menu::createWithArray({salvage, exchange, help});
    menu->setPosition(0, 0);
    getBackground()->addChild(menu, 3, "buttons");
}

vg::MenuItemImage* PanelRelicItemLayer::getButton(int tag) const {
    vg::Node* menu = getBackground() ? getBackground()->getChildByName("buttons") : nullptr;
    return menu ? dynamic_cast<vg::MenuItemImage*>(menu->getChildByTag(tag)) : nullptr;
}

void PanelRelicItemLayer::pressed(int tag) {
    GamePlay* play = scene();
    if (!isListening()) return;
    // These buttons click whatever the sound option says.
    play->services().playEffect(1);
    switch (tag) {
        case kSalvageTag:
            // With an empty bag the press clicks and does nothing else. No popup is passed along
            // here, whereas the info popup hands itself over to be closed with the question.
            if (relics().getUnEquipCount() > 0) RecoverEquipItemLayer::create(play, nullptr);
            break;
        case kExchangeTag:
            if (canExchange()) {
                ExchangeEquipLayer::create(play);
            } else {
                play->ShowAlertMessage(vg::formatText(text("ExchangeEquipLayer_cpp_2"), kExchangeCost));
            }
            break;
        case kHelpTag: RelicItemHelpLayer::open(play); break;
        default: break;
    }
}

// The points are turned into a whole number before the comparison, and the limit is inclusive:
// 2500 pays, 2499 does not.
bool PanelRelicItemLayer::canExchange() {
    return SpecialCalc::toLongLong(relics().getSalvagePoints()) >= kExchangeCost;
}

// Index kSlotCount is the first equipped item without a slot. Each move shortens the list and
// brings the next one down to that index, so with six equipped the loop moves index 4 twice and
// stops at four.
void PanelRelicItemLayer::bagTheSurplus() {
    while (relics().getEquipCount() > kSlotCount) relics().swapRelicItem(kSlotCount, -1);
}

void PanelRelicItemLayer::updateRelicItemLayer() {
    // Bagging changes both lists, so it has to come before the slots and the table are drawn from
    // them.
    bagTheSurplus();
    if (pointsLabel_)
        pointsLabel_->setString(
            vg::formatText(text("PanelRelicItemLayer_cpp_4"), scene()->bigText(relics().getSalvagePoints())));
    refreshSlots();
    reloadKeepingOffset();
}

void PanelRelicItemLayer::refreshSlots() {
    for (int i = 0; i < kSlotCount; ++i) {
        vg::Sprite* slot = slots_[static_cast<std::size_t>(i)].get();
        vg::RefPtr<RelicItem> item = relics().getRelicItem(i, true);
        // An item the pictures cannot show still holds its slot.
        RelicIcon::show(slot, item.get(), &reports_, kWhere);
        // The tag follows the item and not its picture: a bag item dropped on an unshowable one
        // still changes places with it, while onPressed refuses to drag it because no icon shows.
        slot->setTag(item ? i : -1);
    }
}

vg::Sprite* PanelRelicItemLayer::getSlot(int i) const {
    return i >= 0 && i < static_cast<int>(slots_.size()) ? slots_[static_cast<std::size_t>(i)].get() : nullptr;
}

std::size_t PanelRelicItemLayer::rowCount() const {
    const std::size_t count = static_cast<std::size_t>(relics().getUnEquipCount());
    // Rounds up, so a part-filled row counts: 0 items give 0 rows, 4 give 1 and 5 give 2.
    return (count + kPerRow - 1) / kPerRow;
}

vg::Size PanelRelicItemLayer::cellSizeForTable(vg::TableView*) { return cellSize_; }

void PanelRelicItemLayer::buildRow(vg::TableViewCell* cell, std::size_t idx) {
    const int count = relics().getUnEquipCount();
    const float cw = cellSize_.width;
    for (int i = 0; i < kPerRow; ++i) {
        // The bag index runs on across rows: row 2, place 1 is item 9. The last row stops early
        // when the bag runs out.
        const int j = static_cast<int>(idx) * kPerRow + i;
        if (j >= count) break;
        vg::Sprite* node = RelicIcon::create();
        node->setScale(nodeScale_);
        const float nodeWidth = node->getContentSize().width * nodeScale_;
        // Place 1 is the fixed point and the others step away from it. With a board 0.2 of the
        // cell wide the step is 0.25, so the centres lie at 0.12, 0.37, 0.62 and 0.87.
        node->setPosition(0.37f * cw + (0.05f * cw + nodeWidth) * static_cast<float>(i - 1), 0.5f * cellSize_.height);
        node->setTag(j);
        RelicIcon::show(node, relics().getRelicItem(j, false).get(), &reports_, kWhere);
        cell->addChild(node);
        tracker().keep(kBagNodes, node);
    }
}

bool PanelRelicItemLayer::pressesAt(vg::Vec2 world) const {
    vg::Sprite* background = getBackground();
    if (!background || !background->isVisibleInTree()) return false;
    // Tested in the background's own coordinates, so the page's position and scale need no
    // handling here.
    return vg::Rect(vg::Vec2(), getPanelSize()).containsPoint(background->convertToNodeSpace(world));
}

int PanelRelicItemLayer::slotAt(vg::Vec2 world) const {
    for (int i = 0; i < kSlotCount; ++i)
        if (TapTracker::touches(slots_[static_cast<std::size_t>(i)].get(), world)) return i;
    return -1;
}

// The tag gives the row, tag 9 belonging to row 2. Comparing the parent with that row's present
// cell rules out tracked boards whose row has since been rebuilt or has no cell.
vg::Node* PanelRelicItemLayer::bagNodeAt(vg::Vec2 world) const {
    vg::TableView* table = getTable();
    for (const vg::RefPtr<vg::Node>& node : bagNodes()) {
        // Only a node in the live cell of its own row counts.
        const int row = node->getTag() / kPerRow;
        vg::TableViewCell* cell = table ? table->cellAtIndex(static_cast<std::size_t>(row)) : nullptr;
        if (!cell || node->getParent() != cell) continue;
        if (TapTracker::touches(node.get(), world)) return node.get();
    }
    return nullptr;
}

void PanelRelicItemLayer::onPressed(vg::Vec2 world) {
    // One drag at a time: a second press must not replace the icon that is still on the page.
    if (dragIcon_) return;
    const int slot = slotAt(world);
    if (slot >= 0) {
        vg::Sprite* board = getSlot(slot);
        // An empty slot (or one whose item cannot be shown) starts nothing.
        if (board->getTag() >= 0 && RelicIcon::showing(board)) startDrag(board, board->getTag(), kFromSlot, world);
        return;
    }
    vg::Node* node = bagNodeAt(world);
    if (node && RelicIcon::showing(node)) startDrag(node, node->getTag(), kFromBag, world);
}

void PanelRelicItemLayer::startDrag(vg::Node* from, int origin, const char* name, vg::Vec2 world) {
    vg::Sprite* icon = iconOf(from);
    if (!icon) return;
    // The copy shares the icon's frame and the original stays in place, so an abandoned drag has
    // nothing to put back.
    dragIcon_ = vg::Sprite::createWithSpriteFrame(icon->getSpriteFrame());
    // An index such as 2 can exist in both lists; the name set next tells which of them the tag
    // counts in.
    dragIcon_->setTag(origin);
    dragIcon_->setName(name);
    dragIcon_->setScale(nodeScale_);
    dragIcon_->setPosition(getBackground()->convertToNodeSpace(world));
    getBackground()->addChild(dragIcon_, 4);
    // The list stays put under a dragged item.
    if (getTable()) getTable()->setTouchEnabled(false);
}

// Also called when no drag is on, so it tests the icon first and then lets the list scroll again
// in either case.
void PanelRelicItemLayer::endDrag() {
    if (dragIcon_) dragIcon_->removeFromParent();
    dragIcon_ = nullptr;
    if (getTable()) getTable()->setTouchEnabled(true);
}

void PanelRelicItemLayer::onMoved(vg::Vec2 world) {
    if (!dragIcon_) return;
    const vg::Vec2 point = getBackground()->convertToNodeSpace(world);
    // Leaving the page drops the drag; the item never moved.
    if (!vg::Rect(vg::Vec2(), getPanelSize()).containsPoint(point)) {
        endDrag();
        return;
    }
    dragIcon_->setPosition(point);
}

void PanelRelicItemLayer::onTaps(const TapTracker::Taps&, vg::Vec2 world) {
    if (!dragIcon_) return;
    // Index and name must be read before endDrag, which removes the icon that carries them.
    const int origin = dragIcon_->getTag();
    const bool fromSlot = dragIcon_->getName() == kFromSlot;
    endDrag();
    drop(origin, fromSlot, world);
}

// Ends the drag without a drop, so the relic lists stay as they were.
void PanelRelicItemLayer::onReleased() { endDrag(); }

// Slots are asked first, then bag boards, then the free space of the bag; a point on none of them
// changes nothing. In swapRelicItem the first argument is the equipped index and the second the
// bag index, and minus one in either place makes the swap a one-way move.
void PanelRelicItemLayer::drop(int origin, bool fromSlot, vg::Vec2 world) {
    const int slot = slotAt(world);
    if (slot >= 0) {
        // Minus one for an empty slot, which then serves as the missing partner when a bag item is
        // equipped.
        const int target = getSlot(slot)->getTag();
        // From slot to slot: the own slot opens the info, another item changes places, and an
        // empty slot matches neither test and leaves the order alone.
        if (fromSlot) {
            if (target == origin) {
                showInfoPopup(origin, true);
            } else if (target >= 0) {
                swapEquipped(origin, target);
                equipmentChanged();
            }
            return;
        }
        // A bag item on a slot: the two change places, or it is equipped.
        relics().swapRelicItem(target, origin);
        equipmentChanged();
        return;
    }
    if (vg::Node* node = bagNodeAt(world)) {
        const int target = node->getTag();
        // A bag board dropped on another bag board does nothing; the bag's order cannot be changed
        // by dragging.
        if (!fromSlot) {
            if (target == origin) showInfoPopup(origin, false);
            return;
        }
        relics().swapRelicItem(origin, target);
        equipmentChanged();
        return;
    }
    // Both searches above have failed by now, so a point inside the table's view lies on no slot
    // and no live board.
    if (fromSlot && getTable() && getTable()->getViewRectInWorld().containsPoint(world)) {
        relics().swapRelicItem(origin, -1);
        equipmentChanged();
    }
}

void PanelRelicItemLayer::swapEquipped(int a, int b) {
    RelicItemHandle& handle = relics();
    const int count = handle.getEquipCount();
    if (a < 0 || b < 0 || a >= count || b >= count || a == b) return;
    // The model only moves items across the two lists: every equipped item
    // goes to the end of the bag, then they come back in the new order.
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
    std::swap(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
    // Taken before the items move: from here on the bag index bagStart + i belongs to the item
    // that was equipped at i.
    const int bagStart = handle.getUnEquipCount();
    // Index 0 each time, because the list closes up behind the item taken out.
    for (int i = 0; i < count; ++i) handle.swapRelicItem(0, -1);
    std::vector<int> waiting = order;
    std::sort(waiting.begin(), waiting.end());
    // waiting mirrors the items still at the bag's end, in their order there. With A, B, C
    // equipped, five in the bag, a = 0 and b = 2, order is 2, 1, 0: C is taken from 7, B from 6
    // and A from 5. Erasing the entry keeps the later offsets right as the bag shrinks.
    for (int wanted : order) {
        const auto at = std::find(waiting.begin(), waiting.end(), wanted);
        handle.swapRelicItem(-1, bagStart + static_cast<int>(at - waiting.begin()));
        waiting.erase(at);
    }
}

// The engine recomputes before the scene copies its values and redraws; in another order the
// panels would show the numbers from before the change.
void PanelRelicItemLayer::equipmentChanged() {
    GamePlay* play = scene();
    play->engine->changeEquipRelicItem(nullptr);
    play->UpdateGameInfosFromEngineData();
    play->UpdateLeftPanel(false);
    play->UpdateSkillButtons();
}

void PanelRelicItemLayer::showInfoPopup(int index, bool equipped) { openInfo(scene(), index, equipped, false); }

void PanelRelicItemLayer::openInfo(GamePlay* scene, int index, bool equipped, bool viewOnly) {
    if (!scene || !scene->touchListener || !scene->touchListener->isEnabled()) return;
    // The selection and the scene's kind and index must be set before the request is opened,
    // because PopupLayer reads them while it is being built.
    relics().setSelection(index, equipped);
    relics().setSelectFromPopup(viewOnly);
    scene->infoPopupKind = kInfoKind;
    scene->infoPopupIndex = index;
    scene->popups().open(PopupRequest::of(PopupKind::Info));
}

vg::Vec2 PanelRelicItemLayer::slotPoint(int i) const {
    const vg::Sprite* slot = getSlot(i);
    return slot ? getBackground()->convertToWorldSpace(slot->getPosition()) : vg::Vec2(0, 0);
}

vg::Vec2 PanelRelicItemLayer::bagPoint(int j) const {
    for (const vg::RefPtr<vg::Node>& node : bagNodes()) {
        if (node->getTag() != j || !node->getParent()) continue;
        vg::TableViewCell* cell = getTable()->cellAtIndex(static_cast<std::size_t>(j / kPerRow));
        // The board's position is relative to its cell, so the cell does the conversion and
        // scrolling is taken into account.
        if (node->getParent() == cell) return cell->convertToWorldSpace(node->getPosition());
    }
    return vg::Vec2(0, 0);
}

vg::Vec2 PanelRelicItemLayer::pagePoint(float x, float y) const {
    return getBackground()->convertToWorldSpace(vg::Vec2(x * getPanelSize().width, y * getPanelSize().height));
}
