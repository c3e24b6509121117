// The server's checks of what the diamond shop, the ancient pack and the
// gilded heroes trade: a pack pays its price, the first-purchase gift needs
// a pack and comes once, the random gild costs its configured price.
#include <string>

#include "server/ItemCatalog.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

// Replies are read by three members: errorcode is 0 for a trade done and 1 for one refused,
// errorstr then gives the reason, and diamond is the balance, sent on refusals too. The reasons
// met here are 8 for a fee that does not match, 2 for a gift without a pack, 1 for a gift already
// taken and 3 for too few diamonds.
class DiamondShopTradeTest : public ServerFixture {
protected:
    void trustClientOrders() {
        restart([](ServerOptions& options) { options.trustClientOrders = true; });
    }
    // Tells the server of a paid order through its control endpoint. The user and order are pasted
    // into the JSON unescaped, so they must hold no quotes or backslashes.
    void paidOrder(const std::string& user, const std::string& order, int type, const std::string& price) {
        const std::string body = R"({"username":")" + user + R"(","order":")" + order + R"(","type":)" +
                                 std::to_string(type) + R"(,"price":")" + price + R"("})";
        ASSERT_EQ(control("order", body)->status, 200);
    }
};

// Every pack and the ancient pack at its price, a cent short and with no fee.
TEST_F(DiamondShopTradeTest, AnUnknownOrderIsCreditedOnlyAtThePacksPrice) {
    trustClientOrders();
    const Account account = newAccount("penny");
    struct Case {
        int item;
        const char* price;
        const char* short_;
    };
    const Case cases[] = {{5, "6.000000", "5.990000"},   {6, "18.000000", "17.500000"},
                          {7, "60.000000", "59.000000"}, {8, "108.000000", "1.000000"},
                          {9, "258.000000", "0.000000"}, {10, "588.000000", "587.000000"},
                          {14, "30.000000", "29.000000"}};
    std::int64_t balance = 0;
    int number = 0;
    for (const Case& c : cases) {
        const std::string order = "shop-" + std::to_string(++number);
        // The same order number is sent three times: underpaid, with an unreadable fee, then at
        // full price. The refusals must not use the number up, or the last try would get the old
        // answer back.
        const auto cheap = trade(account, order, c.item, c.short_);
        EXPECT_EQ(member(cheap, "errorcode"), "1") << c.item;
        EXPECT_EQ(member(cheap, "errorstr"), "8") << c.item;
        EXPECT_EQ(member(cheap, "diamond"), std::to_string(balance)) << c.item;
        EXPECT_EQ(member(trade(account, order, c.item, "bad"), "errorstr"), "8") << c.item;
        const auto paid = trade(account, order, c.item, c.price);
        EXPECT_EQ(member(paid, "errorcode"), "0") << c.item;
        const ItemCatalog::Rule rule = ItemCatalog::rule(c.item);
        // This account buys each item once, so the first-purchase bonus is due every time and the
        // balance adds up over the loop.
        balance += rule.diamonds + rule.firstBonus;
        EXPECT_EQ(member(paid, "diamond"), std::to_string(balance)) << c.item;
    }
}

TEST_F(DiamondShopTradeTest, APaidOrderIsCreditedOnlyForWhatItWasPaid) {
    const Account account = newAccount("quinn");
    paidOrder("quinn", "paid-7", 7, "60");
    EXPECT_EQ(member(trade(account, "paid-7", 7, "6.000000"), "errorstr"), "8");
    EXPECT_EQ(member(trade(account, "paid-7", 7), "errorstr"), "8");
    // The order was entered at 60 and is claimed with 60.000000, so the two are compared as
    // amounts and not as text.
    const auto paid = trade(account, "paid-7", 7, "60.000000");
    EXPECT_EQ(member(paid, "errorcode"), "0");
    // From an empty balance, 630 for the pack and 630 as its first bonus make 1260; a second
    // credit would show as more.
    EXPECT_EQ(member(paid, "diamond"), "1260") << "the first purchase of the pack counts double";
    // Credited once: the same order again answers its first result.
    EXPECT_EQ(member(trade(account, "paid-7", 7, "60.000000"), "diamond"), "1260");
}

TEST_F(DiamondShopTradeTest, TheFirstPurchaseGiftNeedsAPackAndComesOnce) {
    const Account account = newAccount("rita");
    const auto early = trade(account, "gift-1", 12);
    EXPECT_EQ(member(early, "errorcode"), "1");
    EXPECT_EQ(member(early, "errorstr"), "2");
    // The ancient pack is no diamond pack: still no gift.
    paidOrder("rita", "ancients", 14, "30");
    EXPECT_EQ(member(trade(account, "ancients", 14, "30.000000"), "errorcode"), "0");
    EXPECT_EQ(member(trade(account, "gift-2", 12), "errorstr"), "2");

    paidOrder("rita", "pack", 6, "18");
    ASSERT_EQ(member(trade(account, "pack", 6, "18.000000"), "diamond"), "185");
    const auto gift = trade(account, "gift-3", 12);
    EXPECT_EQ(member(gift, "errorcode"), "0");
    EXPECT_EQ(member(gift, "diamond"), "185") << "the gift grants no diamonds";
    // Sending gift-3 again repeats the answer of a trade already done, while gift-4 is a new
    // request and meets the once-only rule.
    EXPECT_EQ(member(trade(account, "gift-3", 12), "errorcode"), "0") << "its re-send answers its first result";
    EXPECT_EQ(member(trade(account, "gift-4", 12), "errorstr"), "1");
}

TEST_F(DiamondShopTradeTest, TheRandomGildCostsItsConfiguredPrice) {
    const Account account = newAccount("sven");
    // The price is 500: 999 leaves 499, one diamond short of a second gild, which is refused and
    // takes nothing.
    grant(account, 999);
    const auto gild = trade(account, "gild-1", 3);
    EXPECT_EQ(member(gild, "errorcode"), "0");
    EXPECT_EQ(member(gild, "diamond"), "499");
    const auto poor = trade(account, "gild-2", 3);
    EXPECT_EQ(member(poor, "errorcode"), "1");
    EXPECT_EQ(member(poor, "errorstr"), "3");
    EXPECT_EQ(member(poor, "diamond"), "499");
}

}  // namespace
}  // namespace servertest
