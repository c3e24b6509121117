// The tasks page and its rows with the real model, data and art: the tab
// and the lock, the list's geometry, the countdown, the speed-up, the
// success roll and the rewards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/Engine.h"
#include "model/RelicItemHandle.h"
#include "model/base/SpecialCalc.h"
#include "panels/TaskFixture.h"
#include "platform/base/Array.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/ProgressBar.h"
#include "platform/widgets/ScrollView.h"

namespace {

using recordAccess::holds;
using recordAccess::setText;
using recordAccess::textOf;

// Holds the helpers that put known tasks, effects and rarities into the real model, and that make
// rows and tap them. With the time, odds and amount fixed by the test, the expected text or
// payment can be worked out from the numbers in the test itself.
class TaskLayerTest : public TaskFixture {
protected:
    // The data's task tables plus a speed-up effect ("6"), a rarity of
    // multiplier 0.2 ("5") and tasks of our own from id 13 on.
    static void addTestTables(const std::vector<std::pair<std::string, std::string>>& tasks) {
        taskLogic* model = taskLogic::getInstance();
        // Makes a new outer dictionary with the same entries, so "5", "6" and the tasks from 13 on
        // are added to the copies and not to the dictionaries the model handed out.
        auto copy = [](vg::Dictionary* from) {
            vg::Dictionary* to = vg::Dictionary::create();
            for (const auto& key : from->allKeys()) to->setObject(from->objectForKey(key), key);
            return to;
        };
        vg::Dictionary* section = vg::Dictionary::create();
        vg::Dictionary* effects = copy(model->getEffects());
        effects->setObject(entry({{"effect", "addTaskSpeed"}, {"effectDescription", "-%.0f%% task time"}}), "6");
        vg::Dictionary* rarities = copy(model->getRarities());
        // The multiplier 0.2 serves two tests: it takes 20% off a task's time with effect "6", and
        // adds 20 points to the odds when the effect matches the task. Records pick this rarity by
        // name, with raritiesId "5".
        vg::Dictionary* rare = entry({{"name", "Swift"}, {"color", "10,20,30"}});
        recordAccess::setNumber(rare, "multiplier", 0.2);
        recordAccess::setNumber(rare, "chance", 0);
        rarities->setObject(rare, "5");
        vg::Dictionary* taskMsg = copy(model->getTaskMsg());
        int id = 13;
        // Ids follow the order of the list: the first pair becomes task 13, the next 14 and so on.
        // Reordering a test's list therefore changes which task its runningRow calls refer to.
        for (const auto& [kind, numbers] : tasks) {
            // numbers: "time,multiplier,odds".
            vg::Dictionary* task = entry({{"effect", kind}, {"effectDescription", "%d%% for %s"}});
            // The zeros stand for numbers the text leaves out, since sscanf writes just the fields
            // it could read. "3600,1,1" gives a time of 3600 seconds, a multiplier of 1 and odds
            // of 1.
            double time = 0, multiplier = 0, odds = 0;
            std::sscanf(numbers.c_str(), "%lf,%lf,%lf", &time, &multiplier, &odds);
            recordAccess::setNumber(task, "id", id);
            recordAccess::setNumber(task, "time", time);
            recordAccess::setNumber(task, "multiplier", multiplier);
            recordAccess::setNumber(task, "odds", odds);
            // The id moves on here, after the record has taken it, so the key and the "id" inside
            // the record agree.
            taskMsg->setObject(task, std::to_string(id++));
        }
        section->setObject(model->getNames(), "names");
        section->setObject(effects, "effect");
        section->setObject(rarities, "rarities");
        section->setObject(taskMsg, "taskMsg");
        // The model gets all four tables in one section, the names unchanged, so the rows can
        // still look up the data's own entries beside the new ones.
        model->populateData(section);
    }
    // Builds a record of texts; numbers are added by the caller with setNumber.
    static vg::Dictionary* entry(const std::vector<std::pair<std::string, std::string>>& texts) {
        vg::Dictionary* made = vg::Dictionary::create();
        for (const auto& [key, value] : texts) setText(made, key, value);
        return made;
    }
    // A running task of `seconds` left on a new mercenary of the page.
    TaskPrefabUI* runningRow(const std::string& taskId, int seconds,
                             std::vector<std::pair<std::string, std::string>> extra = {}) {
        // `extra` is taken by value so it can grow here. The task and the time go in last, and
        // hire writes the pairs in order, so they win over the same keys in `extra`. With 0
        // seconds the row can be cashed in by the first tap, without a tick.
        extra.push_back({"taskId", taskId});
        extra.push_back({"time", std::to_string(seconds)});
        page()->addOneMercenaryUI(hire(extra));
        return page()->rows().back().get();
    }
    // Rows come at the bottom: the list scrolls down to them first.
    void tapAction(TaskPrefabUI* on) {
        // Offset 0 brings the bottom end of the content into view, where the newest row stands.
        // Without it a tap on a row outside the view would be ignored and the test would wait for
        // a reward in vain.
        page()->getList()->setContentOffset(vg::Vec2(0, 0));
        driver_.tap(on->getActionButton());
    }
};

TEST_F(TaskLayerTest, TheTasksTabAndPageShowExactlyWhenTheTaskFeatureIsOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Set before startTrading, so the scene and its left panel are built with the value under
        // test.
        setTaskFeature(on);
        startTrading(0);
        ASSERT_NE(leftPanel(), nullptr);
        // The tab exists in both cases and is merely hidden, while the page itself is not made
        // when the feature is off.
        EXPECT_EQ(leftPanel()->getTab(4)->isVisible(), on);
        EXPECT_EQ(page() != nullptr, on);
        EXPECT_EQ(leftPanel()->getPage(TaskLayer::kPanelIndex) != nullptr, on);
        if (on) {
            leftPanel()->menuButtonsCallback(4);
            EXPECT_EQ(play_->openPanelIndex, TaskLayer::kPanelIndex);
            EXPECT_TRUE(page()->getContainer()->isVisible());
            leftPanel()->menuButtonsCallback(0);
            EXPECT_FALSE(page()->getContainer()->isVisible());
        }
        // Gives the second pass a fresh scene. TearDown also turns the feature on again, which is
        // why the loop sets it at its top, and the last SetUp leaves a live fixture for the
        // TearDown that gtest runs afterwards.
        TearDown();
        SetUp();
    }
}

