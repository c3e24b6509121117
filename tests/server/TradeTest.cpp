#include <atomic>
#include <thread>
#include <vector>

#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class TradeTest : public ServerFixture {
protected:
    // Stores a save at `zone` owning `owned` of `total` achievements: the
    // progress the boss and milestone grants are checked against.
    void saveProgress(const Account& account, int zone, int owned, int total, int localTime = 5) {
        auto values = saveValues(0);
        values["highestZone"] = std::to_string(zone);
        std::string rows;
        for (int i = 0; i < total; ++i)
            rows += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) + ",\"owned\":" + (i < owned ? "true" : "false") + "}";
        values["achievements"] = "{\"achievementKey\":[" + rows + "]}";
        ASSERT_EQ(member(postJson("saveData.php", saveFields(account, values, std::to_string(localTime))), "errorcode"), "0");
    }
};

// The grants that stand for progress need a stored save that shows it; a
// fresh account's forged claims get nothing.
TEST_F(TradeTest, ProgressGrantsNeedTheStoredSaveToShowTheProgress) {
    struct Case {
        int item;
        int zone;
        int owned;  // of 20 achievements; -1: an unreadable achievements value
        const char* errorcode;
    };
    const Case cases[] = {
        {21, 0, 0, "1"},    {21, 50, 0, "1"},   {21, 51, 0, "0"},   {22, 100, 0, "1"}, {22, 101, 0, "0"},
        {23, 150, 20, "1"}, {23, 151, 0, "0"},  {41, 0, 20, "1"},   {41, 60, 4, "1"},  {41, 60, 5, "0"},
        {43, 60, 13, "1"},  {43, 60, 14, "0"},  {46, 60, 19, "1"},  {46, 60, 20, "0"}, {41, 60, -1, "1"},
    };
    int number = 0;
    for (const auto& c : cases) {
        Account account = newAccount("prog" + std::to_string(++number));
        if (c.zone > 0) {
            account.loginVersion = member(getJson("getData.php", {{"token", account.token}}), "loginVersion");
            if (c.owned >= 0) {
                saveProgress(account, c.zone, c.owned, 20);
            } else {
                auto values = saveValues(0);
                values["highestZone"] = std::to_string(c.zone);
                values["achievements"] = "{\"achievementKey\":[{\"id\":1,";
                ASSERT_EQ(member(postJson("saveData.php", saveFields(account, values, "5")), "errorcode"), "0");
            }
        }
        const auto reply = trade(account, "p1", c.item);
        EXPECT_EQ(member(reply, "errorcode"), c.errorcode) << c.item << " zone " << c.zone << " owned " << c.owned;
        if (member(reply, "errorcode") == "1") {
            EXPECT_EQ(member(reply, "errorstr"), "8");
        }
        EXPECT_TRUE(tradeReplyVerifies(reply));
    }
}

TEST_F(TradeTest, APricedItemIsChargedOncePerTradeNumber) {
    const Account account = newAccount("tina");
    grant(account, 250);
    const auto first = trade(account, "20250101120000123", 1);
    EXPECT_EQ(member(first, "errorcode"), "0");
    EXPECT_EQ(member(first, "diamond"), "150");
    EXPECT_EQ(member(first, "tradeno"), "20250101120000123");
    EXPECT_EQ(member(first, "userid"), std::to_string(account.userId));
    EXPECT_EQ(member(first, "itemid"), "1");
    EXPECT_TRUE(tradeReplyVerifies(first));

    // A re-send after a lost answer: the first result again, nothing charged.
    const auto again = trade(account, "20250101120000123", 1);
    EXPECT_EQ(member(again, "errorcode"), "0");
    EXPECT_EQ(member(again, "diamond"), "150");
    EXPECT_TRUE(tradeReplyVerifies(again));

    EXPECT_EQ(member(trade(account, "20250101120000124", 1), "diamond"), "50");
    const auto poor = trade(account, "20250101120000125", 1);
    EXPECT_EQ(member(poor, "errorcode"), "1");
    EXPECT_EQ(member(poor, "errorstr"), "3");
    EXPECT_EQ(member(poor, "diamond"), "50");
}

