// A relic pack bought with diamonds: its three items come only with a
// confirmed trade of item 16, through the real reply handler.
#include <gtest/gtest.h>

#include "battle/GamePlay.h"
#include "battle/TradingFixture.h"
#include "model/RelicItemHandle.h"
#include "panels/BuyRelicItemLayer.h"
#include "panels/kit/PopupFrame.h"

namespace {

using namespace tradingfixture;

constexpr int kRelicPackItem = 16;

class BuyRelicItemTradeTest : public TradingFixture {
protected:
    void SetUp() override {
        TradingFixture::SetUp();
        startTrading(1000);
    }
    // Finds the pack by its class among the open popups; null tells the test that no pack came.
    BuyRelicItemLayer* shown() const {
        for (PopupFrame* popup : PopupFrame::openOn(play_))
            if (auto* pack = dynamic_cast<BuyRelicItemLayer*>(popup)) return pack;
        return nullptr;
    }
    // Counts worn and unworn items together, so the sum grows by three wherever the new ones are
    // put.
    static int itemCount() {
        RelicItemHandle* relics = RelicItemHandle::getInstance();
        return relics->getEquipCount() + relics->getUnEquipCount();
    }
};

TEST_F(BuyRelicItemTradeTest, OnlyAConfirmedTradeBringsTheThreeItems) {
    const struct {
        End end;
        bool brings;
    } cases[] = {{End::Confirmed, true},
                 {End::Refused, false},
                 {End::HttpError, false},
                 {End::BadSignature, false},
                 {End::NoAnswer, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        // Taken anew for each case, since the three items of the confirmed trade stay for the
        // later ones.
        const int before = itemCount();
        // Clears what earlier cases sent; otherwise the second case would already count two
        // trades.
        server_->requests.clear();
        server_->arguments.clear();
        play_->engine->tradeDiamond(Engine::GetTime(), kRelicPackItem, 0);
        ASSERT_EQ(tradesSent().size(), 1u);
        EXPECT_EQ(itemCount(), before);  // nothing while the trade is open
        endTrade(c.end, kRelicPackItem, 900);
        EXPECT_EQ(itemCount() - before, c.brings ? 3 : 0);
        EXPECT_EQ(shown() != nullptr, c.brings);
        // Closed within the round, because a pack left open would make the next, failed trade seem
        // to have brought one.
        if (BuyRelicItemLayer* pack = shown()) {
            EXPECT_EQ(pack->items().size(), 3u);
            pack->close();
        }
    }
}

}  // namespace
