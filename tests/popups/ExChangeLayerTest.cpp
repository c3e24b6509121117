// The redeem-code popup with the real model: the code typed becomes the
// trade number of item 52, answered through the real reply handler.
#include <gtest/gtest.h>

#include <string>

#include "battle/TradingFixture.h"
#include "panels/kit/LinkLabel.h"
#include "panels/kit/TextEntry.h"
#include "platform/system/UserDefault.h"
#include "popups/ExChangeLayer.h"

namespace {

using namespace tradingfixture;

// Adds the steps of one redemption to the trading fixture: open the popup and type, tap the redeem
// button, then find the alert by its language key.
class ExChangeLayerTest : public TradingFixture {
protected:
    void TearDown() override {
        // UserDefault outlives the test, so the flag is put back here, which also covers a test
        // that stops early at an ASSERT.
        vg::UserDefault::getInstance().setBoolForKey("isUCAndxiaomiplatform", false);
        TradingFixture::TearDown();
    }
    // Looks the popup up again on each call, so the result is null once it has closed and no stale
    // pointer is kept.
    ExChangeLayer* shown() const { return dynamic_cast<ExChangeLayer*>(popupOf(play_, "ExChangeLayer")); }
    ExChangeLayer* openAndType(const std::string& typed) {
        play_->popups().open(PopupRequest::of(PopupKind::ExChange));
        ExChangeLayer* popup = shown();
        if (popup) popup->getEntry()->setText(typed);
        return popup;
    }
    void redeem() { driver_.tap(shown()->buttonPoint(ExChangeLayer::kRedeemTag)); }
    bool alerted(const std::string& key) const {
        // The queue holds translated text, not keys, so the key is translated first. Two keys with
        // the same text could not be told apart here.
        const std::string wanted = CurrentLanguage::getInstance()->getStringForKey(key);
        for (const std::string& queued : play_->alertQueue)
            if (queued == wanted) return true;
        return false;
    }
};

TEST_F(ExChangeLayerTest, ATypedCodeIsTrimmedCappedAndFreeOfControlCharacters) {
    struct Case {
        std::string typed;
        bool code;
        std::string number;
    };
    // Whitespace goes from the ends only, and a code that is too long is refused whole, not
    // shortened: kMaxCodeChars letters pass unchanged, one more gives no number. The \x01 literal
    // is split because a hex escape swallows the hex digits behind it, and C and D are such
    // digits.
    const Case cases[] = {
        {"  WELCOME-2025 \n", true, "WELCOME-2025"},
        {"", false, ""},
        {"   \t ", false, ""},
        {std::string(ExChangeLayer::kMaxCodeChars, 'A'), true, std::string(ExChangeLayer::kMaxCodeChars, 'A')},
        {std::string(ExChangeLayer::kMaxCodeChars + 1, 'A'), false, ""},
        {"AB\x01" "CD", false, ""},
        {"AB\x7f", false, ""},
        {"AB\nCD", false, ""},  // a line break inside is no code either
    };
    for (const Case& c : cases) {
        const auto number = ExChangeLayer::tradeNumberOf(c.typed);
        EXPECT_EQ(number.has_value(), c.code) << c.typed;
        if (number) {
            EXPECT_EQ(*number, c.number);
        }
    }
}

TEST_F(ExChangeLayerTest, AnAcceptedCodeSetsTheBalanceAndThePopupStaysForAnother) {
    startTrading(5);
    ASSERT_NE(openAndType(" GIFT30 "), nullptr);
    redeem();
    redeem();  // one trade at a time
    ASSERT_EQ(tradesSent(), std::vector<std::string>{"GIFT30"});
    EXPECT_TRUE(services_->busy);
    EXPECT_TRUE(shown()->isWaiting());
    // The 35 is the new total and not an amount to add: the balance goes from 5 to 35, where
    // adding would give 40.
    endTrade(End::Confirmed, ExChangeLayer::kItemId, 35);
    EXPECT_EQ(play_->engine->getTotalDiamond(), 35);
    EXPECT_TRUE(alerted("Engine_cpp_62"));
    EXPECT_FALSE(services_->busy);
    ASSERT_NE(shown(), nullptr);
    EXPECT_FALSE(shown()->isWaiting());

    // The same code again in this run: used, and not asked for again.
    play_->alertQueue.clear();
    // The field still holds the first code, so this tap redeems it again. It is turned down
    // without a request, with the same alert that a server reply of 1001 brings.
    redeem();
    EXPECT_EQ(tradesSent().size(), 1u);
    EXPECT_TRUE(alerted("Engine_cpp_57"));
    EXPECT_EQ(play_->engine->getTotalDiamond(), 35);
    EXPECT_FALSE(services_->busy);
    EXPECT_FALSE(shown()->isWaiting());
}

TEST_F(ExChangeLayerTest, RefusalsShowTheirReasonAndKeepTheCode) {
    struct Case {
        const char* errorstr;
        const char* alert;
    };
    // The first five codes have an alert of their own. 77 is not among them and shows the general
    // one.
    const Case cases[] = {{"1000", "Engine_cpp_56"}, {"1001", "Engine_cpp_57"}, {"1002", "Engine_cpp_58"},
                          {"1003", "Engine_cpp_59"}, {"1004", "Engine_cpp_60"}, {"77", "Engine_cpp_61"}};
    for (const Case& c : cases) {
        startTrading(5);
        ASSERT_NE(openAndType("USED"), nullptr);
        redeem();
        ASSERT_EQ(tradesSent().size(), 1u);
        answer(vg::HttpResponse{true, 200,
                                tradereplies::signedTradeReply("USED", ExChangeLayer::kItemId, 5,
                                                               play_->engine->getUserId(), 1, c.errorstr, true)});
        EXPECT_TRUE(alerted(c.alert)) << c.errorstr;
        EXPECT_EQ(play_->engine->getTotalDiamond(), 5);
        EXPECT_FALSE(services_->busy);
        ASSERT_NE(shown(), nullptr);
        EXPECT_EQ(shown()->getEntry()->getText(), "USED");
        EXPECT_FALSE(shown()->isWaiting());
    }
}

TEST_F(ExChangeLayerTest, AnEmptyOrMalformedCodeSendsNothing) {
    startTrading(5);
    // Blanks trim to nothing and count as an empty field, which stays silent, while a control
    // character inside a code raises an alert.
    ASSERT_NE(openAndType("   "), nullptr);
    redeem();
    EXPECT_TRUE(tradesSent().empty());
    EXPECT_TRUE(play_->alertQueue.empty()) << "an empty field says nothing";
    shown()->getEntry()->setText("BAD\x02" "CODE");
    redeem();
    EXPECT_TRUE(tradesSent().empty());
    EXPECT_TRUE(alerted("ExChangeLayer_cpp_4"));
    EXPECT_FALSE(services_->busy);
}

TEST_F(ExChangeLayerTest, TheWechatLinkIsHiddenOnTheStorePlatformsAndTheCloseButtonCloses) {
    startTrading(5);
    ASSERT_NE(openAndType(""), nullptr);
    ASSERT_NE(shown()->getLink(), nullptr);
    // The touch goes straight to the link, at a point given in its own space and converted to
    // world space. Began and ended use the same point, so it counts as a tap and not as a drag.
    shown()->getLink()->touchBegan(shown()->getLink()->convertToWorldSpace(vg::Vec2(2, 2)));
    shown()->getLink()->touchEnded(shown()->getLink()->convertToWorldSpace(vg::Vec2(2, 2)));
    EXPECT_NE(popupOf(play_, "WechatLayer"), nullptr);
    play_->popups().close(PopupKind::Wechat);
    driver_.tap(shown()->buttonPoint(ExChangeLayer::kCloseTag));
    driver_.step();
    EXPECT_EQ(shown(), nullptr);

    // Set while no popup is open, because the popup opened next is the one expected to come
    // without the link.
    vg::UserDefault::getInstance().setBoolForKey("isUCAndxiaomiplatform", true);
    ASSERT_NE(openAndType(""), nullptr);
    EXPECT_EQ(shown()->getLink(), nullptr);
}

}  // namespace