TEST_F(TradeTest, ABadTradeSignatureIsRefusedAndNotRecorded) {
    const Account account = newAccount("ugo");
    grant(account, 100);
    const auto bad = trade(account, "777", 4, "0.000000", false);
    EXPECT_EQ(member(bad, "errorcode"), "1");
    EXPECT_EQ(member(bad, "errorstr"), "4");
    EXPECT_EQ(member(bad, "diamond"), "100");
    // The same number, signed properly, still goes through.
    EXPECT_EQ(member(trade(account, "777", 4), "diamond"), "0");
}

TEST_F(TradeTest, ATradeForAnotherAccountOrWithoutSessionIsRefused) {
    const Account a = newAccount("vera");
    Account b = newAccount("walt");
    b.token = a.token;
    const auto reply = trade(b, "1", 4);
    EXPECT_EQ(member(reply, "errorcode"), "1");
    EXPECT_EQ(member(reply, "errorstr"), "5");
}

TEST_F(TradeTest, OnceOnlyAndDailyItemsAreRefusedTheSecondTime) {
    Account account = newAccount("xena");
    const auto data = getJson("getData.php", {{"token", account.token}});
    EXPECT_EQ(member(data, "errorstr"), "NoData");
    account.loginVersion = member(data, "loginVersion");
    saveProgress(account, 12, 1, 1, 4);
    struct Case {
        int item;
        const char* firstBalance;
        const char* refusal;
    };
    // Achievement milestone, review reward, daily share reward.
    const Case cases[] = {{41, "25", "1"}, {54, "75", "1"}, {61, "125", "1"}};
    int number = 0;
    for (const auto& c : cases) {
        const auto first = trade(account, "t" + std::to_string(++number), c.item);
        EXPECT_EQ(member(first, "errorcode"), "0") << c.item;
        EXPECT_EQ(member(first, "diamond"), c.firstBalance) << c.item;
        const auto second = trade(account, "t" + std::to_string(++number), c.item);
        EXPECT_EQ(member(second, "errorcode"), "1") << c.item;
        EXPECT_EQ(member(second, "errorstr"), c.refusal) << c.item;
    }
    // The next download with a save shows the share as taken and the items owned.
    ASSERT_EQ(member(postJson("saveData.php", saveFields(account, saveValues(0), "5")), "errorcode"), "0");
    const auto record = getJson("getData.php", {{"token", account.token}});
    EXPECT_EQ(member(record["result"][0], "todayshare"), "1");
    EXPECT_EQ(member(record["result"][0], "getItems"), "41,54");
    EXPECT_EQ(member(record["result"][0], "diamond"), "125");
}

TEST_F(TradeTest, MonthCardDiamondsNeedTheCard) {
    const Account account = newAccount("yuri");
    const auto noCard = trade(account, "m1", 62);
    EXPECT_EQ(member(noCard, "errorcode"), "1");
    EXPECT_EQ(member(noCard, "errorstr"), "2");
    ASSERT_EQ(control("order", R"({"userid":)" + std::to_string(account.userId) +
                                   R"(,"order":"card-1","type":14,"price":"30"})")->status,
              200);
    EXPECT_EQ(member(trade(account, "card-1", 14, "30.000000"), "errorcode"), "0");
    EXPECT_EQ(member(trade(account, "m2", 62), "diamond"), "100");
    // Taken today: the client reads refusal "0" as that.
    EXPECT_EQ(member(trade(account, "m3", 62), "errorstr"), "0");
}

