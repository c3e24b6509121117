// The store's items against the server: each costs the price and discount
// of the pay configuration the store shows, whatever the trade claims, and
// the level-150 item is sold only as the store offers it.
#include <fstream>
#include <string>

#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class StoreTradeTest : public ServerFixture {
protected:
    // A pay configuration with prices and discounts of its own.
    void startWithPayConfig(const std::string& json) {
        stopServer();
        const std::string path = dataDir_ + "-pay.json";
        std::ofstream(path) << json;
        ServerOptions options = defaultOptions();
        options.payConfigPath = path;
        startServer(options);
    }
    // A saved game with that many ascensions and that highest zone.
    void saveGame(Account& account, int ascensions, int highestZone) {
        const auto data = getJson("getData.php", {{"token", account.token}});
        account.loginVersion = member(data, "loginVersion");
        auto values = saveValues(0);
        values["worldAscensions"] = std::to_string(ascensions);
        values["highestZone"] = std::to_string(highestZone);
        ASSERT_EQ(member(postJson("saveData.php", saveFields(account, values, "5")), "errorcode"), "0");
    }
    void buyMonthCard(const Account& account) {
        ASSERT_EQ(control("order", R"({"userid":)" + std::to_string(account.userId) + R"(,"order":"card-)" +
                                       std::to_string(account.userId) + R"(","type":14,"price":"30"})")
                      ->status,
                  200);
        ASSERT_EQ(member(trade(account, "card-" + std::to_string(account.userId), 14, "30.000000"), "errorcode"), "0");
    }
};

TEST_F(StoreTradeTest, EveryStoreItemCostsItsConfiguredPriceAfterDiscountWhateverTheTradeClaims) {
    startWithPayConfig(R"({"purchases":[)"
                       R"({"type":1,"discount":80,"price":100},{"type":2,"discount":100,"price":400},)"
                       R"({"type":3,"discount":50,"price":500},{"type":4,"discount":90,"price":110},)"
                       R"({"type":13,"discount":75,"price":400},{"type":16,"discount":100,"price":520}],)"
                       R"("enddate":"","context":""})");
    struct Case {
        int item;
        int charged;
    };
    const Case cases[] = {{1, 80}, {2, 400}, {3, 250}, {4, 99}, {13, 300}, {16, 520}};
    int number = 0;
    for (const Case& c : cases) {
        const Account account = newAccount("store" + std::to_string(c.item));
        grant(account, c.charged - 1);
        // One diamond short: refused, nothing taken.
        const auto poor = trade(account, "s" + std::to_string(++number), c.item);
        EXPECT_EQ(member(poor, "errorcode"), "1") << c.item;
        EXPECT_EQ(member(poor, "errorstr"), "3") << c.item;
        EXPECT_EQ(member(poor, "diamond"), std::to_string(c.charged - 1)) << c.item;
        grant(account, 1 + 1000);
        // A trade claiming another price is charged the configured one.
        const auto bought = trade(account, "s" + std::to_string(++number), c.item, "1.000000");
        EXPECT_EQ(member(bought, "errorcode"), "0") << c.item;
        EXPECT_EQ(member(bought, "diamond"), "1000") << c.item;
        EXPECT_TRUE(tradeReplyVerifies(bought)) << c.item;
    }
    // An item the configuration does not price is not sold.
    const Account account = newAccount("unpriced");
    grant(account, 1000);
    const auto refused = trade(account, "s-unpriced", 15);
    EXPECT_EQ(member(refused, "errorcode"), "1");
    EXPECT_EQ(member(refused, "errorstr"), "6");
    EXPECT_EQ(member(refused, "diamond"), "1000");
}

// The game holds 100 zones once it has finished 99: the highest zone saved.
TEST_F(StoreTradeTest, EveryHeroToLevel150NeedsTheMonthCardAnAscensionAndZone100) {
    Account account = newAccount("leveller");
    grant(account, 1000);
    auto refusal = [&](const std::string& number) { return member(trade(account, number, 15), "errorstr"); };
    EXPECT_EQ(refusal("l1"), "2") << "no month card";
    buyMonthCard(account);
    // Progress the stored save does not show: the client saves and asks again.
    EXPECT_EQ(refusal("l2"), "10") << "no saved game";
    saveGame(account, 0, 150);
    EXPECT_EQ(refusal("l3"), "10") << "never ascended";
    saveGame(account, 1, 98);
    EXPECT_EQ(refusal("l4"), "10") << "99 zones";
    EXPECT_EQ(member(trade(account, "l4", 15), "diamond"), "1000") << "nothing was taken";
    saveGame(account, 1, 99);
    const auto bought = trade(account, "l5", 15);
    EXPECT_EQ(member(bought, "errorcode"), "0");
    EXPECT_EQ(member(bought, "diamond"), "950");
}

}  // namespace
}  // namespace servertest
