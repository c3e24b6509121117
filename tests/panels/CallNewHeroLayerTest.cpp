// The new-hero popup with the real model: the box hero (999, item 51) and
// the atlas hero (28, item 53) called for diamonds, each trade answered
// through the real reply handler.
#include <gtest/gtest.h>

#include <string>

#include "battle/TradingFixture.h"
#include "model/StoreItemHandle.h"
#include "panels/CallNewHeroLayer.h"
#include "panels/kit/DiamondPriceTag.h"
#include "panels/kit/LinkLabel.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/system/UserDefault.h"
#include "support/PopupProbe.h"

namespace {

using namespace tradingfixture;

class CallNewHeroLayerTest : public TradingFixture {
protected:
    // The platform flag is kept in the shared UserDefault and would outlast the test that sets it,
    // so it is put back to false here. Tests that call TearDown between their cases pass through
    // this too.
    void TearDown() override {
        vg::UserDefault::getInstance().setBoolForKey("isUCAndxiaomiplatform", false);
        TradingFixture::TearDown();
    }
    // The hero must be set before create, which is given only the play and no hero id.
    CallNewHeroLayer* openFor(int heroId) {
        play_->callHeroIndex = heroId;
        return CallNewHeroLayer::create(play_);
    }
    // Looks up the popup by its tag among the children of the play; null means it is closed.
    CallNewHeroLayer* shown() const {
        return dynamic_cast<CallNewHeroLayer*>(play_->getChildByTag(CallNewHeroLayer::kTag));
    }
    // A failed ASSERT leaves only this helper, not the test that called it. It still keeps the
    // line below from using a null popup.
    void pressBuy() {
        ASSERT_NE(shown(), nullptr);
        driver_.tap(shown()->buttonPoint(CallNewHeroLayer::kBuyTag));
    }
    // The play's own touches are off while the popup is up, so this also tells whether closing it
    // gave them back.
    bool touchEnabled() const { return play_->touchListener->isEnabled(); }
    // The queue holds finished texts, so the key is turned into the current language before
    // comparing.
    bool alerted(const std::string& key) const {
        const std::string wanted = CurrentLanguage::getInstance()->getStringForKey(key);
        for (const std::string& queued : play_->alertQueue)
            if (queued == wanted) return true;
        return false;
    }
};

TEST_F(CallNewHeroLayerTest, ShortOfDiamondsTheButtonOpensTheShopAndThePopupStays) {
    // 10 diamonds are below the price, so the press must end in the shop without a trade going
    // out.
    startTrading(10);
    openFor(999);
    ASSERT_NE(shown(), nullptr);
    EXPECT_FALSE(touchEnabled());
    pressBuy();
    EXPECT_TRUE(tradesSent().empty());
    EXPECT_NE(standIn("StoreDiamond"), nullptr);
    EXPECT_NE(shown(), nullptr);
}

TEST_F(CallNewHeroLayerTest, TwoQuickPressesSendOneTradeAndTheConfirmationAddsTheHero) {
    struct Case {
        int heroId;
        int item;
        const char* alert;
    };
    for (const Case c : {Case{999, 51, "Engine_cpp_52"}, Case{28, 53, "Engine_cpp_65"}}) {
        startTrading(1000);
        const int price = static_cast<int>(StoreItemHandle::getInstance()->getStoreCurPrice(c.item));
        openFor(c.heroId);
        pressBuy();
        // The second press comes while the first trade is still unanswered, so the count below
        // must stay at one.
        pressBuy();
        ASSERT_EQ(tradesSent().size(), 1u) << c.heroId;
        EXPECT_TRUE(services_->busy);
        EXPECT_TRUE(shown()->isBusy());
        // The reply carries the new balance, and the check at the end of the round expects the
        // engine to hold just that amount.
        endTrade(End::Confirmed, c.item, 1000 - price);
        // One step runs before the popup is looked for, so a removal left to the next frame has
        // been done by then.
        driver_.step();
        EXPECT_EQ(shown(), nullptr) << c.heroId;
        EXPECT_TRUE(c.heroId == 999 ? play_->engine->boxHeroOwned : play_->engine->atlasHeroOwned);
        EXPECT_TRUE(alerted(c.alert)) << c.heroId;
        EXPECT_FALSE(services_->busy);
        EXPECT_TRUE(touchEnabled());
        EXPECT_EQ(play_->engine->getTotalDiamond(), 1000 - price);
        TearDown();
        SetUp();
    }
}

TEST_F(CallNewHeroLayerTest, AFailedTradeShowsItsAlertAndTheButtonWorksAgain) {
    for (const End end : {End::Refused, End::HttpError, End::NoAnswer}) {
        startTrading(1000);
        openFor(999);
        pressBuy();
        // Nothing was bought, so the reply is given the full 1000 as the balance.
        endTrade(end, 51, 1000);
        EXPECT_FALSE(services_->busy);
        ASSERT_NE(shown(), nullptr);
        EXPECT_FALSE(shown()->isBusy());
        EXPECT_FALSE(play_->engine->boxHeroOwned);
        if (end == End::Refused) {
            EXPECT_TRUE(alerted("Engine_cpp_55"));
        }
        // The list of sent trades is not cleared, so a count of two proves that this press got
        // through after the failure.
        pressBuy();
        EXPECT_EQ(tradesSent().size(), 2u);
        TearDown();
        SetUp();
    }
}

TEST_F(CallNewHeroLayerTest, TheLabelShowsTheListPriceAndTheBalanceMeetsTheCurrentOne) {
    startTrading(399);
    // 80 percent of 400 is 320. A balance of 399 lies between the two prices, so a trade goes out
    // only if the current price is the one compared. The item has to be set before the popup opens
    // and reads it.
    StoreItemHandle::getInstance()->addStoreItem(51, 80, 400.0f);
    openFor(999);
    ASSERT_NE(shown()->getPriceTag().price(), nullptr);
    EXPECT_EQ(shown()->getPriceTag().price()->getString(), DiamondPriceTag::priceText(400));
    pressBuy();
    EXPECT_EQ(tradesSent().size(), 1u) << "399 diamonds meet the sale price of 320";
}

TEST_F(CallNewHeroLayerTest, TheWechatLinkShowsForTheBoxHeroOffTheUCAndXiaomiPlatforms) {
    startTrading(0);
    EXPECT_NE(openFor(999)->getLink(), nullptr);
    // The old popup is closed and a step is run before the next one opens, so that two popups with
    // the same tag never stand side by side.
    shown()->closeCallBack();
    driver_.step();
    EXPECT_EQ(openFor(28)->getLink(), nullptr);
    shown()->closeCallBack();
    driver_.step();
    // Set before the popup is created, as that is when the test expects the link to be left out.
    vg::UserDefault::getInstance().setBoolForKey("isUCAndxiaomiplatform", true);
    EXPECT_EQ(openFor(999)->getLink(), nullptr);
}

TEST_F(CallNewHeroLayerTest, SlidingOffTheLinkOpensNothingAndATapOpensTheWechatPopup) {
    startTrading(0);
    LinkLabel* link = openFor(999)->getLink();
    ASSERT_NE(link, nullptr);
    // A node's position is relative to its parent while touches come in world coordinates, so the
    // point is converted through the parent.
    const vg::Vec2 on = link->getParent()->convertToWorldSpace(link->getPosition());
    // Kept so that the label can be shown to be back in its place once the finger has slid off.
    const vg::Vec2 place = link->getPosition();
    driver_.touchBegan(0, on);
    EXPECT_TRUE(link->isPressed());
    // 200 points higher is well off the text, and the press must end at the move, before the
    // finger is lifted.
    driver_.touchMoved(0, vg::Vec2(on.x, on.y + 200));
    EXPECT_FALSE(link->isPressed());
    EXPECT_EQ(link->getPosition(), place);
    driver_.touchEnded(0, vg::Vec2(on.x, on.y + 200));
    EXPECT_EQ(popupOf(play_, "WechatLayer"), nullptr);
    // A full tap after the broken-off one shows that sliding away has not left the link dead.
    driver_.tap(on);
    EXPECT_NE(popupOf(play_, "WechatLayer"), nullptr);
    EXPECT_NE(shown(), nullptr) << "the WeChat popup opens over this one";
}

}  // namespace
