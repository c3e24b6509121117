/*
 * Tests the game's one task model: hiring and dismissing mercenaries, drawing a task offer, and
 * writing and loading the save text. Mercenaries and the offer are records in one list, told apart
 * by their keys, nameId for the former and msgData for the latter; the dismissed count is kept
 * apart and written last. Random draws come from a script, so each test fixes the ids it expects.
 * Loading a task section replaces the data tables and keeps the records, while setting a new owner
 * does the reverse.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/taskLogic.h"
#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/JsonNumber.h"
#include "platform/system/Random.h"
#include "platform/base/String.h"

namespace {

taskLogic& tasks() { return *taskLogic::getInstance(); }

// A "taskSystem" section with the given rarity chances and number of tasks.
std::string sectionJson(const std::vector<std::string>& chances, int taskCount) {
    // Two names and one effect are enough, although hired mercenaries may carry name and effect
    // ids that these tables lack.
    std::string json = R"({"names":{"1":{"name":"Bram","image":"merc_1"},"2":{"name":"Ilsa","image":"merc_2"}},)";
    json += R"("effect":{"1":{"effect":"addTaskSpeed","effectDescription":"Tasks %.0f%% faster"}},"rarities":{)";
    for (std::size_t i = 0; i < chances.size(); ++i) {
        if (i) json += ',';
        // The chance goes in unquoted, so "50.7" becomes a JSON number. Rarity ids count from 1.
        json += "\"" + std::to_string(i + 1) + "\":{\"chance\":" + chances[i] +
                ",\"multiplier\":0.1,\"name\":\"R\",\"color\":\"255,255,255\"}";
    }
    json += R"(},"taskMsg":{)";
    for (int id = 1; id <= taskCount; ++id) {
        if (id > 1) json += ',';
        json += "\"" + std::to_string(id) + "\":{\"id\":" + std::to_string(id) +
                ",\"time\":600,\"effect\":\"addCoin\",\"multiplier\":1,\"odds\":0.8,\"effectDescription\":\"%d%% %s\"}";
    }
    return json + "}}";
}

// Gives null when the text does not parse or taskKey is not an array. The array belongs to the
// parsed save, to which no reference is kept here, so callers use it at once.
vg::Array* taskKeyOf(const std::string& saveText) {
    vg::Dictionary* save = vg::JsonConverter::dictionaryFrom(saveText);
    return save ? dynamic_cast<vg::Array*>(save->objectForKey("taskKey")) : nullptr;
}

std::string textAt(const vg::Dictionary* record, const char* key) {
    const auto* text = record ? dynamic_cast<const vg::String*>(record->objectForKey(key)) : nullptr;
    return text ? text->getString() : "<none>";
}

// The index counts the offer as well as the mercenaries, in list order.
vg::Dictionary* recordAt(std::size_t index) {
    return dynamic_cast<vg::Dictionary*>(tasks().getTaskServerData()->objectAtIndex(index));
}

// The one place that sets the seconds away a load applies.
vg::RefPtr<Engine> ownerAway(long seconds) {
    auto engine = vg::makeRef<Engine>();
    engine->offlineTime = seconds;
    return engine;
}

class TaskLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        vg::Random::setSourceForTesting([this]() -> std::uint32_t {
            // A draw the test did not plan is reported as a failure, and 0 is returned so that the
            // code under test can still finish.
            if (script.empty()) {
                ADD_FAILURE() << "random source ran dry";
                return 0;
            }
            const std::uint32_t next = script.front();
            script.pop_front();
            return next;
        });
        // Empties the records and the dismissed count that an earlier test may have left in the
        // shared model.
        tasks().setOwner(nullptr);
        // The chances are cut to 50, 30 and 20, so rolls 1 to 50 give rarity 1, 51 to 80 rarity 2
        // and 81 to 100 rarity 3. Tasks 1 to 12 exist.
        load(sectionJson({"50.7", "30", "20"}, 12));
    }
    void TearDown() override {
        tasks().setOwner(nullptr);
        tasks().populateData(nullptr);
        // The source set in SetUp captures this fixture, so it must be removed before the fixture
        // is destroyed.
        vg::Random::setSourceForTesting({});
        vg::AutoreleasePool::getInstance().clear();
    }

    void load(const std::string& sectionText) {
        vg::Dictionary* section = vg::JsonConverter::dictionaryFrom(sectionText);
        ASSERT_NE(section, nullptr);
        tasks().populateData(section);
    }

    // The draws still to be handed out, front first. A hire takes three, for name, effect and
    // rarity in that order; an offer takes one for each try at a task.
    std::deque<std::uint32_t> script;
};

}  // namespace

// One task model for the whole game: a mercenary hired through one caller
// is counted by every later one.
TEST_F(TaskLogicTest, EveryCallerSeesTheOneMercenaryList) {
    const int before = taskLogic::getInstance()->getMercenaryCount();
    script = {3, 1, 0};
    ASSERT_NE(taskLogic::getInstance()->addOneMercenary(), nullptr);
    EXPECT_EQ(taskLogic::getInstance()->getMercenaryCount(), before + 1);
}

TEST_F(TaskLogicTest, EmptyGameWritesOnlyTheDismissedCount) {
    // The dismissed count is written even when it is 0 and there are no records.
    EXPECT_EQ(tasks().getTaskJsonString(), R"({"taskKey":[{"deleteNum":0}]})");
    EXPECT_EQ(tasks().getMercenaryCount(), 0);
    EXPECT_EQ(tasks().getMsgData()->count(), 0u);
}

TEST_F(TaskLogicTest, ChancesAreTruncatedAndSummed) {
    // 50.7 counts as 50, so the sum is 50 + 30 + 20 = 100.
    EXPECT_EQ(tasks().getRarityChanceSum(), 100);
    EXPECT_EQ(tasks().getTaskMsg()->count(), 12u);
    EXPECT_EQ(tasks().getNames()->count(), 2u);
    EXPECT_EQ(tasks().getEffects()->count(), 1u);
}

TEST_F(TaskLogicTest, RarityFollowsTheRunningChanceTotal) {
    const struct {
        std::uint32_t roll;  // 1-based, as the draw makes it
        const char* rarity;
    } cases[] = {{1, "1"}, {50, "1"}, {51, "2"}, {80, "2"}, {81, "3"}, {100, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        // For roll 51 the script holds 750; 750 mod 100 is 50, and adding 1 gives 51, the first
        // roll past rarity 1's share of 50.
        script = {0, 0, c.roll - 1 + 100 * 7};  // the draw is taken modulo the sum
        vg::Dictionary* mercenary = tasks().addOneMercenary();
        EXPECT_EQ(textAt(mercenary, "raritiesId"), c.rarity);
    }
    EXPECT_EQ(tasks().getMercenaryCount(), 6);
}

TEST_F(TaskLogicTest, NameAndEffectComeFromUnsignedModulo) {
    // Taken as a signed number the draw would be -1 and its remainder negative, giving an id below
    // 1. Ids are the remainder plus 1, hence name 6 and effect 1.
    script = {0xFFFFFFFFu, 0xFFFFFFFFu, 0};  // 4294967295 mod 10 = 5, mod 5 = 0
    vg::Dictionary* mercenary = tasks().addOneMercenary();
    EXPECT_EQ(textAt(mercenary, "nameId"), "6");
    EXPECT_EQ(textAt(mercenary, "effectId"), "1");
    EXPECT_EQ(textAt(mercenary, "raritiesId"), "1");
    // The caller gets the very record that is in the list, not a copy, so changes made through it
    // are saved.
    EXPECT_EQ(recordAt(0), mercenary);
    EXPECT_TRUE(script.empty());
}

TEST_F(TaskLogicTest, NoRarityChancesGiveRarityOneWithoutARoll) {
    for (const auto& section : {sectionJson({}, 4), sectionJson({"0", "0"}, 4), sectionJson({"-5", "0"}, 4),
                                std::string(R"({"rarities":"none"})"), std::string("{}")}) {
        SCOPED_TRACE(section);
        load(section);
        EXPECT_EQ(tasks().getRarityChanceSum(), 0);
        // Just two draws, for name and effect: a third one for the rarity would run the script dry
        // and fail the test.
        script = {3, 2};
        EXPECT_EQ(textAt(tasks().addOneMercenary(), "raritiesId"), "1");
        EXPECT_TRUE(script.empty());
    }
}

TEST_F(TaskLogicTest, NegativeChancesWeighNothing) {
    load(sectionJson({"-10", "30", "20"}, 4));
    EXPECT_EQ(tasks().getRarityChanceSum(), 50);
    // A roll of 1 passes over rarity 1, which weighs 0, and lands in the 30 of rarity 2. The sum
    // is 0 + 30 + 20 = 50.
    script = {0, 0, 0};
    EXPECT_EQ(textAt(tasks().addOneMercenary(), "raritiesId"), "2");
}

TEST_F(TaskLogicTest, OfferRedrawsRepeatsAndKeepsDrawOrder) {
    script = {0, 0, 5, 5, 0, 11, 3};  // ids 1, 1, 6, 6, 1, 12, 4
    tasks().productTaskMsgData();
    ASSERT_EQ(tasks().getTaskServerData()->count(), 1u);
    // A draw is taken modulo the 12 tasks, plus 1. The repeated 1 and 6 are dropped, and drawing
    // ends at the fourth different id.
    EXPECT_EQ(textAt(recordAt(0), "msgData"), "1,6,12,4");

    vg::Array* offered = tasks().getMsgData();
    ASSERT_EQ(offered->count(), 4u);
    const int expectedIds[] = {1, 6, 12, 4};
    for (std::size_t i = 0; i < 4; ++i) {
        auto* task = dynamic_cast<vg::Dictionary*>(offered->objectAtIndex(i));
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(dynamic_cast<vg::JsonNumber*>(task->objectForKey("id"))->getIntValue(), expectedIds[i]);
    }
}

TEST_F(TaskLogicTest, NewOfferReplacesTheOldOneAndLeavesMercenaries) {
    script = {0, 0, 0};
    tasks().addOneMercenary();
    script = {0, 1, 2, 3};
    tasks().productTaskMsgData();
    script = {4, 5, 6, 7};
    tasks().productTaskMsgData();
    // One mercenary and one offer: the second offer took the first one's place instead of joining
    // it.
    ASSERT_EQ(tasks().getTaskServerData()->count(), 2u);
    EXPECT_EQ(textAt(recordAt(0), "nameId"), "1");
    EXPECT_EQ(textAt(recordAt(1), "msgData"), "5,6,7,8");
}

TEST_F(TaskLogicTest, OfferWithFewTasksOffersEveryTaskOnce) {
    const struct {
        int taskCount;
        std::deque<std::uint32_t> draws;
        const char* offer;  // null: no offer
    } cases[] = {
        {0, {}, nullptr},
        {1, {7}, "1"},
        {3, {2, 2, 0, 0, 1}, "3,1,2"},
        {4, {3, 2, 1, 0}, "4,3,2,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taskCount);
        tasks().setOwner(nullptr);
        load(sectionJson({"1"}, 12));
        script = {0, 1, 2, 3};
        tasks().productTaskMsgData();  // an old offer that must go
        // Swaps the task table while the old offer stays in the list, so the next call has
        // something to remove even when there are no tasks.
        load(sectionJson({"1"}, c.taskCount));

        script = c.draws;
        tasks().productTaskMsgData();
        EXPECT_TRUE(script.empty());
        if (c.offer) {
            ASSERT_EQ(tasks().getTaskServerData()->count(), 1u);
            EXPECT_EQ(textAt(recordAt(0), "msgData"), c.offer);
            EXPECT_EQ(tasks().getMsgData()->count(), static_cast<std::size_t>(c.taskCount));
        } else {
            EXPECT_EQ(tasks().getTaskServerData()->count(), 0u);
            EXPECT_EQ(tasks().getMsgData()->count(), 0u);
        }
    }
}

TEST_F(TaskLogicTest, StuckRandomSourceStillFinishesTheOffer) {
    vg::Random::setSourceForTesting([] { return 0u; });
    tasks().productTaskMsgData();
    // Each draw gives task 1, so redrawing alone would never end. The remaining places must still
    // be filled with different tasks, here 2, 3 and 4.
    EXPECT_EQ(textAt(recordAt(0), "msgData"), "1,2,3,4");
}

TEST_F(TaskLogicTest, OfferNamingUnknownTasksShowsOnlyKnownOnes) {
    tasks().setTaskDataByJsonString(taskKeyOf(R"({"taskKey":[{"msgData":"2,,99,x,5"}]})"));
    vg::Array* offered = tasks().getMsgData();
    ASSERT_EQ(offered->count(), 2u);
    // The empty part, the unknown 99 and the x are skipped. What is offered are the table's own
    // entries, not copies.
    EXPECT_EQ(offered->objectAtIndex(0), tasks().getTaskMsg()->objectForKey("2"));
    EXPECT_EQ(offered->objectAtIndex(1), tasks().getTaskMsg()->objectForKey("5"));
}

TEST_F(TaskLogicTest, DismissingRemovesTheRecordAndCountsIt) {
    // The second hire draws 1, 1 and 60: name 2, effect 2, and roll 61, which is rarity 2.
    script = {0, 0, 0, 1, 1, 60};
    vg::Dictionary* first = tasks().addOneMercenary();
    vg::RefPtr<vg::Dictionary> second = tasks().addOneMercenary();
    script = {0, 1, 2, 3};
    tasks().productTaskMsgData();
    EXPECT_EQ(tasks().getMercenaryCount(), 2);

    tasks().deleteOneMercenary(first);
    EXPECT_EQ(tasks().getMercenaryCount(), 1);
    EXPECT_EQ(tasks().getDeleteNum(), 1);
    // The list closes the gap, so indexes held from before a dismissal no longer fit.
    EXPECT_EQ(recordAt(0), second.get());

    tasks().deleteOneMercenary(nullptr);
    auto stranger = vg::makeRef<vg::Dictionary>();
    // A record that is not in the list, like null, removes nothing and must not raise the count.
    tasks().deleteOneMercenary(stranger.get());
    EXPECT_EQ(tasks().getDeleteNum(), 1);
    EXPECT_EQ(tasks().getTaskJsonString(),
              R"({"taskKey":[{"nameId":"2","effectId":"2","raritiesId":"2"},{"msgData":"1,2,3,4"},{"deleteNum":1}]})");
}

TEST_F(TaskLogicTest, SaveTextUsesAFixedKeyOrderAndTextsOnly) {
    auto running = vg::makeRef<vg::Dictionary>();  // keys set in the order the tasks tab happens to use
    // Larger than a signed 64-bit number can hold, so the gold must be carried as text to keep its
    // digits.
    running->setObject(vg::String::create("12345678901234567890"), "rewardGold");
    running->setObject(vg::String::create("3600"), "time");
    running->setObject(vg::JsonNumber::createWithInt(7), "taskId");
    running->setObject(vg::String::create("3"), "raritiesId");
    running->setObject(vg::String::create("9"), "nameId");
    auto odd = vg::makeRef<vg::Dictionary>();
    odd->setObject(vg::String::create("x"), "somethingElse");
    tasks().getTaskServerData()->addObject(running.get());
    tasks().getTaskServerData()->addObject(odd.get());
    tasks().getTaskServerData()->addObject(vg::String::create("not a record"));

    // The number 7 comes out as a text, and the missing effectId as an empty one. A record without
    // any known key and an entry that is no record each still write an empty object.
    EXPECT_EQ(tasks().getTaskJsonString(),
              R"({"taskKey":[{"nameId":"9","effectId":"","raritiesId":"3","taskId":"7","time":"3600",)"
              R"("rewardGold":"12345678901234567890"},{},{},{"deleteNum":0}]})");
    EXPECT_EQ(tasks().getMercenaryCount(), 1);
}

TEST_F(TaskLogicTest, LoadTakesTheSecondsAwayOffRunningTasks) {
    const struct {
        const char* time;  // JSON value as saved
        long away;
        bool hasOwner;
        const char* left;
    } cases[] = {
        {R"("3600")", 5000, true, "0"},     {R"("3600")", 600, true, "3000"}, {R"("3600")", 1200, true, "2400"},
        {"3600", 600, true, "3000"},
        {R"("3600")", 3600, true, "0"},     {R"("3600")", 0, true, "3600"},   {R"("3600")", 600, false, "3600"},
        {R"("3600")", -600, true, "3600"},  {R"("abc")", 10, true, "0"},      {R"("-20")", 0, true, "0"},
        {"null", 10, true, "0"},            {"{}", 10, true, "0"},            {"3600.9", 0, true, "3600"},
        {R"("2147483647")", 1, true, "2147483646"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        SCOPED_TRACE(c.away);
        vg::RefPtr<Engine> owner = ownerAway(c.away);
        // The owner has to be set before the load, which reads the seconds away from it; setting
        // it afterwards would also empty the list.
        tasks().setOwner(c.hasOwner ? owner.get() : nullptr);
        tasks().setTaskDataByJsonString(taskKeyOf(
            std::string(R"({"taskKey":[{"nameId":"4","effectId":"2","raritiesId":"1","taskId":"3","time":)") + c.time +
            "}]}"));
        ASSERT_EQ(tasks().getMercenaryCount(), 1);
        EXPECT_EQ(textAt(recordAt(0), "time"), c.left);
        EXPECT_EQ(textAt(recordAt(0), "taskId"), "3");
        // Detached while the owner still exists, as its reference ends with this round of the
        // loop.
        tasks().setOwner(nullptr);
    }
}

TEST_F(TaskLogicTest, LoadReadsEachEntryKindInOrder) {
    tasks().setTaskDataByJsonString(taskKeyOf(
        R"({"taskKey":[{"nameId":"1","effectId":"5","raritiesId":"2"},)"
        R"({"nameId":"2","effectId":"1","raritiesId":"3","taskId":"4","time":"10","rewardGold":"900"},)"
        R"({"msgData":"3,1,4,2"},{"foo":"bar"},{"deleteNum":6}]})"));
    // Two mercenaries and the offer. The foo entry is dropped, and deleteNum sets the count
    // without becoming a record.
    EXPECT_EQ(tasks().getTaskServerData()->count(), 3u);
    EXPECT_EQ(tasks().getMercenaryCount(), 2);
    EXPECT_EQ(tasks().getDeleteNum(), 6);
    // A mercenary without a running task must not gain a time from the load.
    EXPECT_EQ(textAt(recordAt(0), "time"), "<none>");
    EXPECT_EQ(textAt(recordAt(1), "rewardGold"), "900");
    EXPECT_EQ(textAt(recordAt(2), "msgData"), "3,1,4,2");
    EXPECT_EQ(tasks().getTaskJsonString(),
              R"({"taskKey":[{"nameId":"1","effectId":"5","raritiesId":"2"},)"
              R"({"nameId":"2","effectId":"1","raritiesId":"3","taskId":"4","time":"10","rewardGold":"900"},)"
              R"({"msgData":"3,1,4,2"},{"deleteNum":6}]})");
}

TEST_F(TaskLogicTest, LoadToleratesWrongKinds) {
    tasks().setTaskDataByJsonString(taskKeyOf(
        R"({"taskKey":[3,"text",null,[1,2],true,)"
        R"({"nameId":7,"effectId":2.0,"raritiesId":true,"taskId":5,"time":"60","rewardGold":[1]},)"
        R"({"nameId":{},"msgData":12},{"deleteNum":"4"},{"nameId":null}]})"));
    EXPECT_EQ(tasks().getDeleteNum(), 4);
    // Entries that are not objects are skipped, which leaves the mercenary, the offer and the
    // entry whose nameId is null: having the key is enough to make a mercenary.
    ASSERT_EQ(tasks().getTaskServerData()->count(), 3u);
    vg::Dictionary* mercenary = recordAt(0);
    EXPECT_EQ(textAt(mercenary, "nameId"), "7");
    EXPECT_EQ(textAt(mercenary, "effectId"), "2");
    // Simple values are turned into texts, true into "1" and 2.0 into "2", while an array or an
    // object becomes an empty text.
    EXPECT_EQ(textAt(mercenary, "raritiesId"), "1");
    EXPECT_EQ(textAt(mercenary, "taskId"), "5");
    EXPECT_EQ(textAt(mercenary, "rewardGold"), "");
    EXPECT_EQ(textAt(recordAt(1), "msgData"), "12");  // an offer wins over a name
    EXPECT_EQ(textAt(recordAt(2), "nameId"), "");
    EXPECT_EQ(tasks().getMsgData()->count(), 1u);

    // A save without a task list leaves the present records as they are.
    tasks().setTaskDataByJsonString(nullptr);
    EXPECT_EQ(tasks().getTaskServerData()->count(), 3u);
}

TEST_F(TaskLogicTest, SaveTextLoadsBackIntoTheSameGame) {
    // Two hires: name 4, effect 5, roll 100 for rarity 3, then name 9, effect 1, roll 56 for
    // rarity 2.
    script = {3, 4, 99, 8, 0, 55};
    tasks().addOneMercenary();
    tasks().addOneMercenary();
    script = {11, 10, 9, 8};
    tasks().productTaskMsgData();
    recordAt(1)->setObject(vg::String::create("2"), "taskId");
    recordAt(1)->setObject(vg::String::create("500"), "time");
    tasks().deleteOneMercenary(nullptr);
    const std::string saved = tasks().getTaskJsonString();

    // No seconds away, so the 500 seconds left are not shortened and the two texts can match
    // exactly.
    vg::RefPtr<Engine> owner = ownerAway(0);
    // Setting the new owner empties the list, so what is written below can only come from the
    // loaded text.
    tasks().setOwner(owner.get());
    tasks().setTaskDataByJsonString(taskKeyOf(saved));
    EXPECT_EQ(tasks().getTaskJsonString(), saved);
}

TEST_F(TaskLogicTest, NewOwnerStartsWithoutThePreviousMercenaries) {
    tasks().setTaskDataByJsonString(taskKeyOf(R"({"taskKey":[{"nameId":"1","effectId":"1","raritiesId":"1"},{"deleteNum":3}]})"));
    vg::RefPtr<Engine> second = ownerAway(0);
    tasks().setOwner(second.get());
    EXPECT_EQ(tasks().getOwner(), second.get());
    EXPECT_EQ(tasks().getMercenaryCount(), 0);
    EXPECT_EQ(tasks().getDeleteNum(), 0);
    EXPECT_EQ(tasks().getTaskJsonString(), R"({"taskKey":[{"deleteNum":0}]})");
    EXPECT_EQ(tasks().getTaskMsg()->count(), 12u);  // the data tables stay
}
