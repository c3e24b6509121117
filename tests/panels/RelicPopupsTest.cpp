/*
 * Drives the relic popups through the running scene and checks them against the shared relic
 * store. A case loads a known number of equipped and bag relics, opens a popup by a purchase, a
 * tap, a popup request or the popup's own factory, and then compares what it lists with the
 * counts, points and slots behind it. The store and the sheet leases are shared by the whole
 * process, so each case sets its own starting state. Popups close across a frame, which is why
 * presses are followed by a driver step before the open state is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/base/SpecialCalc.h"
#include "panels/BuyRelicItemLayer.h"
#include "panels/PopUpHelpLayer.h"
#include "panels/RecoverEquipItemLayer.h"
#include "panels/RelicFixture.h"
#include "panels/RelicItemHelpLayer.h"
#include "panels/kit/SheetLease.h"
#include "platform/scene/SpriteFrameCache.h"

namespace {

class RelicPopupsTest : public RelicFixture {
protected:
    // The order matters: lease counts are static and would carry over from an earlier test, so
    // they are cleared before the scene starts and can lease sheets. The page is opened only once
    // scene and panel exist; a fatal failure here makes gtest skip the test body.
    void SetUp() override {
        RelicFixture::SetUp();
        SheetLease::resetAll();
        ASSERT_NE(start(), nullptr);
        ASSERT_NE(panel(), nullptr);
        openPage();
    }
    // Leases are dropped before the base fixture takes the scene down. A lease taken before a
    // reset gives nothing back afterwards, so popups destroyed later cannot lower the next test's
    // counts.
    void TearDown() override {
        SheetLease::resetAll();
        RelicFixture::TearDown();
    }
    // Null both when no such popup is open and when the open one has another type, so callers
    // assert on it first.
    BuyRelicItemLayer* obtained() const { return dynamic_cast<BuyRelicItemLayer*>(openOfKind(PopupKind::RelicItems)); }
    long long points() const { return SpecialCalc::toLongLong(relics().getSalvagePoints()); }
};

TEST_F(RelicPopupsTest, ABoughtPackOfThreeFillsTheFreeSlotsFirst) {
    loadRelics(2, 0);
    play_->createBuyRelicItemLayer();
    play_->buyRelicItem(false);
    play_->buyRelicItem(false);
    // The popup is looked up only after this last call, the one that passes true, and it then
    // lists the items of all three calls.
    play_->buyRelicItem(true);
    vg::RefPtr<BuyRelicItemLayer> popup = obtained();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->items().size(), 3u);
    // Two relics already hold slots 0 and 1, so of the three bought the first two take slots 2 and
    // 3, and the third goes to the bag as its index 0. The index is the place in that item's own
    // list, not in the popup.
    EXPECT_TRUE(popup->items()[0].equipped);
    EXPECT_EQ(popup->items()[0].index, 2);
    EXPECT_TRUE(popup->items()[1].equipped);
    EXPECT_EQ(popup->items()[1].index, 3);
    EXPECT_FALSE(popup->items()[2].equipped);
    EXPECT_EQ(popup->items()[2].index, 0);
    EXPECT_EQ(popup->itemNodes().size(), 3u);
    EXPECT_TRUE(shows(popup.get(), vg::formatText(text("BuyRelicItemLayer_cpp_1"), 3)));
    EXPECT_EQ(relics().getEquipCount(), 4);
    EXPECT_EQ(panel()->getSlot(3)->getTag(), 3);  // the page followed
    // A tap on an item: the info popup on it, view only.
    driver_.tap(popup->itemPoint(2));
    EXPECT_TRUE(play_->popups().isOpen(PopupKind::Info));
    // The tapped node is number 2 in the popup, but the selection must carry the bag index 0 with
    // the equipped flag false.
    EXPECT_EQ(relics().getSelectIndex(), 0);
    EXPECT_FALSE(relics().getSelectIsEquip());
    EXPECT_TRUE(relics().getSelectFromPopup());
    EXPECT_EQ(play_->infoPopupKind, PanelRelicItemLayer::kInfoKind);
}

TEST_F(RelicPopupsTest, ADropIsPickedUpOnceIntoTheRightList) {
    // Both sides of the limit of four slots: with 3 equipped the drop fills the last slot, with 4
    // it must go to the bag.
    for (int equipped : {3, 4}) {
        SCOPED_TRACE(equipped);
        loadRelics(equipped, 0);
        relics().addRelicItem(150, 150, false, false);
        relics().setIsDrop(true);
        play_->ShowDropRelicItem(true, false);
        driver_.tap(play_->relicDropMenu->getPosition());
        vg::RefPtr<BuyRelicItemLayer> popup = obtained();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->items().size(), 1u);
        EXPECT_EQ(popup->items()[0].equipped, equipped < 4);
        EXPECT_EQ(relics().getEquipCount() + relics().getUnEquipCount(), equipped + 1);
        EXPECT_EQ(relics().getDropRelicItem(), nullptr);
        EXPECT_FALSE(relics().getIsDrop());
        EXPECT_FALSE(play_->relicDropMenu->isVisible());
        // The next round looks popups up by kind, so none of this round may stay open.
        closeAll();
    }
}

TEST_F(RelicPopupsTest, ATaskRewardTakesNoPointsAnExchangeTakesExactly2500) {
    // All four slots are full, so both new items land in the bag and the unequipped count alone
    // tells how many were given.
    loadRelics(4, 0, "3000");
    play_->popups().open(PopupRequest::relicItems(PopupRequest::kRelicRewarded, true));
    EXPECT_EQ(points(), 3000);
    EXPECT_EQ(relics().getUnEquipCount(), 1);
    play_->popups().open(PopupRequest::relicItems(PopupRequest::kRelicExchanged, true));
    // 3000 - 2500 = 500; the reward before it left the 3000 untouched.
    EXPECT_EQ(points(), 500);
    EXPECT_EQ(relics().getUnEquipCount(), 2);
    // Two bag items still make one cell, so a cell of the table stands for a row of items, not for
    // one.
    EXPECT_EQ(panel()->getTable()->getNumberOfCells(), 1u);
}

TEST_F(RelicPopupsTest, SalvagingAllAsksOnceAndTakesExactlyTheListedItems) {
    loadRelics(4, 3, "0");
    // Summed before the question opens, because the item added later must not be part of the
    // expected points.
    long long listedValue = 0;
    for (const auto& held : relics().getUnEquipItems()) listedValue += held->getSalvagePoints();
    driver_.tap(pointOf(panel()->getButton(PanelRelicItemLayer::kSalvageTag)));
    vg::RefPtr<RecoverEquipItemLayer> question = dynamic_cast<RecoverEquipItemLayer*>(openOfKind(PopupKind::Confirm));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->salvagesAll());
    EXPECT_EQ(question->listed().size(), 3u);
    // An item that comes while the question is open is not salvaged with them.
    relics().addRelicItem(150, 150, false, true);
    ASSERT_EQ(relics().getUnEquipCount(), 4);
    // Index 3 is right behind the three listed items. The reference lets the test recognise the
    // same object after the salvage has moved it to index 0.
    vg::RefPtr<RelicItem> late = relics().getRelicItem(3, false);
    // Taken as a baseline, so that exactly one new alert is required whatever was queued before.
    const std::size_t alerts = play_->alertQueue.size();
    press(question.get(), ConfirmDialog::kConfirmTag);
    driver_.step();
    EXPECT_FALSE(question->isOpen());
    EXPECT_EQ(play_->popups().openPopups().size(), 0u);  // one question, nothing after it
    ASSERT_EQ(relics().getUnEquipCount(), 1);
    EXPECT_EQ(relics().getRelicItem(0, false), late);
    EXPECT_EQ(points(), listedValue);
    ASSERT_EQ(play_->alertQueue.size(), alerts + 1);
    EXPECT_EQ(play_->alertQueue.back(), vg::formatText(text("PopupLayer_cpp_28"), question->pointsText()));
    EXPECT_EQ(panel()->getTable()->getNumberOfCells(), 1u);
}

TEST_F(RelicPopupsTest, SalvagingTheShownItemClosesTheInfoPopupToo) {
    for (bool equipped : {true, false}) {
        SCOPED_TRACE(equipped);
        loadRelics(2, 2, "0");
        // Both lists hold two relics, so index 1 is valid in either, and only the list picked by
        // the flag may shrink to one.
        vg::RefPtr<RelicItem> item = relics().getRelicItem(1, equipped);
        const long long value = item->getSalvagePoints();
        panel()->showInfoPopup(1, equipped);
        vg::RefPtr<PopupFrame> info = openOfKind(PopupKind::Info);
        ASSERT_NE(info, nullptr);
        vg::RefPtr<RecoverEquipItemLayer> question = RecoverEquipItemLayer::create(play_, info.get());
        ASSERT_NE(question, nullptr);
        EXPECT_FALSE(question->salvagesAll());
        EXPECT_EQ(question->pointsText(), std::to_string(value));
        press(question.get(), ConfirmDialog::kConfirmTag);
        driver_.step();
        EXPECT_FALSE(question->isOpen());
        EXPECT_FALSE(info->isOpen());
        EXPECT_EQ(points(), value);
        EXPECT_EQ(relics().getEquipCount(), equipped ? 1 : 2);
        EXPECT_EQ(relics().getUnEquipCount(), equipped ? 2 : 1);
        // With the equipped relic gone only slot 0 is filled, and slot 1 shows -1 for empty. When
        // the bag item went, slot 1 keeps its tag 1.
        EXPECT_EQ(panel()->getSlot(1)->getTag(), equipped ? -1 : 1);
        closeAll();
    }
    // Nothing selected: nothing to ask.
    relics().clearSelection();
    // Index 9 is outside the loaded lists, so no relic gets selected and the factory returns null
    // instead of a dialog.
    panel()->showInfoPopup(9, true);
    EXPECT_EQ(RecoverEquipItemLayer::create(play_, openOfKind(PopupKind::Info)), nullptr);
}

TEST_F(RelicPopupsTest, ASheetSharedByTwoHelpPagesStaysUntilTheLastCloses) {
    vg::RefPtr<PopUpHelpLayer> ancientsHelp = PopUpHelpLayer::open(play_, HelpPage::ancients());
    vg::RefPtr<RelicItemHelpLayer> relicHelp = RelicItemHelpLayer::open(play_);
    ASSERT_TRUE(relicHelp && ancientsHelp);
    // Both pages lease the common sheet, and the relic page leases a second one of its own.
    // Closing it must take the counts from 2 and 1 to 1 and 0.
    EXPECT_EQ(SheetLease::count("help.plist"), 2);
    EXPECT_EQ(SheetLease::count("relic_help.plist"), 1);
    press(relicHelp.get(), RelicItemHelpLayer::kCloseTag);
    driver_.step();
    EXPECT_FALSE(relicHelp->isOpen());
    EXPECT_EQ(SheetLease::count("help.plist"), 1);
    EXPECT_EQ(SheetLease::count("relic_help.plist"), 0);
    vg::SpriteFrameCache& frames = vg::SpriteFrameCache::getInstance();
    // The cache is asked as well as the counter, since a right count would not prove that the
    // frames were kept or freed.
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("help.plist"));
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("relic_help.plist"));
    press(ancientsHelp.get(), PopUpHelpLayer::kCloseTag);
    driver_.step();
    EXPECT_EQ(SheetLease::count("help.plist"), 0);
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("help.plist"));
}

}  // namespace
