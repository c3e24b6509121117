/*
 * Checks the rules for red bag prizes and for the rewards tied to certain zones, without starting
 * a battle. Prize kinds are a pure function of the roll, so they are tested with plain numbers,
 * while the gild draw takes its rolls from a queue that stands in for the random source. Some
 * milestone rules remember what was already given, so those tests open a temporary directory first
 * and the order of their calls matters.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "battle/RedBagPrize.h"
#include "battle/ZoneMilestones.h"
#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/base/JsonConverter.h"
#include "platform/system/Random.h"
#include "platform/system/UserDefault.h"
#include "tests/platform/TempWritableDir.h"

namespace {

using Kind = RedBagPrize::Kind;

TEST(RedBagPrizeTest, RollBoundariesPickThePrize) {
    struct Case {
        std::uint32_t roll;
        Kind kind;
        int amount;
        const char* key;
    };
    // The pairs sit on both sides of the borders: gold below 50 million, with 4 instead of 1 from
    // 40 million, cards below 60, gilds below 70, souls below 73, and diamonds up to 99999999.
    // Souls and diamonds carry the amount 0.
    const Case cases[] = {
        {0, Kind::Gold, 1, "randomLabel_1"},         {39999999, Kind::Gold, 1, "randomLabel_1"},
        {40000000, Kind::Gold, 4, "randomLabel_1"},  {49999999, Kind::Gold, 4, "randomLabel_1"},
        {50000000, Kind::Cards, 1, "randomLabel_2"}, {56000000, Kind::Cards, 2, "randomLabel_2"},
        {59999999, Kind::Cards, 3, "randomLabel_2"}, {60000000, Kind::Gilds, 1, "randomLabel_3"},
        {66000000, Kind::Gilds, 2, "randomLabel_3"}, {69999999, Kind::Gilds, 3, "randomLabel_3"},
        {70000000, Kind::Souls, 0, "randomLabel_4"}, {72999999, Kind::Souls, 0, "randomLabel_4"},
        {73000000, Kind::Diamonds, 0, ""},           {99999999, Kind::Diamonds, 0, ""},
    };
    for (const Case& c : cases) {
        const RedBagPrize::Prize prize = RedBagPrize::forRoll(c.roll);
        EXPECT_EQ(prize.kind, c.kind) << c.roll;
        EXPECT_EQ(prize.amount, c.amount) << c.roll;
        EXPECT_EQ(prize.textKey, c.key) << c.roll;
    }
}

class GildDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Hands out the queued rolls in order, then 0 once the queue is empty. The function keeps
        // a pointer to this fixture.
        vg::Random::setSourceForTesting([this]() -> std::uint32_t {
            const std::uint32_t r = rolls_.empty() ? 0 : rolls_.front();
            if (!rolls_.empty()) rolls_.pop_front();
            return r;
        });
    }
    void TearDown() override {
        // The source must be taken out before the fixture is destroyed, as it reads rolls_ through
        // the fixture's pointer.
        vg::Random::setSourceForTesting({});
        vg::AutoreleasePool::getInstance().clear();
    }
    // Entries have the ids 1.9, 2.9 and so on, so that a draw must drop the fraction: 2.9 has to
    // come out as 2, where rounding would give 3.
    static vg::RefPtr<vg::Array> heroes(int count) {
        auto list = vg::makeRef<vg::Array>();
        for (int i = 0; i < count; ++i)
            list->addObject(vg::JsonConverter::dictionaryFrom("{\"id\":" + std::to_string(i + 1) + ".9}"));
        return list;
    }
    std::deque<std::uint32_t> rolls_;
};

TEST_F(GildDrawTest, TheFirstEntryIsNeverDrawn) {
    // Four heroes leave three candidates, and the results agree with the roll modulo 3: 0 gives id
    // 2, 1 gives id 3, and 5 leaves 2 and gives id 4.
    rolls_ = {0, 1, 5};
    EXPECT_EQ(RedBagPrize::gildTargets(heroes(4).get(), 3), (std::vector<int>{2, 3, 4}));
    rolls_ = {7, 8};
    // With one candidate left every roll lands on it, so the same hero can be drawn twice.
    EXPECT_EQ(RedBagPrize::gildTargets(heroes(2).get(), 2), (std::vector<int>{2, 2}));
}

TEST_F(GildDrawTest, FewerThanTwoCandidatesOrNoCountDrawNothing) {
    EXPECT_TRUE(RedBagPrize::gildTargets(heroes(1).get(), 3).empty());
    EXPECT_TRUE(RedBagPrize::gildTargets(heroes(0).get(), 3).empty());
    EXPECT_TRUE(RedBagPrize::gildTargets(nullptr, 3).empty());
    EXPECT_TRUE(RedBagPrize::gildTargets(heroes(5).get(), 0).empty());
}

TEST(ZoneMilestonesTest, TheReminderOpensOncePerZone) {
    // Keeps the remembered reminders in a directory of its own, and has to live until the last
    // call.
    TempWritableDir dir;
    EXPECT_TRUE(ZoneMilestones::reminderDue(35, 36));
    // The first call already used up the reminder for zone 35, so asking again says no, even with
    // another second number.
    EXPECT_FALSE(ZoneMilestones::reminderDue(35, 36));
    EXPECT_FALSE(ZoneMilestones::reminderDue(35, 37));
    EXPECT_FALSE(ZoneMilestones::reminderDue(36, 37));
    EXPECT_TRUE(ZoneMilestones::reminderDue(70, 71));
    EXPECT_TRUE(ZoneMilestones::reminderDue(101, 102));
}

TEST(ZoneMilestonesTest, BossDiamondsOnFiftyHundredAndHundredFiftyOnce) {
    TempWritableDir dir;
    struct Case {
        int zone, item, amount;
    };
    for (const Case& c : {Case{50, 21, 50}, Case{100, 22, 100}, Case{150, 23, 150}}) {
        const auto grant = ZoneMilestones::bossGrant(c.zone);
        ASSERT_TRUE(grant.has_value()) << c.zone;
        EXPECT_EQ(grant->item, c.item);
        EXPECT_EQ(grant->amount, c.amount);
        // Asking is what hands out the grant, so a second question about the same zone comes back
        // empty.
        EXPECT_FALSE(ZoneMilestones::bossGrant(c.zone).has_value()) << c.zone;
    }
    EXPECT_FALSE(ZoneMilestones::bossGrant(49).has_value());
    EXPECT_FALSE(ZoneMilestones::bossGrant(51).has_value());
}

// The call returns the lowest reached item that `has` denies, or 0 for none, and doesn't mark it
// as owned; the test does that. At 120 the marks 50 and 100 are passed, so 21 and then 22 come up,
// and 23 waits for 150.
TEST(ZoneMilestonesTest, TheCatchUpGrantsOneMissedItemPerBuild) {
    std::set<int> owned;
    const auto has = [&](int item) { return owned.count(item) != 0; };
    EXPECT_EQ(ZoneMilestones::catchUpItem(49, has), 0);
    EXPECT_EQ(ZoneMilestones::catchUpItem(120, has), 21);
    owned.insert(21);
    EXPECT_EQ(ZoneMilestones::catchUpItem(120, has), 22);
    owned.insert(22);
    EXPECT_EQ(ZoneMilestones::catchUpItem(120, has), 0);
    EXPECT_EQ(ZoneMilestones::catchUpItem(150, has), 23);
}

TEST(ZoneMilestonesTest, GainTextsAndTheMarkedBosses) {
    EXPECT_EQ(ZoneMilestones::gainText(-5), "-5");
    EXPECT_EQ(ZoneMilestones::gainText(0), "+0");
    EXPECT_EQ(ZoneMilestones::gainText(50), "+50");
    EXPECT_TRUE(ZoneMilestones::bossCarriesDiamond(49, 50));
    EXPECT_TRUE(ZoneMilestones::bossCarriesDiamond(149, 150));
    // Once the first number has reached 50 itself, the boss of 50 is no longer marked.
    EXPECT_FALSE(ZoneMilestones::bossCarriesDiamond(50, 50));
    EXPECT_FALSE(ZoneMilestones::bossCarriesDiamond(99, 99));
}

}  // namespace
