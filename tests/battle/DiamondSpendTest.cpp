// Diamond spends and grants of the battle scene with the real model: the
// balance check against the current price, one trade at a time, the busy
// overlay and the report on every end of the trade, answered through the
// real reply handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/TradingFixture.h"
#include "battle/DiamondSpend.h"
#include "support/PopupProbe.h"
#include "model/StoreItemHandle.h"
#include "model/TradeReplies.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/HttpResponse.h"
#include "services/net/ServerConnect.h"
#include "support/RecordingGameServer.h"

namespace {

using namespace tradingfixture;
using DiamondSpendTest = TradingFixture;

TEST_F(DiamondSpendTest, TheBalanceIsCheckedAgainstTheCurrentPriceAndShortOpensTheDiamondShop) {
    struct Case {
        const char* name;
        int balance;
        int discount;
        bool grant;
        Press expected;
    };
    // The price is the list price times the discount in percent: 400 at 80 gives 320, and 100
    // leaves it at 400. The balances sit on both sides of each limit, because an equal balance is
    // enough and one diamond less opens the shop.
    const Case cases[] = {
        {"below the list price", 399, 100, false, Press::ShopOpened},
        {"at the list price", 400, 100, false, Press::Sent},
        {"above the list price", 401, 100, false, Press::Sent},
        {"below the sale price", 319, 80, false, Press::ShopOpened},
        {"at the sale price", 320, 80, false, Press::Sent},
        {"between the sale and the list price", 399, 80, false, Press::Sent},
        {"a grant with no diamonds", 0, 100, true, Press::Sent},
    };
    // The rows share one scene, so each sets its own balance and price before it builds a spend.
    startTrading(0);
    for (const Case& c : cases) {
        play_->engine->diamond = c.balance;
        StoreItemHandle::getInstance()->addStoreItem(kBoxHero, c.discount, 400.0f);
        DiamondSpend spend = c.grant ? DiamondSpend::grant(*play_, kBoxHero) : DiamondSpend::purchase(*play_, kBoxHero);
        // The server's record grows from row to row, so only the increase over this count tells
        // whether the press sent a trade.
        const std::size_t sent = tradesSent().size();
        EXPECT_EQ(spend.press(), c.expected) << c.name;
        const bool traded = c.expected == Press::Sent;
        EXPECT_EQ(tradesSent().size(), sent + (traded ? 1u : 0u)) << c.name;
        EXPECT_EQ(services_->busy, traded) << c.name;
        EXPECT_EQ(spend.waiting(), traded) << c.name;
        EXPECT_EQ(popupOf(play_, "StoreDiamond") != nullptr, !traded) << c.name;
        // Only a sent trade has arguments to read. Entry 4 is the item id and entry 5 the price,
        // both as text.
        if (traded) {
            // The server fixes the charge: the trade carries price 0.
            EXPECT_EQ(server_->arguments.back()[4], std::to_string(kBoxHero)) << c.name;
            EXPECT_EQ(server_->arguments.back()[5], "0.000000") << c.name;
        }
        // An open shop or a busy overlay left from this row would falsify the checks of the next
        // one.
        if (PopupFrame* shop = popupOf(play_, "StoreDiamond")) shop->close();
        play_->RemoveProgressLayer();
    }
    // The sale price is 400 * 80 / 100 = 320, while a grant costs 0 whatever the shop entry says.
    StoreItemHandle::getInstance()->addStoreItem(kBoxHero, 80, 400.0f);
    EXPECT_FLOAT_EQ(DiamondSpend::purchase(*play_, kBoxHero).currentPrice(), 320.0f);
    EXPECT_FLOAT_EQ(DiamondSpend::grant(*play_, kBoxHero).currentPrice(), 0.0f);
}

class DiamondSpendEndTest : public DiamondSpendTest, public ::testing::WithParamInterface<End> {};

TEST_P(DiamondSpendEndTest, EveryEndTakesTheOverlayDownReportsOnceAndFreesTheSpend) {
    startTrading(500);
    DiamondSpend spend = DiamondSpend::purchase(*play_, kBoxHero);
    std::vector<Outcome> heard;
    // Taken inside the callback, because the state after endTrade() could not show whether the
    // model was changed before or after the report.
    bool ownedWhenHeard = false;
    auto record = [&](Outcome outcome) {
        heard.push_back(outcome);
        ownedWhenHeard = play_->engine->boxHeroOwned;
    };
    ASSERT_EQ(spend.press(record), Press::Sent);
    // A second quick press sends nothing.
    EXPECT_EQ(spend.press(record), Press::Waiting);
    EXPECT_EQ(tradesSent().size(), 1u);
    EXPECT_TRUE(services_->busy);

    // The 100 is the balance a confirmed trade leaves. The other ends keep the 500 from the start.
    endTrade(GetParam(), kBoxHero, 100);
    // Comparing the whole list checks the kind of outcome and that it came exactly once.
    ASSERT_EQ(heard, std::vector<Outcome>{outcomeOf(GetParam())});
    EXPECT_FALSE(services_->busy);
    EXPECT_FALSE(spend.waiting());
    const bool confirmed = GetParam() == End::Confirmed;
    // Applied by the model before the report, and only when confirmed.
    EXPECT_EQ(ownedWhenHeard, confirmed);
    EXPECT_EQ(play_->engine->boxHeroOwned, confirmed);
    EXPECT_EQ(play_->engine->getTotalDiamond(), confirmed ? 100 : 500);

    // Works again: a new trade, or the shop for the balance the server left.
    const std::size_t sent = tradesSent().size();
    // After a confirmed trade the 100 diamonds are below the price, so the shop opens. With 500
    // still there a new trade goes out, and as nobody answers it the list of reports stays at one.
    EXPECT_EQ(spend.press(record), confirmed ? Press::ShopOpened : Press::Sent);
    EXPECT_EQ(tradesSent().size(), sent + (confirmed ? 0u : 1u));
    EXPECT_EQ(heard.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ends, DiamondSpendEndTest,
                         ::testing::Values(End::Confirmed, End::Refused, End::HttpError, End::NoAnswer,
                                           End::BadSignature, End::NotYet));

TEST_F(DiamondSpendTest, ASpendGoneBeforeItsEndReportsToNobodyButTheOverlayGoes) {
    startTrading(500);
    int heard = 0;
    {
        // The spend is destroyed at the end of this block while its trade is still open; the
        // counter it captured by reference lives on outside.
        DiamondSpend spend = DiamondSpend::purchase(*play_, kBoxHero);
        ASSERT_EQ(spend.press([&heard](Outcome) { ++heard; }), Press::Sent);
    }
    // The reply now arrives with no spend to hear it. The callback must not run, yet the overlay
    // must still go, or the scene would stay blocked.
    answer(kBoxHero, 100, 1);
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(services_->busy);
}

class RedBagEndTest : public DiamondSpendTest, public ::testing::WithParamInterface<End> {};

// The bag closes as its trade ends, without waiting for the one-second tick.
TEST_P(RedBagEndTest, TheRedBagClosesOnEveryEndOfItsTrade) {
    startTrading(30);
    // Puts the bag by hand into the state of an opened one, so that the roll can follow at once.
    play_->redBag->setVisible(true);
    play_->redBagOpened = true;
    play_->redBagReady = false;
    // This roll picks a diamond prize, which is granted through a trade for item 80.
    scriptRandom({99999999});
    play_->randomItems();
    ASSERT_TRUE(play_->redBagGrant.waiting());
    ASSERT_EQ(server_->arguments.back()[4], "80");

    // The balance goes from 30 to 37 when confirmed, so the prize is 7, the digit looked for in
    // the label below.
    endTrade(GetParam(), 80, 37);
    EXPECT_FALSE(play_->redBagGrant.waiting());
    EXPECT_FALSE(services_->busy);
    // No time has passed since the answer, so a running action here means the reply itself started
    // the closing.
    EXPECT_GT(play_->redBag->getNumberOfRunningActions(), 0u);
    auto* desc = dynamic_cast<vg::Label*>(play_->redBag->getChildByName("descLabel"));
    ASSERT_NE(desc, nullptr);
    if (GetParam() == End::Confirmed) {
        EXPECT_NE(desc->getString().find('7'), std::string::npos) << desc->getString();
        EXPECT_EQ(play_->engine->getTotalDiamond(), 37);
    } else {
        // Every other end writes no prize and leaves the balance alone, but closes the bag just
        // the same.
        EXPECT_EQ(desc->getString(), "");
        EXPECT_EQ(play_->engine->getTotalDiamond(), 30);
    }
    advance(4.05);
    EXPECT_TRUE(play_->redBagReady);
    EXPECT_FALSE(play_->redBagOpened);
    EXPECT_FALSE(play_->redBag->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ends, RedBagEndTest,
                         ::testing::Values(End::Confirmed, End::Refused, End::HttpError, End::NoAnswer,
                                           End::BadSignature, End::NotYet));

}  // namespace
