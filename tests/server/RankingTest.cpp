// The ranking: read from an index kept in step with each committed change,
// never waiting for a write.
#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "server/RankingIndex.h"
#include "server/ServerStore.h"
#include "server/SqliteDatabase.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class RankingTest : public ServerFixture {
protected:
    rapidjson::Document rank(const Account& account, int zone, bool show = true) {
        return postJson("getRank.php",
                        {{"token", account.token}, {"highestzone", std::to_string(zone)}, {"isshowme", show ? "1" : "0"}});
    }

    // A nickname and a saved game at `zone`.
    void rankable(const Account& account, const std::string& nickname, int zone) {
        ASSERT_EQ(member(postJson("setNick.php", {{"token", account.token}, {"country", "DE"}, {"nickname", nickname}}),
                         "errorcode"),
                  "0");
        auto values = saveValues(0);
        values["highestZone"] = std::to_string(zone);
        ASSERT_EQ(member(postJson("saveData.php", saveFields(account, values, "100")), "errorcode"), "0");
    }
};

// A ranking read while another connection holds the database's write lock
// (as a long commit does) is answered at once: a posted zone that raises
// nothing writes nothing.
TEST_F(RankingTest, AnUnchangedZoneIsRankedWhileTheDatabaseIsLockedForWriting) {
    const Account player = newAccount("nina");
    rankable(player, "Nina", 80);
    ASSERT_EQ(member(rank(player, 80), "errorstr"), "Success");

    SqliteDatabase writer(dataDir_ + "/swipequest.sqlite");
    writer.exec("BEGIN IMMEDIATE");
    const auto reply = rank(player, 80);
    writer.exec("ROLLBACK");
    EXPECT_EQ(member(reply, "errorcode"), "0");
    EXPECT_EQ(member(reply, "errorstr"), "Success");
    ASSERT_EQ(reply["result"].Size(), 1u);
    EXPECT_EQ(member(reply["result"][0], "highestzone"), "80");
}

// The order of the index is the ranking's: zone, then who reached it
// first, then the older account; hiding or losing the nickname's ranking
// leaves it; a reopened store ranks the same.
TEST(RankingIndexTest, PlacesFollowZoneThenTimeThenAccount) {
    RankingIndex index;
    index.set({100, 5, 3});
    index.set({100, 5, 2});
    index.set({100, 4, 9});
    index.set({300, 9, 7});
    index.set({50, 1, 1});
    const auto all = index.from(1, 10);
    std::vector<std::int64_t> ids;
    for (const auto& entry : all) ids.push_back(entry.accountId);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{7, 9, 2, 3, 1}));
    EXPECT_EQ(index.placeOf({100, 5, 2}), 3);
    // Moving up replaces the old place.
    index.set({400, 10, 1});
    EXPECT_EQ(index.size(), 5u);
    EXPECT_EQ(index.placeOf({400, 10, 1}), 1);
    index.remove(9);
    EXPECT_EQ(index.from(2, 2).front().accountId, 7);
    EXPECT_TRUE(index.from(5, 3).empty());
    EXPECT_TRUE(index.from(0, 3).empty());
}

TEST(RankingStoreTest, TheIndexRanksAsTheTableOrdersAndSurvivesAReopen) {
    char pattern[] = "/tmp/swipequest-ranking-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string path = dir + "/swipequest.sqlite";
    // (zone, reached at, id) of every account the ranking should show.
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> expected;
    {
        ServerStore store(path);
        std::mt19937 random(7);
        for (int i = 0; i < 120; ++i) {
            const auto id = *store.createAccount("p" + std::to_string(i), "hash", 0, 1);
            store.beginLoad(id, "2026-12-27");
            const std::int64_t zone = 1 + static_cast<std::int64_t>(random() % 6);
            const std::int64_t at = static_cast<std::int64_t>(random() % 3);
            ASSERT_EQ(store.storeSave(id, "1", "{}", 1, 1, zone), ServerStore::SaveOutcome::Saved);
            // Every fifth has no nickname, every seventh hides.
            if (i % 5 != 0) store.setNickname(id, "n" + std::to_string(i), "DE");
            store.updateRanking(id, zone + 10, i % 7 != 0, at);
            if (i % 5 != 0 && i % 7 != 0) expected.emplace_back(-zone, at, id);
        }
    }
    std::sort(expected.begin(), expected.end());
    for (int pass = 0; pass < 2; ++pass) {
        ServerStore store(path);
        const auto top = store.topRanking(1000);
        ASSERT_EQ(top.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(top[i].accountId, std::get<2>(expected[i])) << i;
            EXPECT_EQ(top[i].rank, static_cast<std::int64_t>(i) + 1);
            const auto me = store.rankOf(top[i].accountId);
            ASSERT_TRUE(me);
            EXPECT_EQ(me->rank, static_cast<std::int64_t>(i) + 1);
        }
        const auto around = store.rankingAround(10, 5, 5);
        ASSERT_EQ(around.size(), 11u);
        EXPECT_EQ(around.front().rank, 5);
        EXPECT_EQ(around.front().accountId, std::get<2>(expected[4]));
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// A zone is ranked only once the time since registration allows it: the
// free zones at once, then one zone every few seconds.
TEST(RankingStoreTest, TheRankedZoneGrowsWithTheTimeSinceRegistration) {
    char pattern[] = "/tmp/swipequest-ranking-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    {
        ServerStore store(dir + "/swipequest.sqlite");
        const auto id = *store.createAccount("runner", "hash", 0, 1000);
        store.beginLoad(id, "2026-12-27");
        ASSERT_EQ(store.storeSave(id, "1", "{}", 1, 1, 500), ServerStore::SaveOutcome::Saved);
        store.setNickname(id, "Runner", "DE");
        const ServerStore::ReachBound bound{100, 5};
        struct Step {
            std::int64_t zone;
            std::int64_t at;
            std::int64_t ranked;  // 0: not ranked
        };
        // 300 s after registration: 100 + 60 zones.
        const Step steps[] = {{161, 1300, 0}, {160, 1300, 160}, {500, 2999, 160}, {500, 3000, 500}};
        for (const Step& step : steps) {
            store.updateRanking(id, step.zone, true, step.at, bound);
            const auto me = store.rankOf(id);
            EXPECT_EQ(me ? me->highestZone : 0, step.ranked) << step.zone << " at " << step.at;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace servertest
