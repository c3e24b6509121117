// The popups that greet a returning player, on the real model: the gold
// earned away (paid by the model, shown as paid) and the diamonds granted.
#include <gtest/gtest.h>

#include "model/base/BigNumbers.h"
#include "model/base/SpecialCalc.h"
#include "panels/PopupFixture.h"
#include "platform/base/TextFormat.h"
#include "platform/scene/Label.h"
#include "popups/OfflineGoldLayer.h"
#include "popups/OfflineRewardLayer.h"

namespace {

using bigNumbers::big;

// Checks the two popups for a returning player against the model that pays and the scene that
// opens them. A time away enters through the engine's getLoginStatus, or an amount is handed
// straight to the scene's GetOfflineGold and GetOfflineDiamond; the tests then find the open popup
// by its kind. The model has already paid the gold when the popup appears, so the balance is read
// beforehand and the difference measured. The gold popup alone is enough to keep the scene from
// taking touches.
class OfflinePopupsTest : public PopupFixture {
protected:
    OfflineGoldLayer* gold() const { return dynamic_cast<OfflineGoldLayer*>(openOfKind(PopupKind::OfflineGold)); }
    OfflineRewardLayer* diamonds() const {
        return dynamic_cast<OfflineRewardLayer*>(openOfKind(PopupKind::OfflineDiamonds));
    }
    double goldNow() const { return SpecialCalc::toDouble(play_->engine->getCurrentGold()); }
};

TEST_F(OfflinePopupsTest, TheTimeLineNamesHoursAndMinutesItHas) {
    ASSERT_NE(start(), nullptr);
    const std::string away = text("OfflineGoldLayer_cpp_4");
    struct Case {
        long seconds;
        std::string shown;
    };
    // Left-over seconds are dropped and a part that is zero is not named: 3725 s is one hour and
    // 125 s, which gives 2 min, while 7200 s names hours only. Under a minute just the opening
    // words and a full stop remain.
    const Case cases[] = {
        {3725, away + " 1 h 2 min."},  // one hour, two minutes, five seconds
        {59 * 60, away + " 59 min."},
        {7200, away + " 2 h."},
        {30, away + "."},
        {-500, away + "."},  // never negative
    };
    for (const Case& c : cases) EXPECT_EQ(OfflineGoldLayer::timeText(c.seconds), c.shown) << c.seconds;
}

TEST_F(OfflinePopupsTest, AReturnPaysTheCappedGoldAndShowsWhatWasPaid) {
    ASSERT_NE(start(), nullptr);
    struct Case {
        long away;
        bool shown;
    };
    // 60 s and less pay nothing; past the cap the gold stops growing.
    const Case cases[] = {{60, false}, {61, true}, {3600, true}, {48 * 3600 + 1, true}, {60 * 3600, true}};
    // Payment of the first case past 48 hours; zero means that none has been seen yet. The case of
    // 48 h and 1 s fills it, and the case of 60 h must then pay the same.
    double cappedGold = 0;
    for (const Case& c : cases) {
        const double before = goldNow();
        // Set again for each case, so that the payments differ only through the time away.
        play_->engine->currentDps = big(100);
        play_->engine->getLoginStatus(c.away);
        OfflineGoldLayer* popup = gold();
        ASSERT_EQ(popup != nullptr, c.shown) << c.away;
        if (!popup) {
            // No popup must also mean no payment, or the player would get gold without being told.
            EXPECT_DOUBLE_EQ(goldNow(), before);
            continue;
        }
        const double paid = goldNow() - before;
        EXPECT_GT(paid, 0) << c.away;
        // The payment is a difference of two doubles, so it is compared within a millionth of its
        // size and not exactly.
        EXPECT_NEAR(SpecialCalc::toDouble(popup->getOfflineGold()), paid, 1e-6 * paid) << c.away;
        EXPECT_EQ(popup->getTimeLabel()->getString(), OfflineGoldLayer::timeText(c.away));
        EXPECT_TRUE(shows(popup->getRoot(), popup->getGoldLabel()->getString()));
        if (c.away > 48 * 3600) {
            if (cappedGold > 0) {
                EXPECT_DOUBLE_EQ(paid, cappedGold);
            }
            cappedGold = paid;
        }
        press(popup, OfflineGoldLayer::kConfirmTag);
        EXPECT_EQ(gold(), nullptr);
        // Closing the gold popup can bring up the review popup, which must not linger into the
        // next case.
        play_->popups().close(PopupKind::Review);
    }
}

TEST_F(OfflinePopupsTest, BothOpenTogetherKeepTheSceneBlockedUntilBothClose) {
    ASSERT_NE(start(), nullptr);
    const int balance = play_->engine->getTotalDiamond();
    // Both amounts go straight to the scene and past the model, which is why the diamond balance
    // can be expected unchanged at the end.
    play_->GetOfflineGold(big(1000), 5000);
    play_->GetOfflineDiamond(25);  // on top
    ASSERT_NE(gold(), nullptr);
    ASSERT_NE(diamonds(), nullptr);
    EXPECT_TRUE(shows(diamonds()->getRoot(), "+25"));
    EXPECT_FALSE(touchEnabled());

    press(diamonds(), OfflineRewardLayer::kConfirmTag);
    EXPECT_EQ(diamonds(), nullptr);
    EXPECT_FALSE(touchEnabled()) << "the gold popup still holds the scene";
    EXPECT_EQ(openOfKind(PopupKind::Review), nullptr) << "the diamonds popup asks for no review";
    // The blocked scene takes no swipe.
    const float before = life();
    driver_.swipe(inBox(500), inBox(800), 6);
    EXPECT_EQ(life(), before);

    press(gold(), OfflineGoldLayer::kCloseTag);
    EXPECT_FALSE(play_->offlineGoldOpen);
    EXPECT_NE(openOfKind(PopupKind::Review), nullptr) << "closing the gold popup offers the review";
    // The review popup follows the gold popup at once, so touch is checked only after it is closed
    // as well.
    play_->popups().close(PopupKind::Review);
    EXPECT_TRUE(touchEnabled());
    EXPECT_EQ(play_->engine->getTotalDiamond(), balance) << "the diamonds popup only informs";
}

TEST_F(OfflinePopupsTest, NothingToShowOpensNothingAndNotationFollowsTheOption) {
    ASSERT_NE(start(), nullptr);
    // The amount decides, not the time: 4000 s away with no gold opens nothing and leaves the
    // touches alone.
    play_->GetOfflineGold(big(0), 4000);
    play_->GetOfflineDiamond(0);
    EXPECT_EQ(gold(), nullptr);
    EXPECT_EQ(diamonds(), nullptr);
    EXPECT_TRUE(touchEnabled());

    // The option is switched on before the popup opens. The expected text is then built from the
    // popup's own format string and the exponent form of the amount.
    play_->useScientNotation = true;
    play_->GetOfflineGold(big(123456789), 4000);
    ASSERT_NE(gold(), nullptr);
    const std::string expected =
        vg::formatText(text("OfflineGoldLayer_cpp_8"), SpecialCalc::toExpStdString(big(123456789)));
    EXPECT_EQ(gold()->getGoldLabel()->getString(), expected);
}

}  // namespace
