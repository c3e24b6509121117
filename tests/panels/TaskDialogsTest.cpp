// The task dialogs with the real model: the offer of tasks, the running
// task, dismissing a mercenary and hiring one through the diamond trade of
// item 94, answered through the real reply handler.
#include <gtest/gtest.h>

#include <string>

#include "model/Engine.h"
#include "model/StoreItemHandle.h"
#include "model/base/SpecialCalc.h"
#include "panels/CheckTaskMsg.h"
#include "panels/TaskFixture.h"
#include "panels/kit/ConfirmDialog.h"
#include "panels/showTaskBox.h"
#include "platform/base/Array.h"
#include "platform/menu/MenuItemImage.h"

namespace {

using namespace tradingfixture;
using recordAccess::holds;
using recordAccess::textOf;

// The helpers go through the page's own buttons and read results from the task model and the
// recorded server requests, so a case covers the whole way from the tap to the stored state.
class TaskDialogsTest : public TaskFixture {
protected:
    // The same button opens the offer on an idle row and the running dialog on a busy one. The
    // caller names the kind it expects and gets null if another one, or none, came up.
    PopupFrame* tapAction(std::size_t index, PopupKind opens) {
        driver_.tap(row(index)->getActionButton());
        return openOfKind(opens);
    }
    // Reads the offer from the shared task model and not from the dialog, so it also works after
    // the dialog has closed.
    std::vector<std::string> offerIds() const {
        std::vector<std::string> ids;
        vg::Array* offers = taskLogic::getInstance()->getMsgData();
        for (const auto& offer : offers->items())
            ids.push_back(textOf(dynamic_cast<vg::Dictionary*>(offer.get()), "id"));
        return ids;
    }
    // A failed assertion in here only leaves this helper; the calling test goes on, and its later
    // checks then fail as well.
    void pressHire() {
        driver_.tap(page()->getHireButton());
        PopupFrame* box = openOfKind(PopupKind::TaskHire);
        ASSERT_NE(box, nullptr);
        press(box, ConfirmDialog::kConfirmTag);
    }
    // Requests and arguments are recorded side by side under the same index. Only diamond trades
    // whose fifth argument is item 94 count, so other requests cannot disturb the numbers.
    std::size_t hireTrades() const {
        std::size_t count = 0;
        for (std::size_t i = 0; i < server_->requests.size(); ++i)
            if (server_->requests[i] == "saveBuyDiamondToServer" && server_->arguments[i][4] == "94") ++count;
        return count;
    }
};

TEST_F(TaskDialogsTest, TheOfferStaysUntilOneIsAcceptedAndAcceptingStartsTheTask) {
    // The arguments are the diamond balance, the zones reached and the number of mercenaries. One
    // zone past the unlock limit opens the page.
    openPage(0, TaskLayer::kUnlockZones + 1, 2);
    // The scripted values pick tasks by position, and ids start at 1: 0, 1, 2, 3 give the ids 1,
    // 2, 3, 4.
    scriptRandom({0, 1, 2, 3});
    PopupFrame* offer = tapAction(0, PopupKind::TaskOffer);
    ASSERT_NE(offer, nullptr);
    const std::vector<std::string> first = offerIds();
    ASSERT_EQ(first, (std::vector<std::string>{"1", "2", "3", "4"}));
    press(offer, showTaskBox::kCloseTag);
    EXPECT_EQ(openOfKind(PopupKind::TaskOffer), nullptr);
    // Opened from the other row on purpose: one offer is shared by all mercenaries, and closing it
    // does not draw a new one.
    offer = tapAction(1, PopupKind::TaskOffer);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offerIds(), first);

