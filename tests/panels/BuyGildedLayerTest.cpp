// The gild grants with the real model: three drawn gilds when trade 3 is
// confirmed (answered through the real reply handler) and the first-purchase
// gift of the heroes 2 and 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/DiamondSpend.h"
#include "battle/TradingFixture.h"
#include "model/StoreItemHandle.h"
#include "model/base/RecordAccess.h"
#include "panels/BuyGildedLayer.h"
#include "panels/PopupFixture.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"

namespace {

using namespace recordAccess;
using namespace tradingfixture;

// The press, the price lookup and the reply all use this one number, so they always speak of the
// same trade.
constexpr int kGildItem = 3;

// Searches by the hero's own id, not by row. An id missing from the list gives -1, which can't be
// mistaken for a hero with no gilds.
int gildsOf(Engine& engine, int heroId) {
    vg::Array* heroes = engine.getGildedInfos();
    for (std::size_t row = 0; row < heroes->count(); ++row) {
        const vg::Dictionary* hero = dictAt(heroes, static_cast<long>(row));
        if (intOf(hero, "id") == heroId) return intOf(hero, "gilded");
    }
    return -1;
}

// Adds up every hero's gilds, so a test can check how many were granted without knowing which
// heroes were drawn.
int totalGilds(Engine& engine) {
    int total = 0;
    vg::Array* heroes = engine.getGildedInfos();
    for (std::size_t row = 0; row < heroes->count(); ++row) total += intOf(dictAt(heroes, static_cast<long>(row)), "gilded");
    return total;
}

class BuyGildedLayerTest : public PopupFixture {
protected:
    // Type 0 is the purchase and type 1 the gift. The grant itself opens the popup, which is then
    // looked up by kind; null means that none is open or that it is of another class.
    BuyGildedLayer* grant(int type) {
        play_->buyGildedType(type);
        return dynamic_cast<BuyGildedLayer*>(openOfKind(PopupKind::GildGrant));
    }
    // The draw works on rows while grants are recorded by id, so this turns the one into the
    // other.
    int idAtRow(std::size_t row) const { return intOf(dictAt(play_->engine->getGildedInfos(), static_cast<long>(row)), "id"); }
    int gilds(int heroId) const { return gildsOf(*play_->engine, heroId); }
    // Removes from the end so that the rows left keep their numbers. A list already at or below
    // the count stays as it is.
    void keepHeroes(std::size_t count) {
        vg::Array* heroes = play_->engine->getGildedInfos();
        while (heroes->count() > count) heroes->removeObjectAtIndex(heroes->count() - 1);
    }
};

// The draw is 1 + random % (n - 1): never the first hero, repeats allowed.
TEST_F(BuyGildedLayerTest, APurchaseGildsThreeDrawnHeroesButNeverTheFirst) {
    ASSERT_NE(start(), nullptr);
    const std::size_t heroes = play_->engine->getGildedInfos()->count();
    // Rows 1 and n - 1 must be two different heroes. With only two heroes they would be the same
    // one, and the separate counts of +2 and +1 could not hold.
    ASSERT_GE(heroes, 3u);
    const int twice = idAtRow(1);
    const int last = idAtRow(heroes - 1);
    const int before = gilds(twice), lastBefore = gilds(last);
    // Shown beforehand, so that finding it hidden later proves the grant hid it.
    play_->treasureBoxButton->setVisible(true);
    // With n heroes the three numbers give row 1 + 0 = 1, then 1 + (n - 1) % (n - 1) = 1, then 1 +
    // (n - 2) = n - 1. For n = 5 the numbers 0, 4, 3 give rows 1, 1, 4. The second one checks that
    // the modulus wraps back to row 1 and does not run past the end.
    scriptRandom({0, static_cast<std::uint32_t>(heroes - 1), static_cast<std::uint32_t>(heroes - 2)});
    BuyGildedLayer* popup = grant(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getGildedIds(), (std::vector<int>{twice, twice, last}));
    EXPECT_EQ(gilds(twice), before + 2);
    EXPECT_EQ(gilds(last), lastBefore + 1);
    EXPECT_EQ(gilds(idAtRow(0)), 0);
    EXPECT_EQ(popup->getTitle()->getString(), vg::formatText(text("BuyGildedLayer_cpp_1"), 3));
    EXPECT_TRUE(shows(popup->getBackground(), textOf(dictAt(play_->engine->getGildedInfos(), 1), "name")));
    EXPECT_TRUE(play_->popupOpen);
    EXPECT_FALSE(play_->treasureBoxButton->isVisible());
    // A purchase must not use up the gift, so the flag set by type 1 stays false here.
    EXPECT_FALSE(play_->gildedGiftTaken);
    press(popup, BuyGildedLayer::kCloseTag);
    EXPECT_EQ(openOfKind(PopupKind::GildGrant), nullptr);
    EXPECT_EQ(openOfKind(PopupKind::Gilded), nullptr) << "the close button only closes";
    EXPECT_FALSE(play_->popupOpen);
    // The gilds were added when the popup opened; closing it neither adds them again nor takes
    // them back.
    EXPECT_EQ(gilds(twice), before + 2);
}

TEST_F(BuyGildedLayerTest, OkOpensTheGildedHeroesOnceAndKeepsAnOpenOne) {
    ASSERT_NE(start(), nullptr);
    // In the second round the gilded popup is already open before OK is pressed, so OK must reuse
    // it and not stack another.
    for (const bool gildedOpen : {false, true}) {
        if (gildedOpen) play_->popups().open(PopupRequest::of(PopupKind::Gilded));
        BuyGildedLayer* popup = grant(0);
        ASSERT_NE(popup, nullptr);
        press(popup, BuyGildedLayer::kOkTag);
        EXPECT_EQ(openOfKind(PopupKind::GildGrant), nullptr) << gildedOpen;
        std::size_t gilded = 0;
        // Counts the entries, because a lookup by kind would look the same with one popup or two.
        for (PopupKind kind : play_->popups().openPopups()) gilded += kind == PopupKind::Gilded ? 1u : 0u;
        EXPECT_EQ(gilded, 1u) << gildedOpen;
        EXPECT_FALSE(play_->popupOpen) << gildedOpen;
        // Whichever way it was opened, it is closed here so that the next round begins without it.
        play_->popups().close(PopupKind::Gilded);
    }
}

TEST_F(BuyGildedLayerTest, TheGiftGildsTheHeroesTwoAndThreeAndAddsTwoSouls) {
    ASSERT_NE(start(), nullptr);
    Engine& engine = *play_->engine;
    // The first hero is taken by row and the other two by id, since the gift names its heroes by
    // id and draws nothing.
    const int two = gilds(2), three = gilds(3), first = gilds(idAtRow(0));
    const int souls = engine.ascendCount;
    BuyGildedLayer* popup = grant(1);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getGildedIds(), (std::vector<int>{2, 3}));
    EXPECT_EQ(gilds(2), two + 1);
    EXPECT_EQ(gilds(3), three + 1);
    EXPECT_EQ(gilds(idAtRow(0)), first);
    EXPECT_EQ(engine.ascendCount, souls + BuyGildedLayer::kGiftSouls);
    EXPECT_TRUE(play_->gildedGiftTaken);
    EXPECT_EQ(popup->getTitle()->getString(), vg::formatText(text("FreeGiftLayer_4"), 1));
    EXPECT_TRUE(shows(popup->getBackground(), text("FreeGiftLayer_6")));
}

