/*
 * Drives the game's skills and monster cards through an Engine from startGame and reads the
 * results back out of its table rows. A test first sets the state that matters, such as ancients,
 * a relic or held cards, then makes one kind of call and checks the rows. Row indexes count from 0
 * while card ids count from 1, so card 3 sits in row 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/EngineFixture.h"

using namespace enginetest;

namespace {

class SkillCardTest : public EngineTest {
protected:
    static vg::Dictionary* skill(Engine& engine, std::size_t rowIndex) { return row(engine.skillTable.get(), rowIndex); }
    static vg::Dictionary* card(Engine& engine, std::size_t rowIndex) { return row(engine.monsterCardTable.get(), rowIndex); }
    // Fills rows from the top, so {14, 0, 3} gives cards 1, 2 and 3; rows past the end of the list
    // keep their number.
    static void holdCards(Engine& engine, const std::vector<int>& held) {
        for (std::size_t i = 0; i < held.size(); ++i) setText(card(engine, i), "cardNumber", std::to_string(held[i]));
    }
    static std::vector<int> heldCards(Engine& engine) {
        std::vector<int> held;
        for (std::size_t i = 0; i < engine.monsterCardTable->count(); ++i) {
            held.push_back(static_cast<int>(number(card(engine, i), "cardNumber")));
        }
        return held;
    }
};

}  // namespace

TEST_F(SkillCardTest, SkillDurationsAndCooldownsFollowAncientsAndRelics) {
    Engine& engine = startGame();
    setAncient(engine, 17, 10);
    setAncient(engine, 20, 3);
    setAncient(engine, 23, 2);
    setAncient(engine, 19, 1);
    setAncient(engine, 7, 2);
    equipRelic({{4, 2.2}, {12, 0.5}, {20, 5}});
    // Zero seconds pass, so no time is counted down. The call must follow the ancients and the
    // relic, because the numbers checked below are those it leaves in the rows.
    engine.changeSkillState(0);
    const double useTimes[] = {9, 0, 0, 0, 4, 0, 3, 0, 0};  // 6 + ceil(2.2); 2 x 2; 2 + ceil(0.5)
    for (std::size_t r = 0; r < 9; ++r) {
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(number(skill(engine, r), "cooldownRate"), -0.5);
        EXPECT_DOUBLE_EQ(number(skill(engine, r), "useTime"), useTimes[r]);
    }
    EXPECT_NEAR(number(skill(engine, 4), "gainGoldRate"), 0.65, 1e-6);  // 0.3 x 2 + 0.05
    EXPECT_DOUBLE_EQ(number(skill(engine, 0), "gainGoldRate"), 0.0);
}

TEST_F(SkillCardTest, SkillTimesCountDownByTheSecondsGone) {
    Engine& engine = startGame();
    engine.setHeroSkill(0, 30);
    engine.setHeroSkill(1, 250);
    engine.setHeroSkill(2, 100);
    engine.setHeroSkill(40, 5);  // no such row
    engine.setHeroSkill(-1, 5);
    // 250 - 100 leaves 150, while 30 - 100 stops at 0 instead of going negative. Row 3 was never
    // started and stays at 0.
    engine.changeSkillState(100);
    EXPECT_DOUBLE_EQ(number(skill(engine, 0), "time"), 0);
    EXPECT_DOUBLE_EQ(number(skill(engine, 1), "time"), 150);
    EXPECT_DOUBLE_EQ(number(skill(engine, 2), "time"), 0);
    EXPECT_DOUBLE_EQ(number(skill(engine, 3), "time"), 0);
}

TEST_F(SkillCardTest, UpgradeNamesUnlockTheirSkill) {
    Engine& engine = startGame();
    engine.checkSkills("Reload");
    engine.checkSkills("reload");
    engine.checkSkills("Fireball");
    // The three names together may open row 8 and nothing else, so an unknown name must not fall
    // through to some other skill.
    for (std::size_t r = 0; r < 9; ++r) EXPECT_EQ(flag(skill(engine, r), "owned"), r == 8) << r;
    engine.checkSkills("Lucky Strikes");
    EXPECT_TRUE(flag(skill(engine, 2), "owned"));
}

TEST_F(SkillCardTest, CardCountsStopAtFifteen) {
    Engine& engine = startGame();
    holdCards(engine, {14, 0, 3});
    // 14 + 3 would be 17 and is cut to 15. Card 3 goes from 3 to 5, and id 77, which has no row,
    // changes nothing.
    engine.addMonsterCardNum(1, 3);
    engine.addMonsterCardNum(3, 2);
    engine.addMonsterCardNum(77, 2);
    EXPECT_EQ(heldCards(engine), (std::vector<int>{15, 0, 5}));
    EXPECT_EQ(text(card(engine, 0), "cardNumber"), "15");
}

TEST_F(SkillCardTest, RandomCardSkipsFullCards) {
    Engine& engine = startGame();
    holdCards(engine, {15, 15, 15});
    vg::RefPtr<vg::Array> pool = engine.getMonsterCard(false);
    EXPECT_EQ(pool->count(), 3u);
    // Each full card drawn is taken out of the pool, so three full cards empty it and the answer
    // is 0, which is no card's id.
    EXPECT_EQ(engine.getRandomId(pool.get()), 0);
    EXPECT_EQ(pool->count(), 0u);
    EXPECT_EQ(engine.getRandomId(nullptr), 0);

    holdCards(engine, {15, 2, 15});
    pool = engine.getMonsterCard(true);
    randoms = {0, 0};  // the first card is full: dropped; then the first of the rest
    EXPECT_EQ(engine.getRandomId(pool.get()), 2);
    // Just the full card 1 left the pool; the card that was picked stays in it.
    EXPECT_EQ(pool->count(), 2u);
    EXPECT_EQ(engine.monsterCardTable->count(), 3u);  // the table itself is untouched
}

TEST_F(SkillCardTest, RewardGoesOnlyToCardsBelowFifteen) {
    Engine& engine = startGame();
    holdCards(engine, {15, 10, 12});
    for (std::uint32_t i = 0; i < 40; ++i) randoms.push_back(i * 7);
    engine.RewardMonsterCard(6);
    const std::vector<int> held = heldCards(engine);
    EXPECT_EQ(held[0], 15);
    // How the six cards split depends on the draws, so the sum is checked: 10 + 12 + 6 = 28. The
    // two cards have room for 5 + 3 = 8, so none of the six is lost.
    EXPECT_EQ(held[1] + held[2], 28);
}

// Full cards end the reward even when the scene's own count of the book
// disagrees, so the loop cannot run forever.
TEST_F(SkillCardTest, RewardEndsWhenNoCardIsLeft) {
    Engine& engine = startGame();
    holdCards(engine, {15, 14, 15});
    scene.allCardsFull = false;
    // Six cards are asked for but there is room for one; the other five are dropped.
    engine.RewardMonsterCard(6);
    EXPECT_EQ(heldCards(engine), (std::vector<int>{15, 15, 15}));

    engine.RewardMonsterCard(3);
    EXPECT_EQ(heldCards(engine), (std::vector<int>{15, 15, 15}));

    DataSet noCards = DataSet::standard();
    noCards.cards.clear();
    Engine& empty = startGame(noCards);
    empty.RewardMonsterCard(4);
    EXPECT_EQ(empty.monsterCardTable->count(), 0u);
}

TEST_F(SkillCardTest, FullBookGetsNothing) {
    Engine& engine = startGame();
    scene.allCardsFull = true;
    // Reset so that the check below counts just what the reward itself adds.
    dryDraws = 0;
    engine.RewardMonsterCard(5);
    EXPECT_EQ(heldCards(engine), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(dryDraws, 0);
    EXPECT_EQ(scene.count("checkAllCardIsFull"), 1);
}
