/*
 * Plays the treasures of the battle scene by hand, the tapped box, the flying chest and its three
 * small games, and compares what they pay with a number of seconds of income. SetUp takes the
 * scene's own second off the schedule, so time moves for the treasures through second(), which
 * steps the frames and then calls UpdateStatus. The path to a payout is tapChest, startGame, the
 * game's own input, then finishGame. Payouts gather in pendingGold, which the helpers clear so
 * that a check sees one payout. Rolls are queued in randoms just before the call that draws them.
 */
#include "battle/SkillsFixture.h"
#include "model/base/BigNumbers.h"
#include "model/base/SpecialCalc.h"
#include "model/base/CurrentLanguage.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItem.h"
#include "platform/scene/Label.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Sprite.h"

using namespace skillstest;
using namespace bigNumbers;

namespace {

// Gold amounts are compared as text, so a failed check prints readable numbers.
std::string digits(clickerNum n) { return SpecialCalc::toStdString(n); }

class TreasuresLayerTest : public SkillsTest {
protected:
    // The order matters: the scene must exist before its income can be set, and the scheduled
    // second is removed before pendingGold is cleared, so that nothing from the start-up stays in
    // it.
    void SetUp() override {
        SkillsTest::SetUp();
        startScene();
        // Some income, so a second of play is worth gold.
        game->engine->currentDps = big(1000);
        // With no income every expected payout would be zero, and the payout checks would pass
        // without proving a thing.
        ASSERT_TRUE(positive(inApp(1)));
        // The treasures' second runs by hand, so pendingGold shows what they paid.
        game->unschedule("GamePlay.second");
        game->pendingGold = clickerNum();
    }

    // The frames run first, so flights, taps and delayed actions have had their second when
    // UpdateStatus counts it.
    void second() {
        driver.advance(1.0, 0.05);
        treasures().UpdateStatus(1);
    }
    void treasureSeconds(int n) {
        for (int i = 0; i < n; ++i) second();
    }

    // The yardstick of the payout checks: the income of that many seconds at the present rate,
    // asked of the engine afresh on each call.
    clickerNum inApp(double seconds) const { return game->engine->getInAppGold(seconds); }

