// The gilded heroes and the gild move with the real model and art: the
// grid, taps told apart from drags, the move's soul price and its checks,
// and the random gild bought through trade 3 (answered through the real
// reply handler).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/TradingFixture.h"
#include "model/StoreItemHandle.h"
#include "model/base/RecordAccess.h"
#include "panels/ChangeGildedLayer.h"
#include "panels/GildedLayer.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelHeroLayer.h"
#include "panels/PopupFixture.h"
#include "platform/base/Array.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/widgets/ScrollView.h"

namespace {

using namespace recordAccess;
using namespace tradingfixture;

vg::Array* heroesOf(GamePlay* play) { return play->engine->getGildedInfos(); }

// Sums over all rows, the first hero included, so a test can show that a move neither creates nor
// loses a gild without knowing which hero received it.
int totalGilds(GamePlay* play) {
    int total = 0;
    vg::Array* heroes = heroesOf(play);
    for (std::size_t row = 0; row < heroes->count(); ++row)
        total += intOf(dictAt(heroes, static_cast<long>(row)), "gilded");
    return total;
}

// The row is the zero-based place in the model's list, not the hero's id.
void setGilds(GamePlay* play, long row, int gilds) { setNumber(dictAt(heroesOf(play), row), "gilded", gilds); }

int gildsAt(GamePlay* play, long row) { return intOf(dictAt(heroesOf(play), row), "gilded"); }

// A node's position is in its parent's space, so the parent converts it. The result holds for the
// current scroll offset and must be computed again once the list has moved.
vg::Vec2 worldOf(const vg::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

class GildedLayerTest : public PopupFixture {
protected:
    // Opens through the scene's popup host and looks the layer up again by kind, so the cast gives
    // null when nothing of that kind is open.
    GildedLayer* openGilded() {
        play_->popups().open(PopupRequest::of(PopupKind::Gilded));
        return dynamic_cast<GildedLayer*>(openOfKind(PopupKind::Gilded));
    }
    ChangeGildedLayer* move() const { return dynamic_cast<ChangeGildedLayer*>(openOfKind(PopupKind::GildMove)); }
    // Removes from the end of the engine's own array, so the rows that stay keep their indices.
    void keepHeroes(std::size_t count) {
        vg::Array* heroes = heroesOf(play_);
        while (heroes->count() > count) heroes->removeObjectAtIndex(heroes->count() - 1);
    }
    // The engine takes a change rather than a total, hence the difference. The scene is then
    // refreshed from the engine.
    void souls(int n) {
        play_->engine->addHerosoul(n - play_->engine->getHeroSouls());
        play_->UpdateGameInfosFromEngineData();
    }
};

TEST_F(GildedLayerTest, TheGridListsEveryHeroButTheFirstTwoToARow) {
    ASSERT_NE(start(), nullptr);
    const int heroes = static_cast<int>(heroesOf(play_)->count());
    // Buttons 1 to 3 are used below, and row 0 has none, so four heroes are the least this test
    // can work with.
    ASSERT_GE(heroes, 4);
    // Set before the layer opens, so the grid is built with hero 2 already gilded and hero 1 not.
    setGilds(play_, 2, 3);
    GildedLayer* gilded = openGilded();
    ASSERT_NE(gilded, nullptr);
    // Buttons are numbered by the hero's row, so the numbers start at 1 and index 0 gives null.
    EXPECT_EQ(gilded->heroButtonCount(), static_cast<std::size_t>(heroes - 1));
    EXPECT_EQ(gilded->heroButton(0), nullptr) << "the first hero is never listed";
    const vg::MenuItemImage* one = gilded->heroButton(1);
    const vg::MenuItemImage* two = gilded->heroButton(2);
    const vg::MenuItemImage* three = gilded->heroButton(3);
    EXPECT_LT(one->getPosition().x, two->getPosition().x);
    EXPECT_FLOAT_EQ(one->getPosition().y, two->getPosition().y);
    EXPECT_LT(three->getPosition().y, one->getPosition().y);
    EXPECT_FALSE(one->isEnabled());
    EXPECT_TRUE(two->isEnabled()) << "a gilded hero can be tapped";
    // The row count takes the whole list, first hero included, halved and rounded up: 35 heroes
    // give 18 rows, although the 34 listed would fit in 17.
    const float rows = static_cast<float>(GildedLayer::rowCount(heroes));
    // A row takes the button's height plus one percent, and the content height is that times the
    // row count.
    EXPECT_NEAR(gilded->getList()->getContentSize().height, rows * one->getContentSize().height * 1.01f, 0.01f);
    EXPECT_EQ(gilded->getBonus(), play_->engine->getGildedBonus() + GildedLayer::kBaseBonus);
    EXPECT_EQ(GildedLayer::rowCount(35), 18);
    EXPECT_EQ(GildedLayer::rowCount(34), 17);
}

TEST_F(GildedLayerTest, TheMovePriceDoublesEveryTwentyGildsThenEveryHundred) {
    ASSERT_NE(start(), nullptr);
    // The price starts at 2 and doubles per full 20 gilds up to 100, then per full hundred after
    // that. So 80 gilds are four doublings, 2 * 16 = 32, 100 gilds are five, 64, and 200 gilds are
    // six, 128. The pairs such as 19 and 20 or 199 and 200 stand on both sides of a border.
    const struct {
        int gilds;
        int price;
    } cases[] = {{0, 2},    {19, 2},   {20, 4},    {39, 4},    {80, 32},  {99, 32},
                 {100, 64}, {199, 64}, {200, 128}, {299, 128}, {300, 256}};
    for (const auto& c : cases) {
        EXPECT_EQ(ChangeGildedLayer::movePrice(c.gilds), c.price) << c.gilds;
        // Over the real heroes: the first hero's gilds do not count.
        for (long row = 0; row < static_cast<long>(heroesOf(play_)->count()); ++row) setGilds(play_, row, 0);
        // Counting these 50 would show at once: with no other gilds the price would be 8 instead
        // of 2.
        setGilds(play_, 0, 50);
        // The total is split over two heroes, with the odd gild going to the second: 19 becomes 9
        // and 10. A price taken from a single hero would fail from 20 on.
        setGilds(play_, 1, c.gilds / 2);
        setGilds(play_, 2, c.gilds - c.gilds / 2);
        // Despite its name this returns the price for the summed gilds, not the sum.
        EXPECT_EQ(ChangeGildedLayer::calculateTotalGlides(heroesOf(play_)), c.price) << c.gilds;
    }
}

TEST_F(GildedLayerTest, ATapOnAGildedHeroOpensTheMoveAndItsConfirmMovesOneGild) {
    ASSERT_NE(start(), nullptr);
    setGilds(play_, 1, 1);
    souls(10);
    GildedLayer* gilded = openGilded();
    ASSERT_NE(gilded, nullptr);
    // A real touch at the button's place, so the layer's own tap detection is tested too; other
    // tests call openMove directly.
    driver_.tap(worldOf(gilded->heroButton(1)));
    ChangeGildedLayer* dialog = move();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getHeroId(), intOf(dictAt(heroesOf(play_), 1), "id"));
    EXPECT_TRUE(gilded->buttonsDisabled());
    // Both counts are taken before the press, because confirming changes them.
    const int total = totalGilds(play_);
    const std::size_t alerts = play_->alertQueue.size();
    press(dialog, ChangeGildedLayer::kConfirmTag);
    EXPECT_EQ(move(), nullptr);
    EXPECT_FALSE(gilded->buttonsDisabled());
    EXPECT_EQ(gildsAt(play_, 1), 0);
    EXPECT_EQ(totalGilds(play_), total) << "the gild moved to another hero";
    EXPECT_EQ(gildsAt(play_, 0), 0) << "never to the first hero";
    // One gild in all is below 20, so the price is 2, and 10 souls leave 8.
    EXPECT_EQ(play_->engine->getHeroSouls(), 8);
    EXPECT_EQ(play_->alertQueue.size(), alerts + 1);
    EXPECT_EQ(play_->engine->movedGildHeroIndex, -1);
    EXPECT_FALSE(gilded->heroButton(1)->isEnabled()) << "the grid follows the move";
}

TEST_F(GildedLayerTest, ShortOfSoulsTheAlertShowsAndNothingMoves) {
    ASSERT_NE(start(), nullptr);
    setGilds(play_, 1, 1);
    // One soul is just below the lowest price of 2.
    souls(1);
    GildedLayer* gilded = openGilded();
    gilded->openMove(1);
    ASSERT_NE(move(), nullptr);
    press(move(), ChangeGildedLayer::kConfirmTag);
    EXPECT_NE(popupOf(play_, "AlertLayer"), nullptr);
    EXPECT_NE(move(), nullptr) << "the dialog stays";
    EXPECT_EQ(gildsAt(play_, 1), 1);
    EXPECT_EQ(play_->engine->getHeroSouls(), 1);
    popupOf(play_, "AlertLayer")->close();
    // Cancelling frees the grid's buttons again, as confirming does.
    press(move(), ChangeGildedLayer::kCancelTag);
    EXPECT_EQ(move(), nullptr);
    EXPECT_FALSE(gilded->buttonsDisabled());
}

TEST_F(GildedLayerTest, ADragAnotherButtonAndPopupOpenOpenNothing) {
    ASSERT_NE(start(), nullptr);
    setGilds(play_, 1, 1);
    setGilds(play_, 2, 1);
    GildedLayer* gilded = openGilded();
    // The list must be at least 40 points taller than its window, or the drag below would have too
    // little room to scroll.
    ASSERT_GE(gilded->getList()->getContentSize().height, gilded->getList()->getViewSize().height + 40);
    // Both points are read before anything scrolls, and the drag further down makes them out of
    // date.
    const vg::Vec2 one = worldOf(gilded->heroButton(1));
    const vg::Vec2 two = worldOf(gilded->heroButton(2));
    // Lifted over another gilded hero.
    driver_.touchBegan(0, one);
    driver_.touchEnded(0, two);
    EXPECT_EQ(move(), nullptr);
    // The list dragged by more than 5 points, then back over the same hero.
    driver_.touchBegan(0, one);
    driver_.touchMoved(0, vg::Vec2(one.x, one.y + 30));
    driver_.touchMoved(0, vg::Vec2(one.x, one.y + 60));
    // The hero's place is read again after the scroll, so the finger lifts over the same button it
    // pressed. That leaves the distance dragged as the reason for refusing the tap.
    driver_.touchEnded(0, worldOf(gilded->heroButton(1)));
    EXPECT_EQ(move(), nullptr);
    // An ungilded hero, and any hero while a second-level popup is open.
    driver_.tap(worldOf(gilded->heroButton(3)));
    EXPECT_EQ(move(), nullptr);
    // Window height minus content height is negative and brings the top of the list back into
    // view: 300 - 500 gives -200. Without it hero 1 might still be scrolled away from the drag,
    // and the next check would pass for the wrong reason.
    gilded->getList()->setContentOffset(
        vg::Vec2(0, gilded->getList()->getViewSize().height - gilded->getList()->getContentSize().height));
    ModalGate::Hold held = play_->holdPopupOpen();
    driver_.tap(worldOf(gilded->heroButton(1)));
    EXPECT_EQ(move(), nullptr);
    held.release();
    // The same tap as under the hold now works, which shows that the hold was what stopped it.
    driver_.tap(worldOf(gilded->heroButton(1)));
    EXPECT_NE(move(), nullptr);
}

// No second hero: nothing to list, to buy for or to move to; nothing divides by zero.
TEST_F(GildedLayerTest, ZeroOrOneHeroesListNothingAndMoveNothing) {
    for (const std::size_t heroes : {std::size_t{0}, std::size_t{1}}) {
        ASSERT_NE(start(), nullptr);
        keepHeroes(heroes);
        // Gives the single hero something that could be moved, so the unchanged total means that
        // no target was found rather than that there was no gild.
        if (heroes == 1) setGilds(play_, 0, 2);
        souls(10);
        GildedLayer* gilded = openGilded();
        ASSERT_NE(gilded, nullptr) << heroes;
        EXPECT_EQ(gilded->heroButtonCount(), 0u) << heroes;
        // A lone first hero is enough to keep this button enabled; an empty list disables it.
        EXPECT_EQ(gilded->getRandomGildButton()->isEnabled(), heroes > 0) << heroes;
        // Row 1 exists in neither case. The dialog still opens, and confirming closes it without
        // taking souls.
        gilded->openMove(1);
        ASSERT_NE(move(), nullptr) << heroes;
        press(move(), ChangeGildedLayer::kConfirmTag);
        EXPECT_EQ(move(), nullptr) << heroes;
        EXPECT_EQ(play_->engine->getHeroSouls(), 10) << heroes;
        EXPECT_EQ(totalGilds(play_), heroes == 1 ? 2 : 0) << heroes;
        // The heroes were removed from the model, so the fixture is rebuilt for the next pass. The
        // calls come in this order because the test framework has already run SetUp once and will
        // run TearDown once more at the end.
        TearDown();
        SetUp();
    }
}

TEST_F(GildedLayerTest, TheHeroHelpOpensOnceAtItsTutorialStep) {
    ASSERT_NE(start(), nullptr);
    Engine& engine = *play_->engine;
    // Opening adds 10 to the step: 1004 becomes 1014. The last digit stays 4 while the tens digit
    // goes from 0 to 1, and that is why the second opening shows no help and leaves the step
    // alone.
    engine.setCurrenStep(1004 - engine.getCurrenStep());
    openGilded();
    EXPECT_EQ(engine.getCurrenStep(), 1014);
    ASSERT_NE(openOfKind(PopupKind::HeroHelp), nullptr);
    openOfKind(PopupKind::HeroHelp)->close();
    play_->popups().close(PopupKind::Gilded);
    openGilded();
    EXPECT_EQ(engine.getCurrenStep(), 1014);
    EXPECT_EQ(openOfKind(PopupKind::HeroHelp), nullptr);
}

// The hero page's header button opens the gilded heroes, but not while the
// scene's touch gate is shut.
TEST_F(GildedLayerTest, TheHeroPagesGildButtonOpensTheGildedHeroes) {
    ASSERT_NE(start(), nullptr);
    auto* left = dynamic_cast<LeftPanelLayer*>(play_->leftPanel);
    ASSERT_NE(left, nullptr);
    // The button may hang on the board itself or one level deeper, so the children are searched as
    // well before the test gives up.
    vg::Node* button = left->getHeroPanel()->getHeaderBoard()->getChildByName("gildedButton");
    if (!button)
        for (const auto& child : left->getHeroPanel()->getHeaderBoard()->getChildren())
            if (!button) button = child->getChildByName("gildedButton");
    ASSERT_NE(button, nullptr);
    // The middle is taken in the button's own space, so the point does not depend on its anchor.
    const vg::Vec2 at =
        button->convertToWorldSpace(vg::Vec2(0.5f * button->getContentSize().width, 0.5f * button->getContentSize().height));
    {
        // The gate stays shut as long as this object lives. The inner block ends its life, so the
        // same tap can succeed afterwards.
        const auto shut = play_->closeTouchGate();
        driver_.tap(at);
        EXPECT_EQ(openOfKind(PopupKind::Gilded), nullptr);
    }
    driver_.tap(at);
    EXPECT_NE(openOfKind(PopupKind::Gilded), nullptr);
}

// Adds the gilded heroes to the trading fixture, whose endTrade plays out how a sent trade ends.
// The price is read from the store at each call, so it follows a change made to the item.
class GildedTradeTest : public TradingFixture {
protected:
    GildedLayer* openGilded() {
        play_->popups().open(PopupRequest::of(PopupKind::Gilded));
        return dynamic_cast<GildedLayer*>(popupOf(play_, "GildedLayer"));
    }
    int price() const {
        return static_cast<int>(StoreItemHandle::getInstance()->getStoreCurPrice(GildedLayer::kGildItem));
    }
};

TEST_F(GildedTradeTest, TheRandomGildIsGrantedOnlyWhenItsTradeIsConfirmed) {
    // Of the five endings just one grants gilds; the other four must leave the total as it was and
    // the button usable.
    for (const End end : {End::Confirmed, End::Refused, End::HttpError, End::NoAnswer, End::NotYet}) {
        startTrading(1000);
        const int total = totalGilds(play_);
        // Holds a reference, so the layer can still be asked about its state after the trade has
        // ended.
        vg::RefPtr<GildedLayer> gilded(openGilded());
        ASSERT_NE(gilded, nullptr);
        driver_.tap(gilded->buttonPoint(GildedLayer::kRandomGildTag));
        // Pressed again with the first trade still unanswered: this press must not reach the
        // server.
        driver_.tap(gilded->buttonPoint(GildedLayer::kRandomGildTag));
        ASSERT_EQ(tradesSent().size(), 1u) << "two quick presses send one trade";
        EXPECT_TRUE(services_->busy);
        endTrade(end, GildedLayer::kGildItem, 1000 - price());
        const bool confirmed = end == End::Confirmed;
        EXPECT_EQ(play_->popups().isOpen(PopupKind::GildGrant), confirmed) << static_cast<int>(end);
        // A confirmed trade grants three gilds at once.
        EXPECT_EQ(totalGilds(play_), total + (confirmed ? 3 : 0)) << static_cast<int>(end);
        EXPECT_FALSE(services_->busy) << static_cast<int>(end);
        EXPECT_FALSE(gilded->getSpend()->waiting()) << static_cast<int>(end);
        if (confirmed) {
            // OK refreshes the open gilded heroes.
            PopupFrame* grant = popupOf(play_, "BuyGildedLayer");
            driver_.tap(grant->buttonPoint(1));
            int enabled = 0;
            // Buttons are numbered from 1, so the loop includes the count itself.
            for (int i = 1; i <= static_cast<int>(gilded->heroButtonCount()); ++i)
                enabled += gilded->heroButton(i)->isEnabled();
            EXPECT_GE(enabled, 1);
            EXPECT_TRUE(gilded->isOpen());
        } else {
            // The list of sent trades keeps growing, so the new press is measured against its size
            // just before.
            const std::size_t sent = tradesSent().size();
            driver_.tap(gilded->buttonPoint(GildedLayer::kRandomGildTag));
            EXPECT_EQ(tradesSent().size(), sent + 1) << "the button works again";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GildedTradeTest, TheBalanceAgainstTheStorePriceDecidesBetweenTradeAndShop) {
    // One diamond short leads to the shop and sends nothing; a balance exactly equal to the price
    // is enough to trade.
    for (const int offset : {-1, 0}) {
        startTrading(0);
        StoreItemHandle::getInstance()->addStoreItem(GildedLayer::kGildItem, 100, 640.0f);
        // Read after the item was added, so the offset is measured against the price the layer
        // will see.
        play_->engine->diamond = price() + offset;
        GildedLayer* gilded = openGilded();
        driver_.tap(gilded->buttonPoint(GildedLayer::kRandomGildTag));
        EXPECT_EQ(tradesSent().size(), offset < 0 ? 0u : 1u) << offset;
        EXPECT_EQ(popupOf(play_, "StoreDiamond") != nullptr, offset < 0) << offset;
        TearDown();
        SetUp();
    }
}

}  // namespace
