// The card pack with the real model, data and art: six draws from a
// scripted random source, full cards skipped, and the pack opened only by a
// confirmed trade of item 13.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "battle/TradingFixture.h"
#include "model/base/RecordAccess.h"
#include "panels/BuyMonsterCardLayer.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {

using namespace recordAccess;
using namespace tradingfixture;

constexpr int kPackItem = 13;

class BuyMonsterCardLayerTest : public TradingFixture {
protected:
    // Four cards are the least the tests need, because the scripted draw names rows 0 to 3 one by
    // one.
    void SetUp() override {
        TradingFixture::SetUp();
        startTrading(1000);
        ASSERT_GE(cards()->count(), 4u);
    }
    vg::Array* cards() const { return play_->engine->getMonsterCardInfo(); }
    vg::Dictionary* card(std::size_t row) const { return dictAt(cards(), static_cast<long>(row)); }
    int copies(std::size_t row) const { return intOf(card(row), "cardNumber"); }
    void setCopies(std::size_t row, int n) { setNumber(card(row), "cardNumber", n); }
    // 15 copies make a card full and take it out of the pool, so at most the given row can still
    // be drawn. A left of 15 fills the whole book.
    void fillAllBut(std::size_t row, int left) {
        for (std::size_t r = 0; r < cards()->count(); ++r) setCopies(r, r == row ? left : 15);
    }
    // Looks through the open popups by class. The tests read null as "no pack is open".
    BuyMonsterCardLayer* shown() const {
        for (PopupFrame* popup : PopupFrame::openOn(play_))
            if (auto* pack = dynamic_cast<BuyMonsterCardLayer*>(popup)) return pack;
        return nullptr;
    }
    static std::string text(const std::string& key) { return gamestyle::text(key); }
    // Builds the expected picture name from the record alone: a boss value of 1 adds "_boss"
    // before the extension.
    static std::string pictureOf(const vg::Dictionary* c) {
        return textOf(c, "filename") + (intOf(c, "boss") == 1 ? "_boss.png" : ".png");
    }
    // Returns the first label found among the picture's children, or an empty string if it has
    // none, which then fails the comparison with the expected count.
    static std::string countOn(const vg::Sprite* picture) {
        for (const auto& child : picture->getChildren())
            if (auto* label = dynamic_cast<const vg::Label*>(child.get())) return label->getString();
        return "";
    }
};

// Each draw takes a roll and then a pick (pick % pool size is the row).
TEST_F(BuyMonsterCardLayerTest, SixDrawsAddOneCopyEachInTwoRowsOfThree) {
    const auto n = static_cast<std::uint32_t>(cards()->count());
    // Starting above zero shows that draws add to the copies already held and do not replace them.
    setCopies(1, 4);
    // The pool is the whole table of n cards, so n + 2 wraps to row 2. The rows drawn are 0, 1, 2,
    // 3, 1, 2, which gives two cards a second copy.
    const std::uint32_t picks[] = {0, 1, 2, 3, 1, n + 2};
    std::vector<std::uint32_t> script;
    // The roll comes before its pick, so the script holds twelve numbers for six draws. A missing
    // roll would shift each later pick by one place.
    for (std::uint32_t pick : picks) script.insert(script.end(), {99u, pick});
    scriptRandom(script);

    play_->buyCardType(0);
    BuyMonsterCardLayer* pack = shown();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->getTitle()->getString(), text("BuyMonsterCardLayer_1"));
    // Ids in the order of drawing, with repeats kept.
    const std::vector<int> expected = {intOf(card(0), "id"), intOf(card(1), "id"), intOf(card(2), "id"),
                                       intOf(card(3), "id"), intOf(card(1), "id"), intOf(card(2), "id")};
    EXPECT_EQ(pack->getDrawnIds(), expected);
    EXPECT_EQ(copies(0), 1);
    EXPECT_EQ(copies(1), 6) << "drawn twice over its 4";
    EXPECT_EQ(copies(2), 2);
    EXPECT_EQ(copies(3), 1);
    ASSERT_EQ(pack->getCards().size(), 6u);
    const float xs[] = {0.2f, 0.5f, 0.8f};
    for (std::size_t i = 0; i < 6; ++i) {
        const vg::Sprite* picture = pack->getCards()[i];
        // The index modulo 3 gives the column and the first three cards take the upper row. Card
        // 4, for example, stands at 0.5 across and 0.25 up.
        const vg::Vec2 place = pack->at(xs[i % 3], i < 3 ? 0.65f : 0.25f);
        EXPECT_FLOAT_EQ(picture->getPositionX(), place.x) << i;
        EXPECT_FLOAT_EQ(picture->getPositionY(), place.y) << i;
        // Each picture shows what its own draw added, so both pictures of row 1 say 1 although
        // that card now has 6 copies.
        EXPECT_EQ(countOn(picture), vg::formatText(text("BuyMonsterCardLayer_2"), 1)) << i;
    }
    EXPECT_EQ(pack->getCards()[0]->getShownName(), pictureOf(card(0)));
    EXPECT_GT(pack->getCards()[0]->getContentSize().width, 0) << "the real art is found";
}

