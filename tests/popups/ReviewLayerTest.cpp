// The review request with the real model: when it is offered, what its two
// buttons store, and the reward trade (item 54) a minute after a review,
// applied once when the server confirms it.
#include <gtest/gtest.h>

#include "battle/TradingFixture.h"
#include "platform/system/UserDefault.h"
#include "popups/ReviewLayer.h"
#include "support/RecordingSdkChannel.h"

namespace {

using namespace tradingfixture;

class ReviewLayerTest : public TradingFixture {
protected:
    ReviewLayer* shown() const { return dynamic_cast<ReviewLayer*>(popupOf(play_, "ReviewLayer")); }
    double storedTime() const {
        return vg::UserDefault::getInstance().getDoubleForKey(ReviewLayer::timeKey(play_->engine->getUserId()), 0);
    }
    void press(int tag) { driver_.tap(shown()->buttonPoint(tag)); }
};

TEST_F(ReviewLayerTest, OfferedOnceARunAndPausedForADayAfterEitherButton) {
    startTrading(0);
    play_->CheckPopUpReviewLayer();  // first start: no stored time
    ASSERT_NE(shown(), nullptr);
    const double before = Engine::makeTimeValue();
    press(ReviewLayer::kLaterTag);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_GE(storedTime(), before);
    EXPECT_TRUE(tradesSent().empty()) << "declining grants nothing";
    play_->CheckPopUpReviewLayer();
    EXPECT_EQ(shown(), nullptr) << "once a run";

    // A later run: a day must have passed.
    play_->reviewPromptDone = false;
    play_->CheckPopUpReviewLayer();
    EXPECT_EQ(shown(), nullptr);
    vg::UserDefault::getInstance().setDoubleForKey(ReviewLayer::timeKey(play_->engine->getUserId()),
                                                   Engine::makeTimeValue() - 86402);
    play_->CheckPopUpReviewLayer();
    ASSERT_NE(shown(), nullptr);
    press(ReviewLayer::kCloseTag);
    EXPECT_GE(storedTime(), before) << "the close button stores the time too";
}

TEST_F(ReviewLayerTest, TheRewardOwnedStopsEveryOffer) {
    startTrading(0);
    play_->engine->boughtItems = "3,54,7";
    play_->CheckPopUpReviewLayer();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(play_->reviewPromptDone);
}

TEST_F(ReviewLayerTest, AReviewOpensTheStorePageAndTheRewardIsGrantedOnceAMinuteLater) {
    startTrading(10);
    testsupport::ScopedRecordingSdk sdk;
    const int step = play_->engine->getCurrenStep();
    play_->CheckPopUpReviewLayer();
    ASSERT_NE(shown(), nullptr);
    press(ReviewLayer::kReviewTag);
    EXPECT_EQ(shown(), nullptr);
    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(sdk->calls()[0].method, "goToShareApp");
    EXPECT_NE(sdk->calls()[0].json.find(ReviewLayer::kStorePage), std::string::npos);
    EXPECT_EQ(play_->engine->getCurrenStep(), step + 10000);

    advance(59.5);
    EXPECT_TRUE(tradesSent().empty());
    advance(1.0);
    ASSERT_EQ(tradesSent().size(), 1u);
    EXPECT_EQ(server_->arguments.back()[4], "54");
    // Asked for again while it waits: still one trade.
    play_->ReviewAddDiamond();
    advance(61);
    EXPECT_EQ(tradesSent().size(), 1u);
    endTrade(End::Confirmed, 54, 60);
    EXPECT_EQ(play_->engine->getTotalDiamond(), 60);
    endTrade(End::Confirmed, 54, 60);  // the same answer again changes nothing
    EXPECT_EQ(play_->engine->getTotalDiamond(), 60);
}

}  // namespace