TEST_F(TaskLayerTest, ThePageUnlocksAboveOneHundredAndFiftyZonesAndTasksRunWhileItIsLocked) {
    startTrading(0);
    // Exactly kUnlockZones open is still locked; the page needs one zone more, which the second
    // half of the test opens.
    openZones(TaskLayer::kUnlockZones);
    page()->addOneMercenaryUI(hire());
    page()->addOneMercenaryUI(hire({{"taskId", "1"}, {"time", "5"}}));
    leftPanel()->menuButtonsCallback(4);
    EXPECT_FALSE(page()->isUnlocked());
    EXPECT_TRUE(page()->getLockLabel()->isVisible());
    EXPECT_FALSE(page()->getList()->isVisible());
    settle();
    tick();
    // Row 0 is idle and row 1 has the task: its record goes from 5 to 4 although the list is
    // hidden behind the lock.
    EXPECT_EQ(textOf(row(1)->record(), "time"), "4");
    // The locked hire button answers with an alert that names the zones needed, and opens no
    // popup.
    driver_.tap(page()->getHireButton());
    EXPECT_TRUE(alerted(vg::formatText(text("TaskLayer_cpp_3"), TaskLayer::kUnlockZones)));
    EXPECT_EQ(openOfKind(PopupKind::TaskHire), nullptr);

    openZones(TaskLayer::kUnlockZones + 1);
    // The lock is looked at again after this panel update. The two rows made while the page was
    // locked are still there and need not be made anew.
    play_->UpdateLeftPanel(false);
    EXPECT_FALSE(page()->getLockLabel()->isVisible());
    EXPECT_TRUE(page()->getList()->isVisible());
    EXPECT_EQ(page()->rows().size(), 2u);
}

