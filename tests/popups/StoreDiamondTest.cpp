// The diamond shop and the ancient pack with the real model: a pack goes
// through the stand-in SDK, its order is traded and answered through the
// real reply handler, and only the server's confirmation credits it; the
// first-purchase gift comes with the confirmation of item 12, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "battle/TradingFixture.h"
#include "model/base/RecordAccess.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/base/Integer.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/system/UserDefault.h"
#include "platform/system/sdk/StandInSdk.h"
#include "popups/BuyAncientLayer.h"
#include "popups/StoreDiamond.h"

namespace {

using namespace tradingfixture;
using namespace recordAccess;

// The gift is a trade of its own, so the tests look for this id in the same place as a pack's
// type.
constexpr int kGiftItem = 12;

// A purchase here takes two answers: sdkDone() brings the SDK's, which makes the model send a
// trade, and answer() then brings the server's. Call sdkAnswers() before the first product press:
// sdk_ is null until then, and sdkDone() and purchases() dereference it.
class StoreDiamondTest : public TradingFixture {
protected:
    void TearDown() override {
        vg::SdkChannel::install(nullptr);
        sdk_.reset();
        TradingFixture::TearDown();
    }
    // The stand-in SDK answers every purchase with that error code.
    void sdkAnswers(const std::string& code) {
        std::string error;
        sdk_ = vg::StandInSdk::fromJson(
            R"({"supported":["purchase","finishOrder","reNotify"],"answers":{"purchase":{"type":"purchase",)"
            R"("result":{"errorCode":")" +
                code + R"(","order":"order-${order}","type":"${arg:type}"}}}})",
            &error);
        ASSERT_NE(sdk_, nullptr) << error;
        vg::SdkChannel::install(sdk_);
    }
    // The SDK's answers so far reach the model.
    void sdkDone() {
        // The wait comes first, since a step taken while the SDK was still working could miss its
        // answer.
        ASSERT_TRUE(sdk_->waitUntilIdle(std::chrono::seconds(5)));
        driver_.step();
    }
    // White space is stripped so that a search for "type":"7" does not depend on how the JSON was
    // laid out. The lambda takes an unsigned char because isspace is undefined for negative
    // values.
    std::vector<std::string> purchases() const {
        std::vector<std::string> made;
        for (const auto& call : sdk_->calls())
            if (call.method == "purchase") {
                std::string json = call.json;
                json.erase(
                    std::remove_if(json.begin(), json.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
                    json.end());
                made.push_back(json);
            }
        return made;
    }
    // Looked up afresh on each call, so it turns null once the shop has closed.
    StoreDiamond* shop() const { return dynamic_cast<StoreDiamond*>(popupOf(play_, "StoreDiamond")); }
    StoreDiamond* openShop() {
        play_->OpenStroeDiamond();
        return shop();
    }
    void pressProduct(int id) { driver_.tap(shop()->buttonPoint(id)); }
    // The fifth argument of a trade is its item id. At least one request must have been sent:
    // back() on an empty vector is undefined.
    int itemOfLastTrade() const { return std::stoi(server_->arguments.back()[4]); }
    // Returns -1 for a hero with no row, which cannot be mistaken for a listed hero with 0 gilds.
    int gildsOf(int heroId) const {
        vg::Array* heroes = play_->engine->getGildedInfos();
        for (std::size_t row = 0; row < heroes->count(); ++row)
            if (intOf(dictAt(heroes, static_cast<long>(row)), "id") == heroId)
                return intOf(dictAt(heroes, static_cast<long>(row)), "gilded");
        return -1;
    }
    // Pack 3 (type 7) bought and confirmed: the server's balance after it.
    void buyPackThree(int balanceAfter) {
        // Needs an open shop and an SDK that answers "0". It ends with the gift's trade still
        // unanswered, so the caller's next itemOfLastTrade() is 12, not 7.
        pressProduct(3);
        sdkDone();
        ASSERT_EQ(itemOfLastTrade(), 7);
        answer(7, balanceAfter);
    }

    std::shared_ptr<vg::StandInSdk> sdk_;
};