TEST_F(TradeTest, AMoneyPackWaitsForItsPaidOrder) {
    const Account account = newAccount("zack");
    const auto early = trade(account, "order-42", 5, "6.000000");
    EXPECT_EQ(member(early, "errorcode"), "9");
    EXPECT_EQ(member(early, "diamond"), "0");

    ASSERT_EQ(control("order", R"({"username":"zack","order":"order-42","type":5,"price":"6"})")->status, 200);
    // The first purchase of this pack counts double.
    const auto paid = trade(account, "order-42", 5, "6.000000");
    EXPECT_EQ(member(paid, "errorcode"), "0");
    EXPECT_EQ(member(paid, "diamond"), "120");
    EXPECT_TRUE(tradeReplyVerifies(paid));
    EXPECT_EQ(member(trade(account, "order-42", 5, "6.000000"), "diamond"), "120");

    ASSERT_EQ(control("order", R"({"username":"zack","order":"order-43","type":5})")->status, 200);
    EXPECT_EQ(member(trade(account, "order-43", 5), "diamond"), "180");
    // An order is for the item it was paid for.
    ASSERT_EQ(control("order", R"({"username":"zack","order":"order-44","type":6})")->status, 200);
    EXPECT_EQ(member(trade(account, "order-44", 10), "errorstr"), "2");
    // The first-purchase gift, now that a pack was bought, once.
    EXPECT_EQ(member(trade(account, "g1", 12), "errorcode"), "0");
    EXPECT_EQ(member(trade(account, "g2", 12), "errorstr"), "1");
}

TEST_F(TradeTest, UnknownOrdersAreCreditedOnlyWhenTrusted) {
    stopServer();
    auto options = defaultOptions();
    options.trustClientOrders = true;
    startServer(options);
    const Account account = newAccount("abby");
    EXPECT_EQ(member(trade(account, "standin-order-1", 6, "18.000000"), "diamond"), "185");
}

TEST_F(TradeTest, PendingOrdersAreListedUntilCreditedAndCompleted) {
    const Account account = newAccount("ben");
    const std::string id = std::to_string(account.userId);
    ASSERT_EQ(control("order", R"({"userid":)" + id + R"(,"order":"p-1","type":7,"price":"60"})")->status, 200);
    ASSERT_EQ(control("order", R"({"userid":)" + id + R"(,"order":"p-2","type":8})")->status, 200);
    EXPECT_EQ(control("order", R"({"userid":)" + id + R"(,"order":"p-2","type":8})")->status, 409);

    auto pending = [&] {
        return getJson("check_panding_transaction.php", {{"account", id}, {"role", id}, {"server", ""}});
    };
    auto list = pending();
    ASSERT_TRUE(list["list"].IsArray());
    ASSERT_EQ(list["list"].Size(), 2u);
    EXPECT_EQ(member(list["list"][0], "order"), "p-1");
    EXPECT_EQ(member(list["list"][0], "type"), "7");
    EXPECT_EQ(member(list["list"][0], "price"), "60");
    EXPECT_EQ(member(list["list"][1], "price"), "<missing>");

    // Completing an order whose diamonds never arrived keeps it listed.
    EXPECT_EQ(get("complete_transaction.php", {{"order", "p-1"}})->status, 200);
    EXPECT_EQ(pending()["list"].Size(), 2u);

    EXPECT_EQ(member(trade(account, "p-1", 7, "60.000000"), "errorcode"), "0");
    get("complete_transaction.php", {{"order", "p-1"}});
    list = pending();
    ASSERT_EQ(list["list"].Size(), 1u);
    EXPECT_EQ(member(list["list"][0], "order"), "p-2");

    // Another account, or none, sees nothing.
    EXPECT_EQ(getJson("check_panding_transaction.php", {{"account", "999999"}})["list"].Size(), 0u);
    EXPECT_EQ(getJson("check_panding_transaction.php", {})["list"].Size(), 0u);
}

TEST_F(TradeTest, ExchangeCodesFollowTheirRules) {
    const Account first = newAccount("cleo");
    const Account second = newAccount("dino");
    ASSERT_EQ(control("exchange-code", R"({"code":"WELCOME","diamond":30,"uses":1})")->status, 200);
    ASSERT_EQ(control("exchange-code", R"({"code":"OLD","diamond":30,"expires":1000})")->status, 200);

    EXPECT_EQ(member(trade(first, "NOPE", 52), "errorstr"), "1000");
    EXPECT_EQ(member(trade(first, "bad code!", 52), "errorstr"), "1004");
    EXPECT_EQ(member(trade(first, "OLD", 52), "errorstr"), "1002");
    EXPECT_EQ(member(trade(first, "WELCOME", 52), "diamond"), "30");
    EXPECT_EQ(member(trade(second, "WELCOME", 52), "errorstr"), "1003");

    // An unlimited code grants once per account: the same code again is refused as used.
    ASSERT_EQ(control("exchange-code", R"({"code":"EVERYONE","diamond":10})")->status, 200);
    EXPECT_EQ(member(trade(second, "EVERYONE", 52), "diamond"), "10");
    const auto again = trade(second, "EVERYONE", 52);
    EXPECT_EQ(member(again, "errorcode"), "1");
    EXPECT_EQ(member(again, "errorstr"), "1001");
    EXPECT_EQ(member(again, "diamond"), "10");
    EXPECT_EQ(member(trade(first, "EVERYONE", 52), "diamond"), "40");
}