    // A forced chest, flown for two seconds and tapped `taps` times; `game`
    // picks the game (random mod 3 + 1) on the catching tap.
    void tapChest(int taps, int chosen = 3) {
        // The flag replaces the chance roll, and two seconds bring the chest within reach of a
        // tap. The loop stops early once the chest is caught or gone. Index 19 is the twentieth
        // tap, the catching one, so the roll is queued just before it: for game 3 it queues 2, and
        // 2 mod 3 + 1 = 3. With 19 taps nothing is queued.
        treasures().forceFlyChest = true;
        treasureSeconds(2);
        ASSERT_NE(treasures().getFlyChest(), nullptr);
        for (int i = 0; i < taps; ++i) {
            if (!treasures().getFlyChest() || treasures().chestCaught) return;
            if (i == 19) randoms.push_back(static_cast<std::uint32_t>(chosen - 1));
            driver.tap(centreOf(treasures().getFlyChest()));
        }
    }
    // The twentieth tap picks the game and the second after it starts it. Clearing pendingGold
    // last leaves the game's own payout as the one thing finishGame can return.
    void startGame(int chosen) {
        tapChest(20, chosen);
        second();
        ASSERT_TRUE(treasures().miniGameRunning);
        ASSERT_EQ(treasures().miniGame, chosen);
        game->pendingGold = clickerNum();
    }
    // Runs the game's clock out; the scene's tick then moves the payout into the model.
    clickerNum finishGame() {
        // Twelve seconds bound the wait, so a game that does not end fails a check instead of
        // hanging the run. The total label counts as part of the game, so the loop goes on until
        // it has gone too. pendingGold is emptied at the end, which lets a test play a second
        // game.
        for (int i = 0; i < 12 && (treasures().miniGameRunning || treasures().getTotalLabel()); ++i) second();
        driver.advance(1.0, 0.05);
        const clickerNum paid = game->pendingGold;
        game->pendingGold = clickerNum();
        return paid;
    }
};

TEST_F(TreasuresLayerTest, TheChanceRollHonoursTheRate) {
    // The roll counts in ten-thousandths and must be below chance x 10000. For 0.0005 the limit is
    // 5, so 4 shows the treasure and 5 does not. A zero or negative chance fails even on roll 0,
    // and a chance of 1 passes on 9999, the highest roll.
    struct Case {
        float chance;
        std::uint32_t roll;
        bool shown;
    } cases[] = {{0.0005f, 4, true}, {0.0005f, 5, false}, {0.0f, 0, false}, {-1.0f, 0, false}, {1.0f, 9999, true}};
    for (const Case& c : cases) {
        // assign replaces the queue, so a roll left undrawn by one row cannot reach the next.
        randoms.assign({c.roll});
        EXPECT_EQ(TreasuresLayer::checkTreasureShow(c.chance), c.shown) << c.chance << " " << c.roll;
    }
}

TEST_F(TreasuresLayerTest, TheRandomBoxPaysOnceWhenTapped) {
    game->engine->randomBoxGoldRate = 2.0f;
    treasures().forceRandomBox = true;
    second();
    ASSERT_NE(treasures().getRandomBox(), nullptr);
    EXPECT_FALSE(treasures().forceRandomBox);
    // Forcing again while a box is out must leave a box to tap. The pointer is read after this
    // second pass.
    treasures().forceRandomBox = true;
    second();
    const vg::Node* box = treasures().getRandomBox();
    EXPECT_NE(box, nullptr) << "still the one box";
    game->pendingGold = clickerNum();
    // The roll adds to a base of 540 seconds: 540 + 100 = 640, doubled by the rate of 2.
    randoms.assign({100});
    driver.tap(centreOf(box));
    EXPECT_EQ(treasures().getRandomBox(), nullptr);
    EXPECT_EQ(digits(game->pendingGold), digits(mul(inApp(640), 2.0))) << "540 + 100 seconds, times the rate";
    EXPECT_FALSE(services->music.empty()) << "the zone's music is back";
}

TEST_F(TreasuresLayerTest, TwentyTapsCatchTheChestNineteenDoNot) {
    tapChest(19);
    ASSERT_NE(treasures().getGameBar(), nullptr);
    // Nineteen taps at 5 points each take a full bar from 100 to 5, so one more tap empties it.
    EXPECT_FLOAT_EQ(treasures().getGameBar()->getPercentage(), 5.0f);
    EXPECT_FALSE(treasures().chestCaught);
    // tapChest stopped before its own push, so the roll is queued here: 0 mod 3 + 1 = game 1.
    randoms.push_back(0);
    driver.tap(centreOf(treasures().getFlyChest()));
    EXPECT_TRUE(treasures().chestCaught);
    EXPECT_EQ(treasures().miniGame, 1);
}

TEST_F(TreasuresLayerTest, AnEscapedChestBringsTheZoneMusicBack) {
    treasures().forceFlyChest = true;
    second();
    ASSERT_NE(treasures().getFlyChest(), nullptr);
    // Cleared once the chest is out, so what is recorded from here on can come only from its
    // leaving.
    services->music.clear();
    treasureSeconds(25);
    EXPECT_EQ(treasures().getFlyChest(), nullptr);
    EXPECT_FALSE(services->music.empty()) << "forced back after the chest's music stopped";
}

TEST_F(TreasuresLayerTest, TheSwipeGamePaysTheFloorAfterAHitAndNothingWithout) {
    startGame(TreasuresLayer::kSwipeGame);
    const vg::Vec2 chest = centreOf(treasures().getCaughtChest());
    // The stroke starts and ends 300 units to either side of the chest. Its twelve steps still
    // count as one hit, because a hit belongs to the stroke and not to the touch samples.
    driver.swipe(chest - vg::Vec2(300, 0), chest + vg::Vec2(300, 0), 12);
    EXPECT_EQ(treasures().pendingValues.size(), 1u) << "one stroke through the chest";
    EXPECT_EQ(digits(finishGame()), digits(inApp(1800))) << "35 s of gold is below the floor";
    EXPECT_EQ(treasures().getTotalLabel(), nullptr);
    treasures().CalacAndPlayTotalGold();
    EXPECT_EQ(treasures().getTotalLabel(), nullptr) << "a late total is ignored";

    // A second game in the same scene, this time without a stroke. The 1800 second floor needs at
    // least one hit here, unlike in the number game.
    startGame(TreasuresLayer::kSwipeGame);
    EXPECT_TRUE(isZero(finishGame())) << "no hit, no pay";
}

TEST_F(TreasuresLayerTest, ASwipeTotalThatCrossesTheCapEndsTheGameAndPaysTheCap) {
    game->engine->flyBoxGoldRate = 200.0f;
    startGame(TreasuresLayer::kSwipeGame);
    const vg::Vec2 chest = centreOf(treasures().getCaughtChest());
    driver.swipe(chest - vg::Vec2(300, 0), chest + vg::Vec2(300, 0), 12);
    // One hit is worth 35 s x 200 = 7000 s, above the cap of 5400 s. The 0.7 s gives the hit time
    // to be added to the total, which is where the cap is checked.
    driver.advance(0.7, 0.05);
    EXPECT_FALSE(treasures().miniGameRunning) << "35 s x 200 passed the cap";
    EXPECT_EQ(digits(finishGame()), digits(inApp(5400)));
}

TEST_F(TreasuresLayerTest, TheShakeGameDropsOnLargeChangesOnly) {
    startGame(TreasuresLayer::kShakeGame);
    EXPECT_TRUE(driver.backend().isAccelerometerEnabled() ||
                vg::Director::getInstance().getEventDispatcher().isAccelerometerEnabled());
    driver.accelerate(0.2, 0.0);
    EXPECT_TRUE(treasures().pendingValues.empty()) << "the first sample only sets the last one";
    // Each sample is measured against the one before it. From 0.2 to -0.9 is a change of 1.1 and
    // drops gold; the next moves by 0.4 and 0.5 and does not; the last moves y by 1.1 and drops
    // again. That makes two.
    driver.accelerate(-0.9, 0.0);
    driver.accelerate(-0.5, 0.5);
    driver.accelerate(-0.5, 1.6);
    EXPECT_EQ(treasures().pendingValues.size(), 2u);
    EXPECT_EQ(digits(finishGame()), digits(inApp(1800)));
    EXPECT_FALSE(vg::Director::getInstance().getEventDispatcher().isAccelerometerEnabled());
}

TEST_F(TreasuresLayerTest, TheNumberGamePaysTheFloorOrExactlyTheCap) {
    startGame(TreasuresLayer::kNumberGame);
    // The buttons come in shortly after the start, so they are counted half a second later.
    driver.advance(0.5, 0.05);
    ASSERT_EQ(treasures().getNumberButtons().size(), 5u);
    EXPECT_EQ(digits(finishGame()), digits(inApp(1800))) << "no tap: the floor";

    game->engine->flyBoxGoldRate = 20.0f;
    startGame(TreasuresLayer::kNumberGame);
    driver.advance(0.5, 0.05);
    const auto& buttons = treasures().getNumberButtons();
    ASSERT_EQ(buttons.size(), 5u);
    for (int n = 1; n <= 5; ++n) {
        // Buttons are found by tag, 101 to 105, since their place in the list need not follow
        // their number. The break leaves the list straight after the tap, which may end the game
        // and change it.
        for (const auto& item : buttons) {
            if (item->getTag() == n + 100) {
                driver.tap(centreOf(item.get()));
                break;
            }
        }
    }
    EXPECT_FALSE(treasures().miniGameRunning) << "500 s x 20 passed the cap: the game ended at once";
    // Read without finishGame: passing the cap pays at once, with no wait for the clock.
    EXPECT_EQ(digits(game->pendingGold), digits(inApp(5400)));
}

TEST_F(TreasuresLayerTest, AWrongNumberPaysForTheRightOnesBeforeIt) {
    startGame(TreasuresLayer::kNumberGame);
    driver.advance(0.5, 0.05);
    auto tapNumber = [this](int n) {
        for (const auto& item : treasures().getNumberButtons()) {
            if (item->getTag() == n + 100) {
                driver.tap(centreOf(item.get()));
                return;
            }
        }
    };
    tapNumber(1);
    tapNumber(2);
    tapNumber(3);
    // 5 comes where 4 was due. The three right taps before it are worth 240 s together, and the
    // count starts again at 1, so the 4 tapped next is wrong as well and adds nothing.
    tapNumber(5);
    EXPECT_EQ(digits(treasures().totalGold), digits(inApp(240)));
    EXPECT_EQ(treasures().nextNumber, 1);
    tapNumber(4);
    EXPECT_EQ(digits(treasures().totalGold), digits(inApp(240))) << "a wrong first tap drops nothing";
}

TEST_F(TreasuresLayerTest, TheExtraDropGivesSoulsOrACardIntoTheBook) {
    // First roll: 2 % (mod 100 <= 1); second: souls when mod 10 > 1, else a card.
    struct Case {
        // 101 mod 100 = 1 wins the first roll while 2 loses it. In the second, 5 gives souls, and
        // 1 and 10 (mod 10 = 0) give a card. The full book comes last, because the rows share one
        // scene and its card numbers stay at 15.
        std::vector<std::uint32_t> rolls;
        bool souls;
        bool card;
        bool fullBook;
    } cases[] = {{{2}, false, false, false},
                 {{101, 5}, true, false, false},
                 {{1, 1}, false, true, false},
                 {{0, 10}, false, true, false},
                 {{1, 1}, false, false, true}};
    for (const Case& c : cases) {
        startGame(TreasuresLayer::kNumberGame);
        if (c.fullBook) {
            for (const auto& card : game->engine->getMonsterCardInfo()->items())
                recordAccess::setText(recordAccess::asDict(card.get()), "cardNumber", "15");
        }
        const int before = game->engine->getAscends();
        const int souls = game->engine->calculateZoneLevelAscend();
        const int cards = game->getCardCount();
        randoms.assign(c.rolls.begin(), c.rolls.end());
        treasures().FlyUpdateTime(100);
        EXPECT_EQ(game->engine->getAscends() - before, c.souls ? souls : 0) << c.rolls.front();
        EXPECT_EQ(game->ascendCount, game->engine->getAscends());
        const std::string soulText =
            vg::formatText(CurrentLanguage::getInstance()->getStringForKey("GamePlayScene_cpp_13"), souls);
        EXPECT_EQ(driver.dump().findByText(soulText) != nullptr, c.souls) << c.rolls.front();
        EXPECT_EQ(game->getCardCount(), cards) << "the card is added when it is revealed";
        driver.advance(1.4, 0.05);  // the jump, the wait and the turn
        EXPECT_EQ(game->getCardCount() - cards, c.card ? 1 : 0) << c.rolls.front();
        // Ends this row's game and lets its animations run out, so the next row can force a new
        // chest.
        finishGame();
        driver.advance(2.0, 0.1);
    }
}

TEST_F(TreasuresLayerTest, AnExtraCardOnItsWayReachesTheBookWhenTheSceneGoes) {
    startGame(TreasuresLayer::kNumberGame);
    const int cards = game->getCardCount();
    randoms.assign({1, 1});
    treasures().FlyUpdateTime(100);
    driver.advance(0.3, 0.05);  // still jumping out of the chest
    EXPECT_EQ(game->getCardCount(), cards);
    // Destroying the drops mid-flight must hand over the card still on its way, or the player
    // would lose it.
    game->cardDrops.reset();
    EXPECT_EQ(game->getCardCount(), cards + 1);
}

}  // namespace
