// A player buys every item of the store against the local game server: each
// is charged by the server and applied only once it confirmed the trade.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flows/FlowFixture.h"
#include "model/RelicItemHandle.h"
#include "model/StoreItemHandle.h"
#include "model/base/BigNumbers.h"
#include "panels/kit/ConfirmDialog.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/system/HttpClient.h"
#include "popups/StoreLayer.h"
#include "server/ItemCatalog.h"
#include "server/ServerStore.h"
#include "support/PopupProbe.h"

namespace {

class StoreFlowTest : public flowtest::FlowFixture {
protected:
    PopupFrame* open(GamePlay* play, PopupKind kind) const {
        PopupFrame* found = nullptr;
        for (PopupFrame* popup : PopupFrame::openOn(play))
            if (popup->kind() == kind) found = popup;
        return found;
    }
    void tap(const PopupFrame* popup, int tag) { driver_.tap(popup->buttonPoint(tag)); }
};

TEST_F(StoreFlowTest, APlayerBuysEveryStoreItemAndEachIsChargedAndAppliedOnceConfirmed) {
    launch();
    registerPlayer("store-buyer", "s3cret-pass");
    GamePlay* play = running<GamePlay>();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return play->engine->isPayInfoLoaded(); }));
    Engine& engine = *play->engine;
    const int user = engine.getUserId();

    // The month card (the 30-yuan offer, paid), an ascension and zone 100,
    // so that the level-150 item may be bought: the server sees them once
    // the client has saved (it saves and asks again when refused for that).
    ServerStore::TradeInput card;
    card.accountId = user;
    card.tradeNo = "card-order-1";
    card.itemId = 14;
    card.rule = ItemCatalog::rule(14);
    card.trustUnknownOrders = true;
    card.fee = 30.0;  // the 30-yuan offer's price
    ASSERT_EQ(server_->store().trade(card).errorcode, "0");
    engine.boughtItems = "14";
    engine.worldAscensions = 1;
    for (int zone = static_cast<int>(engine.getZoneList()->count()); zone < 100; ++zone) engine.addZoneList(zone);
    engine.addAscend(30);
    // Damage per second, so that four hours of it pay.
    engine.currentDps = bigNumbers::big(1000);
    play->UpdateGameInfosFromEngineData();
    ASSERT_TRUE(pumpUntil([&] { return vg::HttpClient::getInstance().inFlight() == 0; }));

    server_->store().grantDiamonds(user, 3000);
    engine.diamond = static_cast<int>(server_->store().diamonds(user));
    play->specialFuncLayer->skillTimers[0].remaining = 600;
    vg::Node* button = play->storeButton;
    driver_.tap(button->getParent()->convertToWorldSpace(button->getPosition()));
    vg::RefPtr<StoreLayer> store(dynamic_cast<StoreLayer*>(popupOf(play, "StoreLayer")));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(play->soulPurchaseAmount, 30);

    const int relicsBefore =
        RelicItemHandle::getInstance()->getUnEquipCount() + RelicItemHandle::getInstance()->getEquipCount();
    const clickerNum goldBefore = engine.getCurrentGold();
    // Every hero to level 150 first, before any confirmed trade has saved the game.
    std::vector<int> tags = StoreLayer::rowTags();
    std::stable_partition(tags.begin(), tags.end(), [](int tag) { return tag == StoreLayer::kLevelTag; });
    for (const int tag : tags) {
        SCOPED_TRACE("row " + std::to_string(tag));
        const int before = static_cast<int>(server_->store().diamonds(user));
        const int price = static_cast<int>(StoreItemHandle::getInstance()->getStoreCurPrice(StoreLayer::itemOf(tag)));
        ASSERT_GT(price, 0);
        store->pressRow(tag);
        if (PopupFrame* question =
                open(play, tag == StoreLayer::kSoulTag ? PopupKind::SoulPurchase : PopupKind::Confirm))
            tap(question, ConfirmDialog::kConfirmTag);
        ASSERT_TRUE(store->waiting(tag));
        ASSERT_TRUE(pumpUntil([&] { return !store->waiting(tag); }));
        EXPECT_EQ(server_->store().diamonds(user), before - price);
        EXPECT_EQ(engine.getTotalDiamond(), before - price);
        EXPECT_EQ(store->getBalanceLabel()->getString(), std::to_string(before - price));
        // What the item opened over the store goes again.
        for (const PopupKind kind : {PopupKind::GildGrant, PopupKind::CardPack, PopupKind::RelicItems})
            while (play->popups().isOpen(kind)) play->popups().close(kind);
    }
    EXPECT_TRUE(bigNumbers::less(goldBefore, engine.getCurrentGold()));
    EXPECT_GE(engine.getHeroSouls(), 30);
    EXPECT_LE(play->specialFuncLayer->skillTimers[0].remaining, 1);
    EXPECT_FALSE(engine.isVisibleAllHeroLevel150());
    EXPECT_EQ(RelicItemHandle::getInstance()->getUnEquipCount() + RelicItemHandle::getInstance()->getEquipCount(),
              relicsBefore + 3);
    EXPECT_EQ(engine.getPendingTrades().size(), 0u);

    // The month card's diamonds, once a day.
    tap(store.get(), StoreLayer::kMonthCardTag);
    ASSERT_TRUE(pumpUntil([&] { return engine.isMonthCardDiamondTaken(); }));
    ASSERT_TRUE(pumpUntil([&] { return engine.getPendingTrades().empty(); }));
    EXPECT_FALSE(store->getMonthButton()->isEnabled());
}

}  // namespace