// A forging client sends each free item many times at once, each with a new
// trade number: the server grants it only as often as the game can earn it.
TEST_F(TradeTest, FreeItemsAreGrantedOnlyAsOftenAsTheGameEarnsThem) {
    struct Case {
        int item;
        int granted;
    };
    // The first-purchase gift needs a pack, the month card's diamonds the
    // card; boss, achievement and review grants come once, shares once a
    // day, the red bag once per countdown.
    const Case cases[] = {{12, 0}, {62, 0}, {21, 1}, {22, 1}, {23, 1}, {41, 1}, {42, 1}, {43, 1},
                          {44, 1}, {45, 1}, {46, 1}, {54, 1}, {60, 1}, {61, 1}, {80, 1}};
    Account account = newAccount("fran");
    account.loginVersion = member(getJson("getData.php", {{"token", account.token}}), "loginVersion");
    saveProgress(account, 151, 10, 10);
    constexpr int kSenders = 8;
    for (const auto& c : cases) {
        std::atomic<int> granted{0};
        std::vector<std::thread> senders;
        for (int i = 0; i < kSenders; ++i)
            senders.emplace_back([&, i] {
                auto client = newClient();
                const auto reply =
                    tradeOn(*client, account, "f" + std::to_string(c.item) + "-" + std::to_string(i), c.item);
                if (member(reply, "errorcode") == "0") ++granted;
                else EXPECT_EQ(member(reply, "errorcode"), "1") << c.item;
            });
        for (auto& sender : senders) sender.join();
        EXPECT_EQ(granted.load(), c.granted) << "item " << c.item;
    }
    // 1,160 from the fixed grants, 1 to 20 from the red bag.
    const auto balance = std::stoll(member(trade(account, "probe", 999), "diamond"));
    EXPECT_GE(balance, 1161);
    EXPECT_LE(balance, 1180);
}

TEST_F(TradeTest, TheRedBagNeedsItsFeature) {
    stopServer();
    ServerOptions options = defaultOptions();
    options.loginStatus = "011110";
    startServer(options);
    const Account account = newAccount("gus");
    const auto reply = trade(account, "r1", 80);
    EXPECT_EQ(member(reply, "errorcode"), "1");
    EXPECT_EQ(member(reply, "errorstr"), "2");
    EXPECT_EQ(member(reply, "diamond"), "0");
    EXPECT_TRUE(tradeReplyVerifies(reply));
}

// A number already used for a free item, re-sent for a priced one, must not
// be answered "Success" for something never charged.
TEST_F(TradeTest, ATradeNumberNamesOneTrade) {
    Account account = newAccount("hank");
    account.loginVersion = member(getJson("getData.php", {{"token", account.token}}), "loginVersion");
    saveProgress(account, 30, 1, 4);
    grant(account, 1000);
    ASSERT_EQ(member(trade(account, "n1", 41), "diamond"), "1025");
    const auto reused = trade(account, "n1", 53);
    EXPECT_EQ(member(reused, "errorcode"), "1");
    EXPECT_EQ(member(reused, "errorstr"), "7");
    EXPECT_EQ(member(reused, "itemid"), "53");
    EXPECT_EQ(member(reused, "diamond"), "1025");
    EXPECT_TRUE(tradeReplyVerifies(reused));
    // The trade it names still answers as before.
    EXPECT_EQ(member(trade(account, "n1", 41), "errorcode"), "0");
    // Bought properly under its own number, the hero is charged.
    EXPECT_EQ(member(trade(account, "n2", 53), "errorcode"), "0");
    EXPECT_LT(std::stoll(member(trade(account, "n3", 999), "diamond")), 1025);
}

}  // namespace
}  // namespace servertest
