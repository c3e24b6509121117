// The achievements page with the real model: the milestone table, the
// claims answered through the real reply handler, and the icons' info popup.
#include <gtest/gtest.h>

#include <string>

#include "battle/TradingFixture.h"
#include "model/base/RecordAccess.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelAchievementLayer.h"
#include "panels/PopupLayer.h"
#include "platform/base/Array.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"
#include "support/PopupProbe.h"

namespace {

using namespace tradingfixture;
using Panel = PanelAchievementLayer;

// A milestone is offered in order, not by the highest percentage reached: at 80 % with nothing
// claimed the offer is still 41. Ids are compared whole, so "141,410" does not count as 41, and
// the empty entries in ",41,,42," do no harm. With 41 to 46 claimed there is no milestone, which
// the test reads as 0.
TEST(AchievementMilestones, TheFirstUnclaimedMilestoneIsOfferedWhenReached) {
    const struct {
        int percent;
        const char* bought;
        int itemId;  // 0: none left
        bool claimable;
    } cases[] = {
        {24, "", 41, false},      {25, "", 41, true},         {69, "41,42", 43, false}, {70, ",41,,42,", 43, true},
        {80, "", 41, true},       {30, "141,410", 41, true},  {100, "41,42,43,44,45,46", 0, false},
        {100, "41,42,43,44,45", 46, true},
    };
    for (const auto& c : cases) {
        const Panel::Offer offer = Panel::offerFor(c.percent, c.bought);
        EXPECT_EQ(offer.milestone ? offer.milestone->itemId : 0, c.itemId) << c.percent << " " << c.bought;
        EXPECT_EQ(offer.claimable, c.claimable) << c.percent << " " << c.bought;
    }
    // The next milestone lies strictly above the percentage given: 25 leads to 50, not back to 25.
    // After 100 there is none, and the answer is 0.
    EXPECT_EQ(Panel::nextMilestone(0), 25);
    EXPECT_EQ(Panel::nextMilestone(25), 50);
    EXPECT_EQ(Panel::nextMilestone(89), 90);
    EXPECT_EQ(Panel::nextMilestone(100), 0);
}

class AchievementPanelTest : public TradingFixture {
protected:
    Panel* panel() const { return dynamic_cast<LeftPanelLayer*>(play_->leftPanel)->getAchievementPanel(); }
    // The first share of the achievements owned.
    void own(int percent) {
        vg::Array* all = play_->engine->getAchievementInfos();
        // The share is rounded up so that it does not fall below the percentage asked for: with 30
        // achievements and 26 %, (780 + 99) / 100 gives 8, or 26.7 %. The flag is written for the
        // rest too, as false, so a smaller share can follow a larger one.
        const long n = static_cast<long>(all->count());
        for (long i = 0; i < n; ++i)
            recordAccess::setFlag(recordAccess::dictAt(all, i), "owned", i < (n * percent + 99) / 100);
        panel()->UpdateAchievements();
    }
    void openPage() {
        driver_.tap(dynamic_cast<LeftPanelLayer*>(play_->leftPanel)->getTab(1));
        // A fatal check in a helper leaves only the helper; the test that called it goes on.
        ASSERT_EQ(play_->openPanelIndex, Panel::kPanelIndex);
    }
};

TEST_F(AchievementPanelTest, AConfirmedClaimAddsTheMilestoneAndMovesOn) {
    startTrading(10);
    openPage();
    own(26);
    // The percentage shown comes from the panel's own count, so the test first makes sure that the
    // rounding reached the first milestone.
    ASSERT_GE(panel()->getPercent(), 25);
    EXPECT_TRUE(panel()->getRewardButton()->isEnabled());
    EXPECT_EQ(panel()->getRewardLabel()->getString(), "25");
    EXPECT_EQ(panel()->getPercentLabel()->getString(), std::to_string(panel()->getPercent()) + "%");

    // The callback is called directly and so does not depend on the button's enabled state. The
    // second call has to be stopped by the waiting claim itself.
    panel()->rewardBtnCallBack();
    panel()->rewardBtnCallBack();
    ASSERT_EQ(tradesSent().size(), 1u) << "a second press while the claim waits sends nothing";
    EXPECT_FALSE(panel()->getRewardButton()->isEnabled());
    EXPECT_FALSE(play_->engine->CheckIsItemId(",41,")) << "nothing applied before the answer";
    // The answer names item 41 and a balance of 35, and only now are both applied. The offer moves
    // on to 50 %, which the owned share does not reach, so the button stays disabled and another
    // press sends nothing.
    endTrade(End::Confirmed, 41, 35);
    EXPECT_TRUE(play_->engine->CheckIsItemId(",41,"));
    EXPECT_EQ(play_->engine->diamond, 35);
    EXPECT_FALSE(panel()->getRewardButton()->isEnabled()) << "50 % is not reached";
    EXPECT_EQ(panel()->getRewardLabel()->getString(), "50");
    panel()->rewardBtnCallBack();
    EXPECT_EQ(tradesSent().size(), 1u);
}

TEST_F(AchievementPanelTest, AfterARefusalOrNoAnswerTheButtonWorksAgain) {
    // Both endings have to leave the same state: no item, the 10 diamonds unchanged, and a claim
    // that can be sent again. The scenes are cleared after each round so that the next one starts
    // from a new game.
    for (End end : {End::Refused, End::NoAnswer}) {
        startTrading(10);
        openPage();
        own(30);
        panel()->rewardBtnCallBack();
        ASSERT_EQ(tradesSent().size(), 1u);
        endTrade(end, 41, 10);
        EXPECT_FALSE(play_->engine->CheckIsItemId(",41,"));
        EXPECT_EQ(play_->engine->diamond, 10);
        EXPECT_TRUE(panel()->getRewardButton()->isEnabled());
        panel()->rewardBtnCallBack();
        EXPECT_EQ(tradesSent().size(), 2u) << "pressed again";
        vg::Director::getInstance().clearScenes();
    }
}

TEST_F(AchievementPanelTest, AnIconTapOpensItsInfoAfterTheHighlightUnlessAPopupOpened) {
    startTrading(0);
    openPage();
    ASSERT_GT(panel()->icons().size(), 1u);
    vg::Node* icon = panel()->icons()[1].get();
    // A node's position is relative to its parent, so the parent converts it to the world point
    // that a touch needs. The point is kept for the second tap below.
    const vg::Vec2 at = icon->getParent()->convertToWorldSpace(icon->getPosition());
    driver_.tap(at);
    EXPECT_EQ(popupOf(play_, "PopupLayer"), nullptr) << "the highlight shows first";
    // The extra tenth of a second carries the clock past the end of the highlight.
    advance(Panel::kHighlightSeconds + 0.1);
    auto* info = dynamic_cast<PopupLayer*>(popupOf(play_, "PopupLayer"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->shownKind(), PopupLayer::kAchievement);
    EXPECT_EQ(play_->infoPopupIndex, 1);
    info->close();

    driver_.tap(at);
    // The other popup opens between the tap and the end of the highlight. When the delay runs out,
    // the info has to be dropped, not opened on top or kept for later.
    play_->popups().open(PopupRequest::of(PopupKind::Ascension));
    play_->popupOpen = true;
    advance(Panel::kHighlightSeconds + 0.1);
    play_->popupOpen = false;
    EXPECT_EQ(popupOf(play_, "PopupLayer"), nullptr) << "another popup opened meanwhile";
}

}  // namespace
