/*
 * Checks the relic page from the outside: touches go in through the driver, and the item lists,
 * the panel's nodes, the popups and the log are compared afterwards. Each test loads its own items
 * first, because the points to touch are taken from the nodes the panel has built for them. The
 * drop table covers where an item may be dragged; the other tests cover recomputed values, blocked
 * touches, row layout, bad records and the buttons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/ExchangeEquipLayer.h"
#include "panels/RecoverEquipItemLayer.h"
#include "panels/RelicFixture.h"
#include "panels/RelicItemHelpLayer.h"
#include "panels/kit/RelicIcon.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TableView.h"

namespace {

class RelicPanelTest : public RelicFixture {
protected:
    void SetUp() override {
        RelicFixture::SetUp();
        // The left panel is reached through the started scene, and openPage taps a tab on it, so a
        // failure here ends the set-up and the test body does not run.
        ASSERT_NE(start(), nullptr);
        ASSERT_NE(panel(), nullptr);
        openPage();
    }
    // The bag's free room right of the last item of its second row.
    vg::Vec2 bagSpace() const {
        // One column's width, taken from two neighbours in the first row. With five items, index 4
        // opens the second row, and two columns further is where index 6 would be, which is empty.
        const vg::Vec2 step = panel()->bagPoint(1) - panel()->bagPoint(0);
        return panel()->bagPoint(4) + step * 2.0f;
    }
};

// Where a drag starts or ends.
enum class Spot { Slot0, Slot1, Slot2, Slot3, Bag1, Bag3, BagSpace, Board, OffPage };

// One drag and the state expected after it. The lists hold levels in order, so a swap that puts an
// item in the wrong place fails too.
struct DropCase {
    const char* name;
    Spot from, to;
    std::vector<int> equipped, bagged;
    // The info popup opened on (index, equipped); -1: none.
    int infoIndex = -1;
    bool infoEquipped = false;
};

// A swap trades places: slot 0 on bag item 1 leaves 21 first among the equipped and 10 second in
// the bag. Unequipping closes the gap and appends to the bag, while equipping onto the empty slot
// appends to the equipped list. Any other drop leaves both lists as they were.
TEST_F(RelicPanelTest, EveryDropEndsWithEachItemInOnePlace) {
    const std::vector<int> kEquipped = {10, 11, 12};
    const std::vector<int> kBag = {20, 21, 22, 23, 24};
    const DropCase cases[] = {
        {"slot on itself is a tap", Spot::Slot0, Spot::Slot0, kEquipped, kBag, 0, true},
        {"slot on a filled slot swaps", Spot::Slot0, Spot::Slot2, {12, 11, 10}, kBag},
        {"slot on the empty slot stays", Spot::Slot0, Spot::Slot3, kEquipped, kBag},
        {"slot on a bag item swaps", Spot::Slot0, Spot::Bag1, {21, 11, 12}, {20, 10, 22, 23, 24}},
        {"slot on the bag's room unequips", Spot::Slot0, Spot::BagSpace, {11, 12}, {20, 21, 22, 23, 24, 10}},
        {"slot on the board stays", Spot::Slot0, Spot::Board, kEquipped, kBag},
        {"slot dragged off the page stays", Spot::Slot0, Spot::OffPage, kEquipped, kBag},
        {"bag item on a filled slot swaps", Spot::Bag1, Spot::Slot1, {10, 21, 12}, {20, 11, 22, 23, 24}},
        {"bag item on the empty slot equips", Spot::Bag1, Spot::Slot3, {10, 11, 12, 21}, {20, 22, 23, 24}},
        {"bag item on itself is a tap", Spot::Bag1, Spot::Bag1, kEquipped, kBag, 1, false},
        {"bag item on another stays", Spot::Bag1, Spot::Bag3, kEquipped, kBag},
        {"bag item on the bag's room stays", Spot::Bag1, Spot::BagSpace, kEquipped, kBag},
        {"bag item on the board stays", Spot::Bag1, Spot::Board, kEquipped, kBag},
        {"bag item dragged off the page stays", Spot::Bag1, Spot::OffPage, kEquipped, kBag},
        {"the empty slot starts no drag", Spot::Slot3, Spot::Slot0, kEquipped, kBag},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew for each case, since the previous one may have moved items. Three equipped
        // items leave slot 3 empty, and five in the bag give a second row with room.
        loadRelics(3, 5);
        // Points are looked up when asked for, after loading, because they depend on the nodes now
        // on the page.
        auto point = [this](Spot spot) {
            switch (spot) {
                case Spot::Slot0: return panel()->slotPoint(0);
                case Spot::Slot1: return panel()->slotPoint(1);
                case Spot::Slot2: return panel()->slotPoint(2);
                case Spot::Slot3: return panel()->slotPoint(3);
                case Spot::Bag1: return panel()->bagPoint(1);
                case Spot::Bag3: return panel()->bagPoint(3);
                case Spot::BagSpace: return bagSpace();
                case Spot::Board: return panel()->pagePoint(0.3f, 0.8f);
                case Spot::OffPage: return panel()->pagePoint(1.5f, 0.5f);
            }
            return vg::Vec2();
        };
        const vg::Vec2 from = point(c.from);
        driver_.touchBegan(0, from);
        driver_.step();
        const bool draggable = c.from != Spot::Slot3;
        // Asserted, not just expected, as the lines below read the icon through this pointer.
        ASSERT_EQ(panel()->getDragIcon() != nullptr, draggable);
        if (draggable) {
            EXPECT_EQ(panel()->getDragIcon()->getName(),
                      c.from == Spot::Bag1 ? PanelRelicItemLayer::kFromBag : PanelRelicItemLayer::kFromSlot);
            // The name tells which list the item came from and the tag its index there; both are
            // needed, as index 1 exists in either list.
            EXPECT_EQ(panel()->getDragIcon()->getTag(), c.from == Spot::Bag1 ? 1 : 0);
        }
        const vg::Vec2 to = point(c.to);
        driver_.touchMoved(0, from + (to - from) * 0.5f);
        driver_.step();
        driver_.touchMoved(0, to);
        driver_.step();
        // Off the page the drag is over; the finger comes back to a slot.
        const vg::Vec2 end = c.to == Spot::OffPage ? panel()->slotPoint(1) : to;
        if (c.to == Spot::OffPage) {
            EXPECT_EQ(panel()->getDragIcon(), nullptr);
            driver_.touchMoved(0, end);
            driver_.step();
        }
        driver_.touchEnded(0, end);
        driver_.step();
        EXPECT_EQ(panel()->getDragIcon(), nullptr);
        EXPECT_EQ(levels(true), c.equipped);
        EXPECT_EQ(levels(false), c.bagged);
        // Checked in every case: a real drag must not open the info popup, only a touch that ends
        // where it began.
        EXPECT_EQ(play_->popups().isOpen(PopupKind::Info), c.infoIndex >= 0);
        if (c.infoIndex >= 0) {
            EXPECT_EQ(play_->infoPopupKind, PanelRelicItemLayer::kInfoKind);
            EXPECT_EQ(relics().getSelectIndex(), c.infoIndex);
            EXPECT_EQ(relics().getSelectIsEquip(), c.infoEquipped);
            EXPECT_FALSE(relics().getSelectFromPopup());
        }
        // The slots and the bag show the lists as they are now.
        for (int i = 0; i < PanelRelicItemLayer::kSlotCount; ++i)
            EXPECT_EQ(panel()->getSlot(i)->getTag(), i < static_cast<int>(c.equipped.size()) ? i : -1);
        // Rounds up to whole rows of four: four items take one row, five or six take two.
        EXPECT_EQ(panel()->getTable()->getNumberOfCells(), (c.bagged.size() + 3) / 4);
        // The tap cases leave the info popup open, which would spoil the next case.
        closeAll();
    }
}

TEST_F(RelicPanelTest, EquippingAndUnequippingRecomputeWhatTheItemsGive) {
    // A bag item of 10 levels of "Patience" (property 3: +5 s on the boss timer).
    loadSave({item(10, true),
              "{\"itemtype\":1,\"level\":10,\"rarities\":1,\"isequip\":false,"
              "\"property\":[{\"propertyid\":3,\"level\":10}]}"},
             "0");
    // The baseline is taken with the other item already equipped, so the difference comes from the
    // dragged one alone.
    const double before = play_->engine->bossKillTime;
    drag(panel()->bagPoint(0), panel()->slotPoint(1));
    // Both items are of level 10, so this shows that two are equipped but not which is which.
    ASSERT_EQ(levels(true), (std::vector<int>{10, 10}));
    EXPECT_GT(play_->engine->bossKillTime, before);
    // The bag is empty: its middle is free room.
    drag(panel()->slotPoint(1), panel()->pagePoint(0.5f, 0.4f));
    EXPECT_EQ(relics().getEquipCount(), 1);
    // Exact equality: taking the item off must restore the old value, not leave part of the bonus
    // behind.
    EXPECT_EQ(play_->engine->bossKillTime, before);
}

TEST_F(RelicPanelTest, NoDragWhileTheGateIsShutOrAnotherPageShows) {
    loadRelics(2, 2);
    {
        // The hold lasts to the end of this block, so the second half tests the other page without
        // it.
        ModalGate::Hold gate = play_->closeTouchGate();
        drag(panel()->slotPoint(0), bagSpace());
    }
    EXPECT_EQ(levels(true), (std::vector<int>{10, 11}));
    driver_.tap(left()->getTab(0));
    // The same drag again, now with the first tab's page showing; the relic lists must not react
    // to it.
    drag(panel()->slotPoint(0), bagSpace());
    EXPECT_EQ(levels(true), (std::vector<int>{10, 11}));
}

TEST_F(RelicPanelTest, TheBagShowsEveryUnequippedItemFourARow) {
    struct RowsCase {
        int bagged, rows, lastRow;
    };
    // Covers the edges of the row count: no items, one full row, one item over, and two full rows.
    for (const RowsCase& c : {RowsCase{0, 0, 0}, RowsCase{4, 1, 4}, RowsCase{5, 2, 1}, RowsCase{8, 2, 4}}) {
        SCOPED_TRACE(c.bagged);
        loadRelics(4, c.bagged);
        vg::TableView* table = panel()->getTable();
        // Asserted because the last cell is fetched by this count below.
        ASSERT_EQ(table->getNumberOfCells(), static_cast<std::size_t>(c.rows));
        if (c.rows > 0) {
            vg::TableViewCell* last = table->cellAtIndex(static_cast<std::size_t>(c.rows - 1));
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->getChildrenCount(), static_cast<std::size_t>(c.lastRow));
        }
        // Two rows show at once: every item has its node, tagged with its index.
        for (int j = 0; j < c.bagged; ++j) EXPECT_NE(panel()->bagPoint(j), vg::Vec2(0, 0)) << j;
        // The index just past the end has no node, and bagPoint answers the zero point for it.
        EXPECT_EQ(panel()->bagPoint(c.bagged), vg::Vec2(0, 0));
    }
    // An equipped item past the four slots is shown in the bag.
    loadRelics(4, 1);
    // With -1 in place of a slot, bag item 0 is added without giving anything back, which takes
    // the count to five.
    relics().swapRelicItem(-1, 0);
    ASSERT_EQ(relics().getEquipCount(), 5);
    // The refresh changes the lists themselves: the fifth item, level 20, goes back to the
    // unequipped ones, as the two checks below read the singleton.
    panel()->updateRelicItemLayer();
    EXPECT_EQ(levels(true), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(levels(false), (std::vector<int>{20}));
}

TEST_F(RelicPanelTest, BadRecordsInASaveShowNothingAndLogOnce) {
    // Type 9 equipped and rarity 0 in the bag, among good items.
    loadSave({item(10, true), item(11, true, 9), item(20, false), item(21, false, 1, 0)}, "0");
    // The bad record is kept in the list; it is only its icon that is missing.
    EXPECT_EQ(levels(true), (std::vector<int>{10, 11}));
    EXPECT_TRUE(RelicIcon::showing(panel()->getSlot(0)));
    EXPECT_FALSE(RelicIcon::showing(panel()->getSlot(1)));
    EXPECT_EQ(panel()->getSlot(1)->getTag(), 1);  // it still holds its slot
    // Together with the refresh in loadSave the page is drawn three times, yet each of the two bad
    // records may be logged only once.
    panel()->updateRelicItemLayer();
    panel()->updateRelicItemLayer();
    int logged = 0;
    // The comparison adds 1 for a matching line and 0 for any other.
    for (const std::string& line : logLines) logged += line.find("cannot be shown") != std::string::npos;
    EXPECT_EQ(logged, 2);
    EXPECT_EQ(panel()->reports().count(), 2u);
    // Nothing of it can be dragged; a good item still swaps onto its slot.
    drag(panel()->slotPoint(1), bagSpace());
    EXPECT_EQ(levels(true), (std::vector<int>{10, 11}));
    // That touch scrolled the list instead; it springs back.
    drag(panel()->bagPoint(1), panel()->slotPoint(0));
    // Gives the list time to settle, since the next drag takes its start from where the bag's node
    // is.
    advance(1);
    EXPECT_EQ(levels(true), (std::vector<int>{10, 11}));
    // A slot with an undrawable item still counts as filled, so 20 takes its place and 11 goes to
    // the bag's first position instead of being lost.
    drag(panel()->bagPoint(0), panel()->slotPoint(1));
    EXPECT_EQ(levels(true), (std::vector<int>{10, 20}));
    EXPECT_EQ(levels(false), (std::vector<int>{11, 21}));
}

TEST_F(RelicPanelTest, TheButtonsSalvageExchangeAndHelp) {
    auto* salvage = panel()->getButton(PanelRelicItemLayer::kSalvageTag);
    auto* exchange = panel()->getButton(PanelRelicItemLayer::kExchangeTag);
    auto* help = panel()->getButton(PanelRelicItemLayer::kHelpTag);
    ASSERT_TRUE(salvage && exchange && help);
    // An empty bag: nothing to salvage.
    loadRelics(1, 0, "2499");
    driver_.tap(pointOf(salvage));
    EXPECT_TRUE(play_->popups().openPopups().empty());
    // 2499 points: the alert, no question.
    const std::size_t alerts = play_->alertQueue.size();
    driver_.tap(pointOf(exchange));
    EXPECT_TRUE(play_->popups().openPopups().empty());
    ASSERT_EQ(play_->alertQueue.size(), alerts + 1);
    EXPECT_EQ(play_->alertQueue.back(), vg::formatText(text("ExchangeEquipLayer_cpp_2"), 2500));
    // Exactly 2500: the question, and its confirm brings one item for them.
    loadRelics(1, 0, "2500");
    driver_.tap(pointOf(exchange));
    // The reference keeps the popup alive after it closes, so isOpen() can still be asked below.
    vg::RefPtr<PopupFrame> question = openOfKind(PopupKind::Confirm);
    ASSERT_NE(dynamic_cast<ExchangeEquipLayer*>(question.get()), nullptr);
    press(question.get(), ConfirmDialog::kConfirmTag);
    driver_.step();
    EXPECT_FALSE(question->isOpen());
    // The whole price is taken: 2500 less 2500 leaves 0, and the label must show it too.
    EXPECT_EQ(SpecialCalc::toLongLong(relics().getSalvagePoints()), 0);
    EXPECT_EQ(panel()->getPointsLabel()->getString(), vg::formatText(text("PanelRelicItemLayer_cpp_4"), "0"));
    // One item was equipped and slots were free, so the new one is equipped at once and not put in
    // the bag.
    EXPECT_EQ(relics().getEquipCount(), 2);
    EXPECT_TRUE(play_->popups().isOpen(PopupKind::RelicItems));
    // The popup with the new item must be gone before the help button is tapped.
    closeAll();
    driver_.tap(pointOf(help));
    vg::RefPtr<PopupFrame> page = openOfKind(PopupKind::Help);
    ASSERT_NE(dynamic_cast<RelicItemHelpLayer*>(page.get()), nullptr);
    // With sound off the buttons still click.
    play_->soundOff = true;
    // Earlier taps may have left effects here; cleared, the list shows just what this press plays.
    services_->effects.clear();
    press(page.get(), RelicItemHelpLayer::kCloseTag);
    EXPECT_EQ(services_->effects, std::vector<int>{1});
}

}  // namespace
