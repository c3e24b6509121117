// The diamond shop and the gilded heroes against the local game server: a
// pack bought through the stand-in SDK is credited once the server confirms
// its order, the first-purchase gift follows with its own confirmation, and
// a random gild costs the configured price.
#include <gtest/gtest.h>

#include <string>

#include "flows/FlowFixture.h"
#include "panels/GildedLayer.h"
#include "popups/StoreDiamond.h"
#include "server/ServerStore.h"
#include "support/PopupProbe.h"

namespace {

class ShopFlowTest : public flowtest::FlowFixture {
protected:
    // The stand-in SDK's orders never reach the server before their trade.
    void adjust(ServerOptions& options) override { options.trustClientOrders = true; }
};

TEST_F(ShopFlowTest, APackThroughTheSdkIsCreditedAndTheGiftFollowsOnce) {
    GamePlay* play = enterBattle("pack-buyer");
    ASSERT_NE(play, nullptr);
    const int start = play->engine->getTotalDiamond();
    play->OpenStroeDiamond();
    auto* shop = dynamic_cast<StoreDiamond*>(popupOf(play, "StoreDiamond"));
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->hasBadge(3));
    driver_.tap(shop->buttonPoint(3));
    // 630 diamonds, doubled the first time.
    ASSERT_TRUE(pumpUntil([&] { return play->engine->getTotalDiamond() == start + 1260; }));
    EXPECT_FALSE(shop->hasBadge(3));
    ASSERT_TRUE(pumpUntil([&] { return play->popups().isOpen(PopupKind::GildGrant); }));
    EXPECT_TRUE(play->engine->CheckIsItemId(",12,"));
    const std::int64_t user = play->engine->getUserId();
    EXPECT_EQ(server_->store().diamonds(user), start + 1260);
    ASSERT_TRUE(pumpUntil([&] { return play->engine->getPendingTrades().empty(); }));
    play->popups().close(PopupKind::GildGrant);

    // The second pack: credited, no second gift.
    driver_.tap(shop->buttonPoint(2));
    ASSERT_TRUE(pumpUntil([&] { return play->engine->getTotalDiamond() == start + 1260 + 185; }));
    ASSERT_TRUE(pumpUntil([&] { return play->engine->getPendingTrades().empty(); }));
    EXPECT_FALSE(play->popups().isOpen(PopupKind::GildGrant));
    EXPECT_EQ(server_->store().diamonds(user), start + 1260 + 185);
}

TEST_F(ShopFlowTest, ARandomGildCostsTheConfiguredPriceOnlyOnceConfirmed) {
    GamePlay* play = enterBattle("gild-buyer");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return play->engine->isPayInfoLoaded(); }));
    const std::int64_t user = play->engine->getUserId();
    server_->store().grantDiamonds(user, 500 - play->engine->getTotalDiamond());
    play->engine->diamond = 500;
    play->popups().open(PopupRequest::of(PopupKind::Gilded));
    vg::RefPtr<PopupFrame> gilded(popupOf(play, "GildedLayer"));
    ASSERT_NE(gilded, nullptr);
    driver_.tap(gilded->buttonPoint(GildedLayer::kRandomGildTag));
    EXPECT_FALSE(play->popups().isOpen(PopupKind::GildGrant));
    ASSERT_TRUE(pumpUntil([&] { return play->popups().isOpen(PopupKind::GildGrant); }));
    EXPECT_EQ(play->engine->getTotalDiamond(), 0);
    EXPECT_EQ(server_->store().diamonds(user), 0);
}

}  // namespace