// Products 1, 3 and 4 carry a badge until their types 5, 7 and 8 are in the bought list. So "5"
// leaves {3, 4}, while "6,9,10,12" holds none of the three and removes nothing.
TEST_F(StoreDiamondTest, TheBadgesFollowTheBoughtItems) {
    struct Case {
        const char* bought;
        std::vector<int> badged;
    };
    const Case cases[] = {{"", {1, 3, 4}}, {"5", {3, 4}}, {"6,9,10,12", {1, 3, 4}}, {"5,7,8", {}}};
    for (const Case& c : cases) {
        startTrading(321);
        play_->engine->boughtItems = c.bought;
        StoreDiamond* popup = openShop();
        ASSERT_NE(popup, nullptr) << c.bought;
        EXPECT_EQ(popup->getBalance()->getString(), "321");
        std::vector<int> badged;
        for (int id = StoreDiamond::kFirstProduct; id <= StoreDiamond::kLastProduct; ++id) {
            EXPECT_NE(popup->productButton(id), nullptr) << id;
            if (popup->hasBadge(id)) badged.push_back(id);
        }
        EXPECT_EQ(badged, c.badged) << c.bought;
        // Restarts the game for the next case. Ending on SetUp() keeps the pairs even for the
        // TearDown() that the framework still runs.
        TearDown();
        SetUp();
    }
}

TEST_F(StoreDiamondTest, AProductOutsideTheTableIsNotSold) {
    startTrading(0);
    vg::Dictionary* stray = vg::Dictionary::create();
    stray->setObject(vg::Integer::create(9), "id");
    // The stray item is in the store data before the shop opens, so the missing button shows that
    // the product table decides, not the data.
    play_->engine->storeItems->addObject(stray);
    StoreDiamond* popup = openShop();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->button(9), nullptr);
    EXPECT_EQ(StoreDiamond::productType(9), 0);
    EXPECT_EQ(StoreDiamond::productType(0), 0);
}

TEST_F(StoreDiamondTest, APackIsCreditedOnlyWhenTheServerConfirmsAndTheGiftOnlyWithItemTwelve) {
    startTrading(100);
    sdkAnswers("0");
    openShop();
    pressProduct(3);
    // Comes before sdkDone(), while the first purchase is still open, and so must not reach the
    // SDK.
    pressProduct(3);
    ASSERT_EQ(purchases().size(), 1u) << "two quick presses make one purchase";
    EXPECT_NE(purchases()[0].find("\"type\":\"7\""), std::string::npos) << purchases()[0];
    EXPECT_TRUE(services_->busy);
    sdkDone();
    ASSERT_EQ(tradesSent().size(), 1u);
    EXPECT_EQ(itemOfLastTrade(), 7);
    EXPECT_EQ(play_->engine->getTotalDiamond(), 100) << "nothing before the server confirms";
    EXPECT_TRUE(shop()->hasBadge(3));

    // Read before the confirmation, so the gift is measured as a difference whatever the heroes
    // start with.
    const int two = gildsOf(2), three = gildsOf(3);
    // The reply carries the whole new balance, not an amount to add: 100 becomes 1360, not 1460.
    answer(7, 1360);
    EXPECT_EQ(play_->engine->getTotalDiamond(), 1360);
    EXPECT_EQ(shop()->getBalance()->getString(), "1360");
    EXPECT_FALSE(shop()->hasBadge(3));
    EXPECT_TRUE(shop()->hasBadge(1));
    EXPECT_TRUE(play_->engine->CheckIsItemId(",7,"));
    // The gift is asked for, not granted yet.
    ASSERT_EQ(tradesSent().size(), 2u);
    EXPECT_EQ(itemOfLastTrade(), kGiftItem);
    EXPECT_FALSE(play_->popups().isOpen(PopupKind::GildGrant));
    EXPECT_EQ(gildsOf(2), two);

    // The balance stays at 1360, as the gift costs nothing; heroes 2 and 3 gain one gild each.
    answer(kGiftItem, 1360);
    EXPECT_TRUE(play_->popups().isOpen(PopupKind::GildGrant));
    EXPECT_EQ(gildsOf(2), two + 1);
    EXPECT_EQ(gildsOf(3), three + 1);
    EXPECT_TRUE(play_->engine->CheckIsItemId(",12,"));
    EXPECT_FALSE(services_->busy);
    // pressProduct() taps a point on the screen, so the grant popup is closed before the shop is
    // used again.
    play_->popups().close(PopupKind::GildGrant);

    // A second pack asks for no second gift.
    pressProduct(1);
    sdkDone();
    answer(5, 1480);
    EXPECT_EQ(play_->engine->getTotalDiamond(), 1480);
    // The three trades are 7, 12 and 5; a second gift would have made a fourth.
    EXPECT_EQ(tradesSent().size(), 3u);
    EXPECT_EQ(gildsOf(2), two + 1);
}

TEST_F(StoreDiamondTest, ACancelledPurchaseTradesNothingAndTheShopWorksAgain) {
    startTrading(100);
    sdkAnswers("3");
    openShop();
    pressProduct(4);
    sdkDone();
    EXPECT_TRUE(tradesSent().empty());
    EXPECT_FALSE(services_->busy);
    EXPECT_EQ(play_->engine->getTotalDiamond(), 100);
    EXPECT_TRUE(shop()->hasBadge(4));
    // A second purchase reaching the SDK shows that the cancelled one left no lock behind.
    pressProduct(4);
    EXPECT_EQ(purchases().size(), 2u);
}