TEST_F(BuyMonsterCardLayerTest, OneCardLeftAtThirteenIsDrawnTwiceAndThePackStops) {
    // 13 goes to 14 and then 15, after which the pool is empty and the other four draws give
    // nothing. No script is needed, since any pick from a pool of one lands on the same card.
    fillAllBut(2, 13);
    play_->buyCardType(0);
    BuyMonsterCardLayer* pack = shown();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->getDrawnIds(), std::vector<int>(2, intOf(card(2), "id")));
    EXPECT_EQ(pack->getCards().size(), 2u);
    EXPECT_EQ(copies(2), 15);
}

TEST_F(BuyMonsterCardLayerTest, AFullBookShowsOnlyTheTitle) {
    fillAllBut(0, 15);
    play_->buyCardType(0);
    BuyMonsterCardLayer* pack = shown();
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(pack->getDrawnIds().empty());
    EXPECT_TRUE(pack->getCards().empty());
    EXPECT_EQ(pack->getTitle()->getString(), text("BuyMonsterCardLayer_1"));
}

TEST_F(BuyMonsterCardLayerTest, ABossCardShowsItsBossPicture) {
    // The row count stands for "none found", as no row can have that number. The loop runs on
    // after a match, so the last boss card is used.
    std::size_t boss = cards()->count();
    for (std::size_t r = 0; r < cards()->count(); ++r)
        if (intOf(card(r), "boss") == 1) boss = r;
    ASSERT_LT(boss, cards()->count()) << "the real table has boss cards";
    // 14 leaves room for one copy, so the pack holds a single picture and it must be the boss.
    fillAllBut(boss, 14);
    play_->buyCardType(0);
    BuyMonsterCardLayer* pack = shown();
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->getCards().size(), 1u);
    EXPECT_EQ(pack->getCards()[0]->getShownName(), textOf(card(boss), "filename") + "_boss.png");
}

TEST_F(BuyMonsterCardLayerTest, TheCloseButtonTakesThePackOffTheScene) {
    play_->buyCardType(0);
    BuyMonsterCardLayer* pack = shown();
    ASSERT_NE(pack, nullptr);
    driver_.tap(pack->buttonPoint(BuyMonsterCardLayer::kCloseTag));
    EXPECT_EQ(shown(), nullptr);
    // The whole list of open popups must be empty, not just free of card packs.
    EXPECT_TRUE(PopupFrame::openOn(play_).empty());
}

// Only a confirmed trade opens the pack and adds cards.
TEST_F(BuyMonsterCardLayerTest, OnlyAConfirmedTradeOpensThePack) {
    // All cases share one session, with the confirmed trade first. The refused ones therefore run
    // on a book that already holds new cards.
    const struct {
        End end;
        bool opens;
    } cases[] = {{End::Confirmed, true}, {End::Refused, false}, {End::HttpError, false}, {End::BadSignature, false}};
    for (const auto& c : cases) {
        // Counted anew in each round, because copies added by an earlier case stay. The sum over
        // all rows is enough, as these draws are not scripted.
        long before = 0;
        for (std::size_t r = 0; r < cards()->count(); ++r) before += copies(r);
        // Forgets the last round's trade, so that the count of one below speaks of this round
        // only.
        server_->requests.clear();
        server_->arguments.clear();
        play_->engine->tradeDiamond(Engine::GetTime(), kPackItem, 0);
        ASSERT_EQ(tradesSent().size(), 1u);
        endTrade(c.end, kPackItem, 900);
        long after = 0;
        for (std::size_t r = 0; r < cards()->count(); ++r) after += copies(r);
        EXPECT_EQ(shown() != nullptr, c.opens) << static_cast<int>(c.end);
        EXPECT_EQ(after - before, c.opens ? BuyMonsterCardLayer::kDraws : 0) << static_cast<int>(c.end);
        // Left open, this pack would still be found in the next case and look as if a failed trade
        // had opened it.
        if (BuyMonsterCardLayer* pack = shown()) pack->close();
    }
}

}  // namespace
