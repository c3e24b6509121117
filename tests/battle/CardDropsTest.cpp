/*
 * Tests the card rules in two groups: the static calculations on a card table, and the life of a
 * dropped card from roll to book. In the second group the fixture wires a CardDrops to its own
 * fields, feeds it scripted random numbers and moves time with the headless driver. A test rolls a
 * card, lets it fall, taps it or waits, then reads added_, where each entry is a card id and its
 * number of copies. Several tests also check that no node stays in the scene.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/CardDrops.h"
#include "model/base/RecordAccess.h"
#include "platform/base/Array.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/scene/Director.h"
#include "platform/base/JsonConverter.h"
#include "platform/system/Random.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/skeleton/Armature.h"

namespace {

// Cards as the model keeps them: counts are texts.
vg::RefPtr<vg::Array> cardTable(const std::vector<std::pair<std::string, int>>& cards, int bossFrom = 1000) {
    auto table = vg::makeRef<vg::Array>();
    // Ids count from 1 in list order, so card n sits at index n - 1. Ids from bossFrom on are boss
    // cards; with the default of 1000 these small tables have none.
    int id = 1;
    for (const auto& [name, copies] : cards) {
        vg::Dictionary* card = vg::JsonConverter::dictionaryFrom(
            "{\"id\":" + std::to_string(id) + ",\"filename\":\"" + name + "\",\"cardNumber\":\"" +
            std::to_string(copies) + "\",\"boss\":" + (id >= bossFrom ? "1" : "0") + "}");
        table->addObject(card);
        ++id;
    }
    return table;
}

// The tables are autoreleased; no frame drains the pool here.
class CardTableTest : public ::testing::Test {
protected:
    void TearDown() override { vg::AutoreleasePool::getInstance().clear(); }
};

TEST_F(CardTableTest, StarsFollowTheTriangularNumbers) {
    // Star s needs s(s + 1) / 2 copies: 6 copies reach the third star, and 9 stay there because
    // the fourth takes 10. Zero and negative counts give no star.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1},  {2, 1},  {3, 2},  {5, 2}, {6, 3},
                                         {9, 3}, {10, 4}, {14, 4}, {15, 5}, {-3, 0}};
    for (const auto& [copies, stars] : cases) EXPECT_EQ(CardDrops::stars(copies), stars) << copies;
    // Star counts outside 1 to 5 have no life percentage and give -1.
    const std::pair<int, int> life[] = {{1, 95}, {2, 85}, {3, 70}, {4, 50}, {5, 25}, {0, -1}, {6, -1}};
    for (const auto& [stars, percent] : life) EXPECT_EQ(CardDrops::lifePercentForStars(stars), percent);
}

TEST_F(CardTableTest, LookupsSumsAndTheFullBook) {
    auto table = cardTable({{"slime", 15}, {"bat", 3}, {"bat", 7}, {"rat", -2}});
    // Two cards are called bat; the lookup by name returns the first, id 2.
    EXPECT_EQ(CardDrops::getDropCardId(table.get(), "bat"), 2);
    EXPECT_EQ(CardDrops::getDropCardId(table.get(), "none"), 0);
    EXPECT_TRUE(CardDrops::checkCurrentCardisFull(table.get(), "slime"));
    EXPECT_FALSE(CardDrops::checkCurrentCardisFull(table.get(), "bat"));
    // An unknown name counts as full, which keeps a monster without a card from dropping one.
    EXPECT_TRUE(CardDrops::checkCurrentCardisFull(table.get(), "none"));
    EXPECT_EQ(CardDrops::getCardFilename(table.get(), 3), "bat");
    EXPECT_EQ(CardDrops::getCardFilename(table.get(), 9), "");
    // 15 + 3 + 7 = 25: the card with -2 copies adds nothing and is not subtracted.
    EXPECT_EQ(CardDrops::getCardCount(table.get()), 25);

    std::vector<std::pair<std::string, int>> big(91, {"m", 15});  // 1365
    EXPECT_TRUE(CardDrops::checkAllCardIsFull(cardTable(big).get()));
    // One copy less on one card brings the sum to 1364, and the book is no longer full.
    big.back().second = 14;  // 1364
    EXPECT_FALSE(CardDrops::checkAllCardIsFull(cardTable(big).get()));
    EXPECT_FALSE(CardDrops::checkAllCardIsFull(nullptr));
}

TEST_F(CardTableTest, OwnedCardsPreDamageOnlyTheirKindOfZone) {
    // Cards 1, 2 normal; 3 the boss card of the same monster.
    auto table = cardTable({{"ogre", 6}, {"imp", 1}, {"ogre", 15}}, 3);
    // The normal ogre card has 6 copies and so 3 stars; the boss card has 15 and so 5. The zone
    // kind decides which of them counts.
    EXPECT_EQ(CardDrops::lifeBonusStars(table.get(), "ogre", false), std::vector<int>{3});
    EXPECT_EQ(CardDrops::lifeBonusStars(table.get(), "ogre", true), std::vector<int>{5});
    // The imp has just a normal card, so a boss zone finds nothing; a card with 0 copies gives no
    // entry either.
    EXPECT_TRUE(CardDrops::lifeBonusStars(table.get(), "imp", true).empty());
    EXPECT_TRUE(CardDrops::lifeBonusStars(cardTable({{"imp", 0}}).get(), "imp", false).empty());
}

class CardDropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vg::Random::setSourceForTesting([this]() -> std::uint32_t {
            // Once the script is used up the source yields 9999, so an unscripted roll does not
            // act as the sure 0.
            if (rolls_.empty()) return 9999;
            const std::uint32_t r = rolls_.front();
            rolls_.pop_front();
            return r;
        });
        scene_ = vg::Scene::create();
        vg::Director::getInstance().runWithScene(scene_);
        driver_.step();
        table_ = cardTable({{"slime", 0}, {"bat", 14}});
        makeDrops();
    }
    void TearDown() override {
        // Destroying the drops can still hand a card to added_ and ask for the table, so it
        // happens first, while the fields behind the callbacks are intact.
        drops_.reset();
        vg::Random::setSourceForTesting({});
        vg::AutoreleasePool::getInstance().clear();
    }
    void makeDrops() {
        CardDrops::Wiring wiring;
        wiring.scene = scene_;
        // The callbacks read the fields when called, so a test can change the table, the rate or
        // the drawn card without building new drops.
        wiring.cards = [this] { return table_.get(); };
        wiring.addCopies = [this](int id, int n) { added_.emplace_back(id, n); };
        wiring.doubleCopyRate = [this] { return rate_; };
        wiring.bookPoint = [] { return vg::Vec2(557, 601); };
        wiring.drawCard = [this] {
            ++draws_;
            return drawn_;
        };
        drops_ = std::make_unique<CardDrops>(wiring);
    }
    // Rolls a sure drop of the slime card onto the floor.
    void dropSlime() {
        // A roll of 0 wins in the frontier zone. The assertions below leave just this helper when
        // they fail, and the calling test runs on.
        rolls_.push_back(0);
        drops_->recordDropFilename("slime", 5, 5);
        ASSERT_TRUE(drops_->cardDropPending());
        drops_->dropCurrentCard();
        ASSERT_NE(drops_->droppedCard(), nullptr);
        driver_.advance(0.6);  // landed
    }

    vg::HeadlessDriver driver_;
    vg::Scene* scene_ = nullptr;
    vg::RefPtr<vg::Array> table_;
    std::deque<std::uint32_t> rolls_;
    std::vector<std::pair<int, int>> added_;
    float rate_ = 0;
    int drawn_ = 0, draws_ = 0;
    std::unique_ptr<CardDrops> drops_;
};

TEST_F(CardDropsTest, TheRollTakesPlaceOnTheFrontierWithOneChanceInTenThousandPerHundredZones) {
    struct Case {
        int zone, unlocked;
        std::uint32_t roll;
        const char* name;
        bool pending;
    };
    // Zone 5 wins with roll 0 alone, zone 150 with 0 and 1. Zone 4 with zone 5 unlocked is behind
    // the frontier, so even 0 gives nothing there.
    const Case cases[] = {
        {5, 5, 0, "slime", true},      {5, 5, 1, "slime", false}, {150, 150, 1, "slime", true},
        {150, 150, 2, "slime", false}, {4, 5, 0, "slime", false}, {5, 5, 0, "nocard", false},
        {5, 5, 0, "bat", true},  // 14 copies: not full yet
    };
    for (const Case& c : cases) {
        // New drops for each row keep a card left pending by one case from deciding the next.
        makeDrops();
        rolls_ = {c.roll};
        drops_->recordDropFilename(c.name, c.zone, c.unlocked);
        EXPECT_EQ(drops_->cardDropPending(), c.pending) << c.name << " " << c.zone << " " << c.roll;
    }
    // The fifteenth copy fills the bat card, so the roll of 0 that won above now gives nothing.
    recordAccess::setText(recordAccess::asDict(table_->objectAtIndex(1)), "cardNumber", "15");
    makeDrops();
    rolls_ = {0};
    drops_->recordDropFilename("bat", 5, 5);
    EXPECT_FALSE(drops_->cardDropPending());
}

TEST_F(CardDropsTest, ATapOnTheCardRevealsItAtOnceAndTheCopiesGoToTheBook) {
    dropSlime();
    const vg::Vec2 card = drops_->droppedCard()->getPosition();
    EXPECT_FALSE(drops_->touchBegan(vg::Vec2(10, 10)));
    EXPECT_FALSE(drops_->touchEnded(card));  // began outside: no pick-up
    EXPECT_NE(drops_->droppedCard(), nullptr);
    // The pick-up needs both halves of the tap: the touch has to begin on the card before its end
    // counts.
    EXPECT_TRUE(drops_->touchBegan(card));
    EXPECT_TRUE(drops_->touchEnded(card));
    EXPECT_EQ(drops_->droppedCard(), nullptr);
    EXPECT_TRUE(added_.empty());  // still turning
    driver_.advance(0.7);
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0], std::make_pair(1, 1));
    EXPECT_NE(driver_.dump().findByText("x1"), nullptr);
    driver_.advance(2.0);  // flown to the book and gone
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(CardDropsTest, TheCardTurnsByItselfAfterTenSecondsAndARelicCanDoubleIt) {
    // A rate of 100 makes the doubling certain, so the one card arrives as two copies.
    rate_ = 100;
    dropSlime();
    driver_.advance(9.8);
    // With the 0.6 s of dropSlime, 10.4 s have passed since the card fell. It still lies there, so
    // the ten seconds do not count from the moment of the drop.
    EXPECT_NE(drops_->droppedCard(), nullptr);
    driver_.advance(0.3);
    EXPECT_EQ(drops_->droppedCard(), nullptr);
    driver_.advance(0.7);
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0], std::make_pair(1, 2));
    EXPECT_NE(driver_.dump().findByText("x2"), nullptr);
}

TEST_F(CardDropsTest, ACardThatLeftTheMonsterIsNeverLost) {
    // Replaced on the floor by a new drop: the first goes to the book unseen.
    dropSlime();
    dropSlime();
    // The replaced card is credited during the second drop itself, without any time passing for a
    // reveal.
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0].first, 1);
    // The scene goes away while one lies on the floor.
    drops_.reset();
    // The destructor hands over the card on the floor, again without a reveal.
    ASSERT_EQ(added_.size(), 2u);
    // And while one is turning.
    makeDrops();
    dropSlime();
    EXPECT_TRUE(drops_->touchBegan(drops_->droppedCard()->getPosition()));
    EXPECT_TRUE(drops_->touchEnded(drops_->droppedCard()->getPosition()));
    drops_.reset();
    // The turning card is credited exactly once on destruction, which takes the total from two to
    // three.
    EXPECT_EQ(added_.size(), 3u);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(CardDropsTest, ADropThatFilledUpSinceTheRollStaysWithTheMonster) {
    rolls_ = {0};
    drops_->recordDropFilename("slime", 5, 5);
    // The card fills up between roll and fall, so dropCurrentCard has to check the copies again
    // instead of relying on the roll.
    recordAccess::setText(recordAccess::asDict(table_->objectAtIndex(0)), "cardNumber", "15");
    drops_->dropCurrentCard();
    EXPECT_FALSE(drops_->cardDropPending());
    EXPECT_EQ(drops_->droppedCard(), nullptr);
    drops_.reset();
    // The card did not leave the monster, so destruction has nothing to credit, unlike a card on
    // the floor.
    EXPECT_TRUE(added_.empty());
}

TEST_F(CardDropsTest, TheAutoPickUpRevealsTheLastRolledCardElseADrawnOneAndNoneInAFullBook) {
    const vg::Vec2 from(500, 400), to(404, 336);
    // Nothing rolled yet: a drawn card.
    drawn_ = 2;
    EXPECT_TRUE(drops_->playAutoPickUpCardAction(from, to));
    EXPECT_TRUE(added_.empty()) << "added at the reveal";
    driver_.advance(1.4);
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0], std::make_pair(2, 1));
    EXPECT_EQ(drops_->droppedCard(), nullptr) << "it never lies on the floor";

    // The last rolled card while it can take a copy.
    drops_->forceDrop(1);
    EXPECT_TRUE(drops_->playAutoPickUpCardAction(from, to));
    driver_.advance(1.4);
    ASSERT_EQ(added_.size(), 2u);
    EXPECT_EQ(added_[1], std::make_pair(1, 1));

    // The drawn card is full: no card at all.
    recordAccess::setText(recordAccess::asDict(table_->objectAtIndex(0)), "cardNumber", "15");
    recordAccess::setText(recordAccess::asDict(table_->objectAtIndex(1)), "cardNumber", "15");
    EXPECT_FALSE(drops_->playAutoPickUpCardAction(from, to));
    std::vector<std::pair<std::string, int>> full(91, {"m", 15});
    // 91 cards with 15 copies make the whole book full, which is decided before drawCard is asked.
    table_ = cardTable(full);
    draws_ = 0;
    EXPECT_FALSE(drops_->playAutoPickUpCardAction(from, to));
    EXPECT_EQ(draws_, 0) << "a full book draws nothing";
    driver_.advance(2.0);
    // Letting 2 s pass shows that the two refused pick-ups left no delayed credit behind.
    EXPECT_EQ(added_.size(), 2u);
    EXPECT_EQ(scene_->getChildrenCount(), 0u) << driver_.dump().toText();
}

TEST_F(CardDropsTest, ACardOnTheFloorRevealsItselfEvenAfterALaterRoll) {
    dropSlime();
    // The bat is rolled while the slime still lies on the floor, so the pending card and the
    // fallen card differ.
    rolls_ = {0};
    drops_->recordDropFilename("bat", 5, 5);
    ASSERT_EQ(drops_->dropCardId(), 2);
    const vg::Vec2 card = drops_->droppedCard()->getPosition();
    EXPECT_TRUE(drops_->touchBegan(card));
    EXPECT_TRUE(drops_->touchEnded(card));
    driver_.advance(0.7);
    ASSERT_EQ(added_.size(), 1u);
    EXPECT_EQ(added_[0].first, 1) << "the slime that fell, not the bat rolled since";
    // The reveal of the slime must leave the pending bat in place, or this drop would put nothing
    // on the floor.
    drops_->dropCurrentCard();
    EXPECT_NE(drops_->droppedCard(), nullptr) << "the bat falls at its own kill";
}

}  // namespace