// The gift waits for item 12's confirmation: any other end grants nothing.
TEST_F(StoreDiamondTest, AGiftTradeThatIsNotConfirmedGrantsNothing) {
    for (const End end : {End::Refused, End::HttpError, End::NoAnswer, End::BadSignature, End::NotYet}) {
        startTrading(100);
        sdkAnswers("0");
        openShop();
        const int two = gildsOf(2);
        // The pack is confirmed in each round, so only the gift's trade ends badly. The balance of
        // 1360 checked below shows that a failed gift does not take the pack back.
        buyPackThree(1360);
        ASSERT_EQ(itemOfLastTrade(), kGiftItem) << static_cast<int>(end);
        endTrade(end, kGiftItem, 1360);
        EXPECT_FALSE(play_->popups().isOpen(PopupKind::GildGrant)) << static_cast<int>(end);
        EXPECT_EQ(gildsOf(2), two) << static_cast<int>(end);
        EXPECT_FALSE(play_->engine->CheckIsItemId(",12,")) << static_cast<int>(end);
        EXPECT_FALSE(services_->busy) << static_cast<int>(end);
        EXPECT_EQ(play_->engine->getTotalDiamond(), 1360) << static_cast<int>(end);
        TearDown();
        SetUp();
    }
}

// Confirmed with the shop closed (and no store open), the pack still counts
// as bought and the gift is still asked for.
TEST_F(StoreDiamondTest, TheRecordAndTheGiftFollowWithTheShopClosed) {
    startTrading(100);
    sdkAnswers("0");
    openShop();
    pressProduct(3);
    // Closed between the press and the SDK's answer, so neither that answer nor the server's finds
    // a shop to update.
    shop()->closeLayer();
    ASSERT_EQ(shop(), nullptr);
    sdkDone();
    answer(7, 1360);
    EXPECT_TRUE(play_->engine->CheckIsItemId(",7,"));
    EXPECT_EQ(itemOfLastTrade(), kGiftItem);
    answer(kGiftItem, 1360);
    EXPECT_TRUE(play_->popups().isOpen(PopupKind::GildGrant));
    EXPECT_TRUE(play_->gildedGiftTaken);
    play_->popups().close(PopupKind::GildGrant);
    // The reopened shop takes its badges from the bought list, which gained 7 while no shop was
    // there.
    EXPECT_FALSE(openShop()->hasBadge(3));
}

TEST_F(StoreDiamondTest, TheAncientPackBuysTypeFourteenAndLetsGoOnAnyPress) {
    startTrading(100);
    sdkAnswers("0");
    play_->popups().open(PopupRequest::of(PopupKind::AncientPack));
    // The reference keeps the frame valid while its own button closes it.
    vg::RefPtr<PopupFrame> pack(popupOf(play_, "BuyAncientLayer"));
    ASSERT_NE(pack, nullptr);
    driver_.tap(pack->buttonPoint(BuyAncientLayer::kBuyTag));
    driver_.step();
    EXPECT_EQ(popupOf(play_, "BuyAncientLayer"), nullptr);
    ASSERT_EQ(purchases().size(), 1u);
    EXPECT_NE(purchases()[0].find("\"type\":\"14\""), std::string::npos);
    sdkDone();
    ASSERT_EQ(tradesSent().size(), 1u);
    EXPECT_EQ(itemOfLastTrade(), BuyAncientLayer::kProductType);
    // The balance in the reply is the old 100: this pack is recorded as bought but adds no
    // diamonds.
    answer(BuyAncientLayer::kProductType, 100);
    EXPECT_TRUE(play_->engine->CheckIsItemId(",14,"));
    EXPECT_EQ(tradesSent().size(), 1u) << "the ancient pack is no diamond pack: no gift";
    EXPECT_FALSE(services_->busy);

    play_->popups().open(PopupRequest::of(PopupKind::AncientPack));
    pack = vg::RefPtr<PopupFrame>(popupOf(play_, "BuyAncientLayer"));
    ASSERT_NE(pack, nullptr);
    driver_.tap(pack->buttonPoint(BuyAncientLayer::kCloseTag));
    driver_.step();
    EXPECT_EQ(popupOf(play_, "BuyAncientLayer"), nullptr);
    // Still the one purchase from the first half: closing lets the popup go without buying.
    EXPECT_EQ(purchases().size(), 1u);
}

}  // namespace