TEST_F(BuyGildedLayerTest, TooFewHeroesGrantNothingAndShowTheTitleOnly) {
    struct Case {
        std::size_t heroes;
        int type;
    };
    // With one hero, n - 1 is 0 and the modulus of the draw would divide by zero, so the grant has
    // to stop before drawing. With an empty list the gift finds neither hero 2 nor hero 3.
    for (const Case c : {Case{1, 0}, Case{0, 0}, Case{0, 1}}) {
        ASSERT_NE(start(), nullptr);
        keepHeroes(c.heroes);
        const int souls = play_->engine->ascendCount;
        BuyGildedLayer* popup = grant(c.type);
        ASSERT_NE(popup, nullptr) << c.heroes;
        EXPECT_TRUE(popup->getGildedIds().empty()) << c.heroes;
        // An emptied list has no row 0 to read.
        if (c.heroes > 0) {
            EXPECT_EQ(gilds(idAtRow(0)), 0) << c.heroes;
        }
        EXPECT_EQ(play_->engine->ascendCount, souls) << c.heroes;
        // A gift that reached nobody adds no souls and is not marked as taken.
        EXPECT_FALSE(play_->gildedGiftTaken) << c.heroes;
        press(popup, BuyGildedLayer::kCloseTag);
        EXPECT_FALSE(play_->popupOpen) << c.heroes;
        // The list was cut short, so each case gets a new fixture. The last SetUp pairs with the
        // TearDown that GoogleTest runs after the test.
        TearDown();
        SetUp();
    }
}

// The gilds are granted when the server confirms trade 3, never before.
class BuyGildedTradeTest : public TradingFixture {};

TEST_F(BuyGildedTradeTest, OnlyAConfirmedTradeGrantsTheGilds) {
    for (const End end : {End::Confirmed, End::Refused, End::HttpError, End::NoAnswer, End::NotYet}) {
        startTrading(100000);
        Engine& engine = *play_->engine;
        // The draw is not scripted in this test, so only the total over all heroes can be
        // foretold.
        const int total = totalGilds(engine);
        DiamondSpend spend = DiamondSpend::purchase(*play_, kGildItem);
        ASSERT_EQ(spend.press(), DiamondSpend::Press::Sent);
        EXPECT_EQ(spend.press(), DiamondSpend::Press::Waiting) << "a second press sends nothing";
        EXPECT_FALSE(play_->popups().isOpen(PopupKind::GildGrant));
        const int price = static_cast<int>(StoreItemHandle::getInstance()->getStoreCurPrice(kGildItem));
        // The last argument is the balance left after paying, so it is worked out from the current
        // price.
        endTrade(end, kGildItem, 100000 - price);
        const int after = totalGilds(engine);
        const bool confirmed = end == End::Confirmed;
        EXPECT_EQ(play_->popups().isOpen(PopupKind::GildGrant), confirmed) << static_cast<int>(end);
        EXPECT_EQ(after, total + (confirmed ? BuyGildedLayer::kPurchaseDraws : 0)) << static_cast<int>(end);
        // However the trade ends, both the shared busy flag and the spend's own waiting state must
        // be released, or the next press would still count as waiting.
        EXPECT_FALSE(services_->busy) << static_cast<int>(end);
        EXPECT_FALSE(spend.waiting()) << static_cast<int>(end);
        TearDown();
        SetUp();
    }
}

}  // namespace