TEST_F(TaskLayerTest, RowsStandFirstHiredOnTopAndCloseTheGapsWhenOneGoes) {
    openPage(0, TaskLayer::kUnlockZones + 1, 3);
    const float pitch = page()->rowPitch();
    ASSERT_EQ(page()->rows().size(), 3u);
    // Reads the position afresh at each call, so the same index can be compared before and after
    // rows have moved or gone; `top` and `bottom` below are plain copies and stay as they were.
    auto y = [this](std::size_t i) { return row(i)->getPositionY(); };
    EXPECT_FLOAT_EQ(y(0) - y(1), pitch);
    EXPECT_FLOAT_EQ(y(1) - y(2), pitch);
    EXPECT_FLOAT_EQ(page()->listHeight(), 3 * pitch);
    const float top = y(0), bottom = y(2);

    page()->addOneMercenaryUI(hire());
    ASSERT_EQ(page()->rows().size(), 4u);
    // The new row takes the bottom place and pushes the others up by one pitch, so the four stand
    // at top + pitch, top, top - pitch and bottom.
    EXPECT_FLOAT_EQ(y(0), top + pitch);
    EXPECT_FLOAT_EQ(y(3), bottom);

    // The top row goes: the others stay; the bottom one goes: the three above move down.
    TaskPrefabUI* first = row(0);
    // Both calls together dismiss a mercenary: the row leaves the page and the record leaves the
    // model, so the two counts agree at the end of the test.
    first->closeTask();
    first->closeLayer();
    EXPECT_FLOAT_EQ(y(0), top);
    EXPECT_FLOAT_EQ(y(2), bottom);
    // The rows now stand at top, top - pitch and bottom. When the one at the bottom goes, the two
    // left end at top - pitch and bottom, so the lowest place is filled again.
    TaskPrefabUI* last = row(2);
    last->closeTask();
    last->closeLayer();
    ASSERT_EQ(page()->rows().size(), 2u);
    EXPECT_FLOAT_EQ(y(0), top - pitch);
    EXPECT_FLOAT_EQ(y(1), bottom);
    EXPECT_EQ(taskLogic::getInstance()->getMercenaryCount(), 2);
    EXPECT_FLOAT_EQ(page()->listHeight(), 2 * pitch);
    // View height minus content height is the offset that puts the top row at the upper edge of
    // the view, so the list is left scrolled to its start.
    EXPECT_FLOAT_EQ(page()->getList()->getContentOffset().y, page()->getList()->getViewSize().height - 2 * pitch);
}

TEST_F(TaskLayerTest, TimeTextsKeepTwoDigitsAHourTheirOwn) {
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Hours do not wrap into days: 360061
    // seconds show as 100:01:01, with a third digit. A negative time shows as zero.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00:00"}, {3725, "01:02:05"}, {45000, "12:30:00"}, {360000 + 61, "100:01:01"}, {-5, "00:00:00"}};
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(TaskPrefabUI::getTimeFormatStr(seconds), shown) << seconds;
}

TEST_F(TaskLayerTest, ARowShowsZeroThenTurnsReadyOnTheNextTick) {
    openPage(0);
    TaskPrefabUI* running = runningRow("1", 2);
    EXPECT_EQ(running->state(), TaskPrefabUI::kRunning);
    EXPECT_TRUE(running->getProgressBar()->isVisible());
    // The total comes from the task's own time and not from the 2 seconds left in the record, so
    // the progress bar measures against the full length.
    EXPECT_EQ(running->totalSeconds(), 600);
    settle();
    tick();
    EXPECT_EQ(running->getTimeLabel()->getString(), "00:00:01");
    EXPECT_EQ(textOf(running->record(), "time"), "1");
    // The second tick brings the time to 0 but leaves the row running, so the player sees 00:00:00
    // for one second. It takes the third tick to make it ready: a task with 2 seconds left needs
    // three ticks.
    tick();
    EXPECT_EQ(running->getTimeLabel()->getString(), "00:00:00");
    EXPECT_EQ(running->state(), TaskPrefabUI::kRunning);
    EXPECT_EQ(textOf(running->record(), "time"), "0");
    tick();
    EXPECT_EQ(running->state(), TaskPrefabUI::kReady);
    EXPECT_FALSE(running->getProgressBar()->isVisible());
    EXPECT_FALSE(running->getTimeLabel()->isVisible());
    EXPECT_EQ(running->getCaption()->getString(), text("TaskPrefabUI_cpp_3"));
    // The countdown is taken off the scheduler once the row is ready, so no later tick counts the
    // time below zero.
    EXPECT_FALSE(running->isScheduled(TaskPrefabUI::kCountdownKey));
}

TEST_F(TaskLayerTest, APageMadeFromASavedBandShowsItFirstOnTopAndCountsDownWhileHidden) {
    startTrading(0);
    openZones(TaskLayer::kUnlockZones + 1);
    // A task that ran out while the player was away, and one still running.
    hire({{"taskId", "1"}, {"time", "0"}});
    hire({{"taskId", "1"}, {"time", "5"}});
    // A second page, made after the two records are in the model, stands in for the one a loaded
    // game builds: its rows come from the model and not from addOneMercenaryUI.
    auto made = vg::makeRef<TaskLayer>();
    ASSERT_TRUE(made->initWithSuperScene(play_, leftPanel()->getContainer()));
    made->showLayer(false);
    ASSERT_EQ(made->rows().size(), 2u);
    TaskPrefabUI* done = made->rows()[0].get();
    TaskPrefabUI* running = made->rows()[1].get();
    // A saved time of 0 makes the row ready at once, with no tick in between.
    EXPECT_EQ(done->state(), TaskPrefabUI::kReady);
    EXPECT_EQ(running->state(), TaskPrefabUI::kRunning);
    EXPECT_FLOAT_EQ(done->getPositionY() - running->getPositionY(), made->rowPitch());
    settle();
    tick();
    tick();
    // Two ticks on the hidden page take the record from 5 to 3.
    EXPECT_EQ(textOf(running->record(), "time"), "3");
}