    // Accept the first offer on the second mercenary.
    const int taskId = std::stoi(first[0]);
    // Set before the press, because accepting draws the next offer at once; 4 to 7 become the ids
    // 5 to 8.
    scriptRandom({4, 5, 6, 7});
    // The accept buttons carry the task id as their tag, so pressing the id accepts that task.
    press(offer, taskId);
    EXPECT_EQ(openOfKind(PopupKind::TaskOffer), nullptr);
    EXPECT_EQ(row(1)->state(), TaskPrefabUI::kRunning);
    EXPECT_EQ(textOf(row(1)->record(), "taskId"), first[0]);
    EXPECT_EQ(row(0)->state(), TaskPrefabUI::kIdle);
    // Every mercenary is offered the new set.
    EXPECT_EQ(offerIds(), (std::vector<std::string>{"5", "6", "7", "8"}));
}

TEST_F(TaskDialogsTest, AGoldOfferAdvertisesTheWholeMultiplierAndTheTaskStoresItsIntegerPart) {
    openPage(0, TaskLayer::kUnlockZones + 1, 1);
    vg::Dictionary* offer = vg::Dictionary::create();
    recordAccess::setText(offer, "effect", "addCoin");
    recordAccess::setText(offer, "effectDescription", "%d%%: %s");
    recordAccess::setNumber(offer, "multiplier", 2.5);
    recordAccess::setNumber(offer, "odds", 0.9);
    // The expected gold starts from the same engine call with the same number of seconds, so the
    // test does not depend on the engine's current income.
    const clickerNum fourHours = play_->engine->getInAppGold(TaskPrefabUI::kGoldSeconds);
    // The odds 0.9 fill the %d as 90, the %% prints one percent sign, and the gold is multiplied
    // by the full 2.5, not by 2.
    EXPECT_EQ(showTaskBox::offerText(offer, play_),
              "90%: " + SpecialCalc::toAbbrevStdString(SpecialCalc::multTwoNum(fourHours, 2.5)));
    // Task 2 of the data is a gold task of multiplier 2.
    row(0)->acceptTask(2);
    const clickerNum stored = SpecialCalc::toClickerNum(textOf(row(0)->record(), "rewardGold"));
    // Compared as numbers, where 0 means equal, so differences in how the stored text is written
    // do not matter.
    EXPECT_EQ(SpecialCalc::compareTwoNum(stored, SpecialCalc::multTwoNum(fourHours, 2.0)), 0);
    PopupFrame* running = tapAction(0, PopupKind::TaskRunning);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(dynamic_cast<CheckTaskMsg*>(running)->getBody()->getString(), row(0)->getTaskDesc());
    // The description is built from the stored reward, so the dialog shows the sum that was fixed
    // when the task was accepted.
    EXPECT_NE(row(0)->getTaskDesc().find(SpecialCalc::toAbbrevStdString(stored)), std::string::npos);
    press(running, CheckTaskMsg::kCloseTag);
    EXPECT_EQ(openOfKind(PopupKind::TaskRunning), nullptr);
    EXPECT_EQ(row(0)->state(), TaskPrefabUI::kRunning);
}

TEST_F(TaskDialogsTest, DismissingARunningMercenaryRemovesItsRowAndStopsItsCountdown) {
    openPage(0, TaskLayer::kUnlockZones + 1, 2);
    row(1)->acceptTask(1);
    // Confirming takes the row off the page. The references keep row and record alive, so both can
    // still be examined after that.
    vg::RefPtr<TaskPrefabUI> running(row(1));
    vg::RefPtr<vg::Dictionary> record(running->record());

    // Cancel keeps everything.
    driver_.tap(running->getDismissButton());
    PopupFrame* box = openOfKind(PopupKind::TaskDismiss);
    ASSERT_NE(box, nullptr);
    press(box, ConfirmDialog::kCancelTag);
    EXPECT_EQ(openOfKind(PopupKind::TaskDismiss), nullptr);
    EXPECT_EQ(page()->rows().size(), 2u);

    driver_.tap(running->getDismissButton());
    box = openOfKind(PopupKind::TaskDismiss);
    ASSERT_NE(box, nullptr);
    // The counter may start above zero, so only its growth by one is checked.
    const int dismissed = taskLogic::getInstance()->getDeleteNum();
    press(box, ConfirmDialog::kConfirmTag);
    EXPECT_EQ(openOfKind(PopupKind::TaskDismiss), nullptr);
    EXPECT_EQ(page()->rows().size(), 1u);
    EXPECT_EQ(taskLogic::getInstance()->getMercenaryCount(), 1);
    EXPECT_EQ(taskLogic::getInstance()->getDeleteNum(), dismissed + 1);
    EXPECT_EQ(running->getParent(), nullptr);
    // The row must be unscheduled as well as detached: the test's reference keeps it alive, and a
    // running countdown would go on changing the record.
    EXPECT_FALSE(running->isScheduled(TaskPrefabUI::kCountdownKey));
    const std::string left = textOf(record.get(), "time");
    // Gives up the test's hold on the row while the record stays held. Three more seconds must
    // then leave the record's time as it was.
    running.reset();
    advance(3);
    EXPECT_EQ(textOf(record.get(), "time"), left);
}

