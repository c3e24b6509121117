// Diamond spends and grants of the battle scene with the real model: the
// balance check against the current price, one trade at a time, the busy
// overlay and the report on every end of the trade, answered through the
// real reply handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleFixture.h"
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

using Outcome = DiamondSpend::Outcome;
using Press = DiamondSpend::Press;

constexpr int kBoxHero = 51;

// How a test ends the trade sent last.
enum class End { Confirmed, Refused, HttpError, NoAnswer, BadSignature, NotYet };

class DiamondSpendTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        StoreItemHandle::getInstance()->InitAllStoreItem();
    }
    void TearDown() override {
        link_.reset();
        StoreItemHandle::getInstance()->InitAllStoreItem();
        BattleFixture::TearDown();
    }

    // The scene with a balance; its trades are recorded and answered here.
    void startTrading(int diamonds) {
        ASSERT_NE(start(true,
                        [this](Engine*) {
                            server_ = std::make_shared<testsupport::RecordingGameServer>();
                            return server_;
                        }),
                  nullptr);
        play_->engine->diamond = diamonds;
        link_ = std::make_unique<ServerConnect>(play_->engine.get());
        server_->requests.clear();
        server_->arguments.clear();
    }
    std::vector<std::string> tradesSent() const {
        std::vector<std::string> numbers;
        for (std::size_t i = 0; i < server_->requests.size(); ++i) {
            if (server_->requests[i] == "saveBuyDiamondToServer") numbers.push_back(server_->arguments[i][1]);
        }
        return numbers;
    }
    void answer(const vg::HttpResponse& response) { link_->onHttpGetDiamondStateConnectComplete(response); }
    void answer(int item, int diamond, int code = 0, bool goodSignature = true) {
        ASSERT_FALSE(tradesSent().empty());
        answer(vg::HttpResponse{true, 200,
                                tradereplies::signedTradeReply(tradesSent().back(), item, diamond,
                                                               play_->engine->getUserId(), code,
                                                               code == 0 ? "Success" : "3", goodSignature)});
    }
    // Ends the last trade of that item; `diamond` is the server's balance.
    void endTrade(End end, int item, int diamond) {
        switch (end) {
            case End::Confirmed: answer(item, diamond); break;
            case End::Refused: answer(item, diamond, 1); break;
            case End::HttpError: answer(vg::HttpResponse{true, 500, "busy"}); break;
            case End::NoAnswer: answer(vg::HttpResponse{}); break;
            case End::BadSignature: answer(item, diamond, 0, false); break;
            case End::NotYet:
                // Sent again three times after 5 s each; the fourth "not yet" gives up.
                for (int sent = 0; sent < 4; ++sent) {
                    answer(item, diamond, 9);
                    if (sent < 3) advance(5.1);
                }
                break;
        }
    }
    static Outcome outcomeOf(End end) {
        switch (end) {
            case End::Confirmed: return Outcome::Confirmed;
            case End::Refused: return Outcome::Refused;
            case End::NotYet: return Outcome::GivenUp;
            default: return Outcome::Failed;
        }
    }

    std::shared_ptr<testsupport::RecordingGameServer> server_;
    std::unique_ptr<ServerConnect> link_;
};

TEST_F(DiamondSpendTest, TheBalanceIsCheckedAgainstTheCurrentPriceAndShortOpensTheDiamondShop) {
    struct Case {
        const char* name;
        int balance;
        int discount;
        bool grant;
        Press expected;
    };
    const Case cases[] = {
        {"below the list price", 399, 100, false, Press::ShopOpened},
        {"at the list price", 400, 100, false, Press::Sent},
        {"above the list price", 401, 100, false, Press::Sent},
        {"below the sale price", 319, 80, false, Press::ShopOpened},
        {"at the sale price", 320, 80, false, Press::Sent},
        {"between the sale and the list price", 399, 80, false, Press::Sent},
        {"a grant with no diamonds", 0, 100, true, Press::Sent},
    };
    startTrading(0);
    for (const Case& c : cases) {
        play_->engine->diamond = c.balance;
        StoreItemHandle::getInstance()->addStoreItem(kBoxHero, c.discount, 400.0f);
        DiamondSpend spend = c.grant ? DiamondSpend::grant(*play_, kBoxHero) : DiamondSpend::purchase(*play_, kBoxHero);
        const std::size_t sent = tradesSent().size();
        EXPECT_EQ(spend.press(), c.expected) << c.name;
        const bool traded = c.expected == Press::Sent;
        EXPECT_EQ(tradesSent().size(), sent + (traded ? 1u : 0u)) << c.name;
        EXPECT_EQ(services_->busy, traded) << c.name;
        EXPECT_EQ(spend.waiting(), traded) << c.name;
        EXPECT_EQ(standIn("StoreDiamond") != nullptr, !traded) << c.name;
        if (traded) {
            // The server fixes the charge: the trade carries price 0.
            EXPECT_EQ(server_->arguments.back()[4], std::to_string(kBoxHero)) << c.name;
            EXPECT_EQ(server_->arguments.back()[5], "0.000000") << c.name;
        }
        if (StandInPopup* shop = standIn("StoreDiamond")) shop->close();
        play_->RemoveProgressLayer();
    }
    StoreItemHandle::getInstance()->addStoreItem(kBoxHero, 80, 400.0f);
    EXPECT_FLOAT_EQ(DiamondSpend::purchase(*play_, kBoxHero).currentPrice(), 320.0f);
    EXPECT_FLOAT_EQ(DiamondSpend::grant(*play_, kBoxHero).currentPrice(), 0.0f);
}

class DiamondSpendEndTest : public DiamondSpendTest, public ::testing::WithParamInterface<End> {};

TEST_P(DiamondSpendEndTest, EveryEndTakesTheOverlayDownReportsOnceAndFreesTheSpend) {
    startTrading(500);
    DiamondSpend spend = DiamondSpend::purchase(*play_, kBoxHero);
    std::vector<Outcome> heard;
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

    endTrade(GetParam(), kBoxHero, 100);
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
        DiamondSpend spend = DiamondSpend::purchase(*play_, kBoxHero);
        ASSERT_EQ(spend.press([&heard](Outcome) { ++heard; }), Press::Sent);
    }
    answer(kBoxHero, 100, 1);
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(services_->busy);
}

class RedBagEndTest : public DiamondSpendTest, public ::testing::WithParamInterface<End> {};

// The bag closes as its trade ends, without waiting for the one-second tick.
TEST_P(RedBagEndTest, TheRedBagClosesOnEveryEndOfItsTrade) {
    startTrading(30);
    play_->redBag->setVisible(true);
    play_->redBagOpened = true;
    play_->redBagReady = false;
    scriptRandom({99999999});
    play_->randomItems();
    ASSERT_TRUE(play_->redBagGrant.waiting());
    ASSERT_EQ(server_->arguments.back()[4], "80");

    endTrade(GetParam(), 80, 37);
    EXPECT_FALSE(play_->redBagGrant.waiting());
    EXPECT_FALSE(services_->busy);
    EXPECT_GT(play_->redBag->getNumberOfRunningActions(), 0u);
    auto* desc = dynamic_cast<vg::Label*>(play_->redBag->getChildByName("descLabel"));
    ASSERT_NE(desc, nullptr);
    if (GetParam() == End::Confirmed) {
        EXPECT_NE(desc->getString().find('7'), std::string::npos) << desc->getString();
        EXPECT_EQ(play_->engine->getTotalDiamond(), 37);
    } else {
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