TEST_F(TaskLayerTest, TheSpeedUpMercenaryShortensTheTaskByItsRarity) {
    openPage(0);
    // 3600 seconds less the rarity's 20% are 2880.
    addTestTables({{"addHeroSoul", "3600,1,1"}});
    page()->addOneMercenaryUI(hire({{"effectId", "6"}, {"raritiesId", "5"}}));
    TaskPrefabUI* swift = page()->rows().back().get();
    swift->acceptTask(13);
    EXPECT_EQ(swift->totalSeconds(), 2880);
    EXPECT_EQ(swift->remainingSeconds(), 2880);
    // The record holds the full time until the first tick writes the shortened one.
    EXPECT_EQ(textOf(swift->record(), "time"), "3600");
    settle();
    tick();
    EXPECT_EQ(textOf(swift->record(), "time"), "2879");
    // 2879 seconds are 47 minutes (2820) and 59 seconds.
    EXPECT_EQ(swift->getTimeLabel()->getString(), "00:47:59");
    // A row filled again from its record measures against the shortened time too.
    swift->setShowData(swift->record());
    EXPECT_EQ(swift->totalSeconds(), 2880);
    EXPECT_EQ(swift->getRarityLabel()->getString(), "Swift");
    EXPECT_EQ(swift->getEffectLabel()->getString(), "-20% task time");
}