class TaskHireEndTest : public TaskDialogsTest, public ::testing::WithParamInterface<End> {};

// Runs the same hire through every kind of answer. While the trade waits, the page and the
// services are marked busy; each end must clear both marks, but only the confirmed one may add a
// row and take the price.
TEST_P(TaskHireEndTest, OnlyAConfirmedHireAddsAMercenaryAndEveryEndFreesTheButton) {
    const int price = static_cast<int>(StoreItemHandle::getInstance()->getStoreCurPrice(TaskLayer::kHireItem));
    // With a price of 0 the balance would be the same after a confirmed and a failed trade, and
    // the checks below would prove nothing.
    ASSERT_GT(price, 0);
    // The balance is exactly the price: enough for one hire and, once that is paid, for no second.
    openPage(price, TaskLayer::kUnlockZones + 1, 1);
    pressHire();
    EXPECT_EQ(hireTrades(), 1u);
    EXPECT_TRUE(page()->isHiring());
    EXPECT_TRUE(services_->busy);
    // A second box while the trade waits sends nothing more.
    pressHire();
    EXPECT_EQ(hireTrades(), 1u);
    // Nothing is added before the server's answer.
    EXPECT_EQ(page()->rows().size(), 1u);
    const bool confirmed = GetParam() == End::Confirmed;
    // The last argument is the balance after the trade: 0 once the price is paid, the full price
    // when nothing was bought.
    endTrade(GetParam(), TaskLayer::kHireItem, confirmed ? 0 : price);
    const std::size_t rows = confirmed ? 2u : 1u;
    EXPECT_EQ(page()->rows().size(), rows);
    EXPECT_EQ(taskLogic::getInstance()->getMercenaryCount(), static_cast<int>(rows));
    EXPECT_FALSE(page()->isHiring());
    EXPECT_FALSE(services_->busy);
    EXPECT_EQ(play_->engine->getTotalDiamond(), confirmed ? 0 : price);
    // The button works again: a new trade, or the shop for the balance left.
    const std::size_t sent = hireTrades();
    pressHire();
    // After a confirmed hire the balance is 0, so the press sends no trade and opens the shop.
    // After any other end the price is still there and one more trade goes out.
    EXPECT_EQ(hireTrades(), sent + (confirmed ? 0u : 1u));
    EXPECT_EQ(popupOf(play_, "StoreDiamond") != nullptr, confirmed);
}

INSTANTIATE_TEST_SUITE_P(Ends, TaskHireEndTest,
                         ::testing::Values(End::Confirmed, End::Refused, End::HttpError, End::NoAnswer,
                                           End::BadSignature, End::NotYet));

