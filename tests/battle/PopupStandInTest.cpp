#include <gtest/gtest.h>

#include "battle/BattleFixture.h"
#include "battle/PopupStandIn.h"
#include "platform/input/TouchOneByOneListener.h"

namespace {

using PopupStandInTest = BattleFixture;

// A modal stand-in has no screen of its own: without a way out the game
// would take no input again (the zone reminder opens one past zone 35).
TEST_F(PopupStandInTest, AModalStandInSwallowsTheNextTapAndCloses) {
    ASSERT_NE(start(), nullptr);
    int closed = 0;
    PopupStandIn::open(play_, "PopUpDiamondReminder", play_->closeTouchGate(), [&closed] { ++closed; });
    ASSERT_NE(play_->standIn("PopUpDiamondReminder"), nullptr);
    ASSERT_FALSE(play_->touchListener->isEnabled());

    // A swipe across the monster: the stand-in takes it, nothing is hit.
    const float life = this->life();
    driver_.swipe(inBox(500), inBox(800), 6);
    EXPECT_EQ(play_->standIn("PopUpDiamondReminder"), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(play_->touchListener->isEnabled());
    EXPECT_EQ(this->life(), life);

    // Play goes on.
    driver_.swipe(inBox(500), inBox(800), 6);
    EXPECT_LT(this->life(), life);
}

TEST_F(PopupStandInTest, AStandInThatHoldsNothingLetsTouchesThrough) {
    ASSERT_NE(start(), nullptr);
    PopupStandIn::open(play_, "GuideLayer");
    const float life = this->life();
    driver_.swipe(inBox(500), inBox(800), 6);
    EXPECT_NE(play_->standIn("GuideLayer"), nullptr);
    EXPECT_LT(this->life(), life);
}

}  // namespace