TEST_F(TaskLayerTest, AMatchingMercenaryAddsItsRarityToTheOdds) {
    openPage(0);
    // The odds are 0.45 plus the rarity's 0.2, so 65 percent, and the multiplier 2 is the number
    // of souls paid. A roll of 64 draws 65 and still wins; a roll of 65 draws 66 and loses.
    addTestTables({{"addHeroSoul", "1,2,0.45"}});
    // Effect "2" is the hero-soul kind; rarity "5" adds 0.2 (so 65 here).
    struct Case {
        std::uint32_t roll;  // below(100) gives it; the draw is roll + 1
        bool paid;
    } cases[] = {{64, true}, {65, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        TaskPrefabUI* matching = runningRow("13", 0, {{"effectId", "2"}, {"raritiesId", "5"}});
        const int souls = play_->engine->getHeroSouls();
        // Scripted after the row is made and right before the tap, so that nothing done while
        // hiring can use up the roll.
        scriptRandom({c.roll});
        tapAction(matching);
        EXPECT_EQ(play_->engine->getHeroSouls(), souls + (c.paid ? 2 : 0));
        EXPECT_EQ(alerted(text("TaskPrefabUI_cpp_8")), !c.paid);
        // Won or lost, the task is over: the row is idle and its record has no taskId left.
        EXPECT_EQ(matching->state(), TaskPrefabUI::kIdle);
        EXPECT_FALSE(holds(matching->record(), "taskId"));
        // `alerted` searches the whole queue, so a message left from one case would be found in
        // the next.
        play_->alertQueue.clear();
    }
    EXPECT_EQ(TaskPrefabUI::oddsPercent(0.45 + 0.3), 75);
}

TEST_F(TaskLayerTest, EachRewardIsPaidOnceByItsKind) {
    openPage(0);
    // Odds of 1 are 100 percent, so each draw from 1 to 100 pays and no roll has to be scripted.
    // The tasks get the ids 13 to 18 in this order.
    addTestTables({{"addCoin", "1,2,1"},
                   {"addHeroSoul", "1,4,1"},
                   {"addSMercenary", "1,3,1"},
                   {"addEquip", "1,1,1"},
                   {"addGilded", "1,3,1"},
                   {"addMonsterCard", "1,1,1"}});
    // Gold: the amount stored when the task was accepted.
    TaskPrefabUI* gold = runningRow("13", 0, {{"rewardGold", "5000"}});
    const clickerNum before = play_->engine->getCurrentGold();
    tapAction(gold);
    EXPECT_EQ(SpecialCalc::compareTwoNum(play_->engine->getCurrentGold(), SpecialCalc::addTwoNum(before, 5000.0)), 0);
    EXPECT_TRUE(alerted(vg::formatText(text("TaskPrefabUI_cpp_4"), SpecialCalc::toAbbrevStdString(SpecialCalc::toClickerNum(5000.0)))));
    // The stored amount is removed when it is paid, so the same record cannot pay it again.
    EXPECT_FALSE(holds(gold->record(), "rewardGold"));
    // A second tap on the idle row offers tasks and pays nothing.
    tapAction(gold);
    EXPECT_EQ(SpecialCalc::compareTwoNum(play_->engine->getCurrentGold(), SpecialCalc::addTwoNum(before, 5000.0)), 0);
    ASSERT_NE(openOfKind(PopupKind::TaskOffer), nullptr);
    // Closed so that the next tap meets the list and not the popup.
    openOfKind(PopupKind::TaskOffer)->close();

    TaskPrefabUI* souls = runningRow("14", 0);
    const int soulsBefore = play_->engine->getHeroSouls();
    tapAction(souls);
    EXPECT_EQ(play_->engine->getHeroSouls(), soulsBefore + 4);

    TaskPrefabUI* recruit = runningRow("15", 0);
    // Gold, souls and recruit make three rows. The reward adds one mercenary, to the page and to
    // the model alike, although the task's multiplier is 3.
    const std::size_t rowsBefore = page()->rows().size();
    tapAction(recruit);
    EXPECT_EQ(page()->rows().size(), rowsBefore + 1);
    EXPECT_EQ(taskLogic::getInstance()->getMercenaryCount(), static_cast<int>(rowsBefore) + 1);
    EXPECT_TRUE(alerted(text("TaskPrefabUI_cpp_6")));

    // The band is full (five): the recruit adds nobody.
    TaskPrefabUI* full = runningRow("15", 0);
    // The four rows so far and this one fill the band, which is the condition the next tap depends
    // on.
    ASSERT_EQ(taskLogic::getInstance()->getMercenaryCount(), TaskLayer::kMaxMercenaries);
    tapAction(full);
    EXPECT_EQ(taskLogic::getInstance()->getMercenaryCount(), TaskLayer::kMaxMercenaries);
    EXPECT_TRUE(alerted(text("TaskPrefabUI_cpp_9")));

    // Relic, gilds and cards on the last rows.
    for (int i = 0; i < 3; ++i) {
        // The reference keeps the row alive until both calls are done, whatever the page lets go
        // of meanwhile. Three of the five rows go, which makes room for the relic, the gilds and
        // the cards.
        vg::RefPtr<TaskPrefabUI> gone(row(0));
        gone->closeTask();
        gone->closeLayer();
    }
    TaskPrefabUI* relic = runningRow("16", 0);
    // Equipped and unequipped relics are counted together, so the check holds wherever the new one
    // lands.
    const int items = RelicItemHandle::getInstance()->getEquipCount() + RelicItemHandle::getInstance()->getUnEquipCount();
    tapAction(relic);
    EXPECT_EQ(RelicItemHandle::getInstance()->getEquipCount() + RelicItemHandle::getInstance()->getUnEquipCount(),
              items + 1);
    TaskPrefabUI* gilds = runningRow("17", 0);
    tapAction(gilds);
    // Gilds and cards are handed over through popups. The gild popup is closed before the card row
    // is tapped.
    EXPECT_NE(openOfKind(PopupKind::GildGrant), nullptr);
    openOfKind(PopupKind::GildGrant)->close();
    TaskPrefabUI* cards = runningRow("18", 0);
    tapAction(cards);
    EXPECT_NE(openOfKind(PopupKind::CardPack), nullptr);
}

TEST_F(TaskLayerTest, ARowScrolledOutOfTheListTakesNoTap) {
    // The five mercenaries are idle, so a tap that reaches a row's button opens the task offer.
    openPage(0, TaskLayer::kUnlockZones + 1, 5);
    vg::ScrollView* list = page()->getList();
    // The last row sits below the view until the list scrolls.
    TaskPrefabUI* hidden = row(4);
    // Guards the test itself: in a view tall enough to show all five rows, the missing popup would
    // prove nothing.
    ASSERT_FALSE(list->isNodeVisible(hidden->getActionButton()));
    driver_.tap(hidden->getActionButton());
    EXPECT_EQ(openOfKind(PopupKind::TaskOffer), nullptr);
    // The same tap on a visible row does open the offer, so it is the row's place outside the view
    // that stopped the first one.
    driver_.tap(row(0)->getActionButton());
    EXPECT_NE(openOfKind(PopupKind::TaskOffer), nullptr);
}

}  // namespace