TEST_F(TaskDialogsTest, TheHirePriceComesFromTheStoreTableAndShortBalancesOpenTheShop) {
    StoreItemHandle* store = StoreItemHandle::getInstance();
    // Read before the loop, since addStoreItem writes the item anew and each case must start from
    // the same list price.
    const float list = store->getStoreItemPrice(TaskLayer::kHireItem);
    struct Case {
        int discount;
        int balanceBelowPrice;  // 0: exactly the price, 1: one short
        bool trades;
    } cases[] = {{100, 0, true}, {100, 1, false}, {50, 0, true}, {50, 1, false}};
    for (const Case& c : cases) {
        // Gives each case its own number in the failure message: discount 50 and one diamond short
        // is 501.
        SCOPED_TRACE(c.discount * 10 + c.balanceBelowPrice);
        store->addStoreItem(TaskLayer::kHireItem, c.discount, list);
        // The price is read back from the store after the change, so dialog text and balance
        // follow the discount instead of a number written here.
        const int price = static_cast<int>(store->getStoreCurPrice(TaskLayer::kHireItem));
        // Exactly the price must be enough, and one diamond less must not be.
        openPage(price - c.balanceBelowPrice, TaskLayer::kUnlockZones + 1, 0);
        driver_.tap(page()->getHireButton());
        auto* box = dynamic_cast<ConfirmDialog*>(openOfKind(PopupKind::TaskHire));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getMessage()->getString(), vg::formatText(text("ShowHireBox_cpp_1"), price));
        press(box, ConfirmDialog::kConfirmTag);
        EXPECT_EQ(hireTrades(), c.trades ? 1u : 0u);
        EXPECT_EQ(popupOf(play_, "StoreDiamond") != nullptr, !c.trades);
        // A new fixture for each case clears the recorded requests, so the next one again counts
        // from zero. The SetUp after it also leaves something for gtest's own TearDown to take
        // down.
        TearDown();
        SetUp();
        // Puts the table back, as the discount would otherwise stay in the shared store for later
        // tests.
        store->InitAllStoreItem();
    }
}

TEST_F(TaskDialogsTest, AFullBandHiresNobodyAndCancelSendsNothing) {
    // Starts at the limit with diamonds at hand, so it is the full band that refuses the hire. The
    // dialog still opens, and the limit is answered by an alert after confirming.
    openPage(1000, TaskLayer::kUnlockZones + 1, TaskLayer::kMaxMercenaries);
    pressHire();
    EXPECT_EQ(hireTrades(), 0u);
    EXPECT_TRUE(alerted(vg::formatText(text("ShowHireBox_cpp_2"), TaskLayer::kMaxMercenaries)));
    driver_.tap(page()->getHireButton());
    PopupFrame* box = openOfKind(PopupKind::TaskHire);
    ASSERT_NE(box, nullptr);
    press(box, ConfirmDialog::kCancelTag);
    EXPECT_EQ(openOfKind(PopupKind::TaskHire), nullptr);
    EXPECT_EQ(hireTrades(), 0u);
}

TEST_F(TaskDialogsTest, TheDialogsSwallowTouchesAndTheirCloseButtonsClose) {
    openPage(0, TaskLayer::kUnlockZones + 1, 1);
    row(0)->acceptTask(1);
    // Each dialog is opened through its real button. The lambdas look the row up when they run, so
    // no row pointer is kept between the rounds.
    const std::pair<PopupKind, std::function<void()>> opens[] = {
        {PopupKind::TaskRunning, [this] { driver_.tap(row(0)->getActionButton()); }},
        {PopupKind::TaskDismiss, [this] { driver_.tap(row(0)->getDismissButton()); }},
        {PopupKind::TaskHire, [this] { driver_.tap(page()->getHireButton()); }},
    };
    for (const auto& [kind, open] : opens) {
        SCOPED_TRACE(popupKindName(kind));
        open();
        PopupFrame* box = openOfKind(kind);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getParent(), play_);
        // A tap on the row under the dialog reaches nothing.
        driver_.tap(row(0)->getDismissButton());
        // If the tap had reached the dismiss button under the dialog, a second popup would be open
        // here.
        EXPECT_EQ(PopupFrame::openOn(play_).size(), 1u);
        // Tag 0 closes all three kinds, and the empty list afterwards lets the next round start
        // without a popup.
        press(box, 0);
        EXPECT_TRUE(PopupFrame::openOn(play_).empty());
    }
}

}  // namespace
