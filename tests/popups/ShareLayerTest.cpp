// Sharing with the real model, the real SDK bridge (a recording channel) and
// the real trade reply handler: the channel picker, the share sheet, the
// SDK's answer and the daily reward (item 61), granted once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/SceneButtons.h"
#include "battle/TradingFixture.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/String.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/system/Random.h"
#include "popups/ShareLayer.h"
#include "popups/ShareSendLayer.h"
#include "services/bridge/NativeCall.h"
#include "support/PopupProbe.h"
#include "support/RecordingSdkChannel.h"

namespace {

using namespace tradingfixture;

// Follows a share from the picker to the sheet, out through the recording SDK channel, and back in
// as an answer that may send a trade for item 61. The engine's shareRewardAvailable flag ties
// these steps together: it is raised before each test, and a confirmed or refused trade lowers it.
// Answers are injected by hand, so the reward path can also be run without sending a share first.
// Trades pile up in the server's recording until a test clears them, and the expected counts rely
// on that.
class ShareLayerTest : public TradingFixture {
protected:
    void SetUp() override {
        TradingFixture::SetUp();
        startTrading(0);
        play_->engine->shareRewardAvailable = true;
    }
    // The shielding lives in the shared configuration and would otherwise carry over into later
    // tests.
    void TearDown() override {
        shield(false);
        TradingFixture::TearDown();
    }
    static void shield(bool on) {
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(vg::String::create(on ? "true" : "false"), "shieldWeChat");
        ConfigData::getInstance()->UpdataConfigData(0, config);
    }
    ShareLayer* picker() const { return dynamic_cast<ShareLayer*>(popupOf(play_, "ShareLayer")); }
    // The sheet is looked up under "ShareMsgLayer", which differs from its class name; the cast
    // gives null when no such popup is open.
    ShareSendLayer* sheet() const { return dynamic_cast<ShareSendLayer*>(popupOf(play_, "ShareMsgLayer")); }
    ShareLayer* openPicker() {
        // The account's login status shows the share button.
        vg::MenuItemImage* share = play_->sceneButtons->button(SceneButtons::Share);
        // Forced on because these tests set no login status; activate() then runs the button's
        // callback without a tap position.
        share->setVisible(true);
        share->setEnabled(true);
        share->activate();
        return picker();
    }
    // The SDK's answer as the bridge delivers it.
    static void sdkAnswers(int code, const std::string& target) {
        const std::string result =
            R"({\"errorCode\":\")" + std::to_string(code) + R"(\",\"target\":\")" + target + R"(\"})";
        NativeCall::instance()->handleMethodResult((R"({"type":"share","result":")" + result + R"("})").c_str());
    }
    // Searches the whole queue for an exact match, so an alert left from an earlier step also
    // counts; clear the queue first where that matters.
    bool alerted(const std::string& shown) const {
        for (const std::string& queued : play_->alertQueue)
            if (queued == shown) return true;
        return false;
    }
    static std::string text(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }
    // Walks the tree depth first and compares whole strings. Hidden labels match too, so
    // visibility needs its own check.
    static bool showsText(const vg::Node* node, const std::string& wanted) {
        if (auto* label = dynamic_cast<const vg::Label*>(node); label && label->getString() == wanted) return true;
        for (const auto& child : node->getChildren())
            if (showsText(child.get(), wanted)) return true;
        return false;
    }
};

TEST_F(ShareLayerTest, ThePickerOffersTheChannelsTheConfigurationAllows) {
    ShareLayer* popup = openPicker();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(play_->getChildByTag(ShareLayer::kTag), popup);
    vg::MenuItem* wechat = popup->button(ShareLayer::kWechatChannel);
    vg::MenuItem* weibo = popup->button(ShareLayer::kWeiboChannel);
    ASSERT_NE(wechat, nullptr);
    ASSERT_NE(weibo, nullptr);
    // Slots of 0.15 W plus a button: the first one stays empty.
    const float w = popup->getBackgroundSize().width;
    const float b = wechat->getContentSize().width;
    // With w = 1000 and b = 100 a step is 150 + 100 = 250, so this button stands at 80 + 250 = 330
    // and the next at 80 + 500 = 580.
    EXPECT_FLOAT_EQ(wechat->getPositionX(), 0.08f * w + 0.15f * w + b);
    EXPECT_FLOAT_EQ(weibo->getPositionX(), 0.08f * w + 2 * (0.15f * w + b));
    EXPECT_EQ(wechat->getPositionY(), weibo->getPositionY());
    popup->closeCallBack();
    EXPECT_EQ(picker(), nullptr);

    // Changed while no picker is open; the next one is built from the new configuration and
    // centres its single button.
    shield(true);
    popup = openPicker();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->button(ShareLayer::kWechatChannel), nullptr);
    ASSERT_NE(popup->button(ShareLayer::kWeiboChannel), nullptr);
    EXPECT_FLOAT_EQ(popup->button(ShareLayer::kWeiboChannel)->getPositionX(), 0.5f * popup->getBackgroundSize().width);
    // The channel is refused even when the callback is called directly, not merely left without a
    // button.
    EXPECT_FALSE(popup->shareBtnCallBack(ShareLayer::kWechatChannel));
}

TEST_F(ShareLayerTest, TheRewardShownAndAlertedIsWhatItemSixtyOneGrants) {
    // Two different amounts make sure the text and the alert follow the store item and not a fixed
    // number.
    for (int reward : {50, 80}) {
        // Has to come before the picker opens, because the note's text is checked as built at that
        // moment.
        StoreItemHandle::getInstance()->addStoreItem(61, 100, static_cast<float>(reward));
        play_->alertQueue.clear();
        // The previous round's confirmation used up the offer, so it is raised again.
        play_->engine->shareRewardAvailable = true;
        ShareLayer* popup = openPicker();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(showsText(popup, vg::formatText(text("ShareLayer_cpp_1"), reward))) << reward;
        EXPECT_TRUE(popup->getNote()->isVisible());
        // No sheet was opened and nothing was sent: the SDK's answer alone triggers the trade.
        sdkAnswers(0, "sina");
        ASSERT_EQ(tradesSent().size(), 1u) << reward;
        EXPECT_EQ(server_->arguments.back()[4], "61");
        endTrade(End::Confirmed, 61, reward);
        EXPECT_TRUE(alerted(vg::formatText(text("Engine_cpp_69"), reward))) << reward;
        EXPECT_FALSE(popup->getNote()->isVisible()) << "the open picker hears the reward taken";
        popup->closeCallBack();
        // Both recordings are emptied so that the next round again finds exactly one trade, with
        // its own arguments last.
        server_->requests.clear();
        server_->arguments.clear();
    }
}

TEST_F(ShareLayerTest, TheSheetSharesItsTextWithTheLinkAndLogoThenTheRewardComesOnce) {
    testsupport::ScopedRecordingSdk sdk;
    // The index counts from zero, so 3 picks the text whose key ends in 4.
    vg::Random::setSourceForTesting([] { return 3u; });  // the fourth share text
    ShareLayer* popup = openPicker();
    ASSERT_NE(popup, nullptr);
    // Keeps the picker alive for the pointer checks further down, whatever the scene does with it
    // meanwhile.
    vg::RefPtr<ShareLayer> held(popup);
    driver_.tap(popup->buttonPoint(ShareLayer::kWechatChannel));
    ShareSendLayer* shown = sheet();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getLocalZOrder(), ShareSendLayer::kZOrder);
    // The sheet carries the chosen channel as its tag.
    EXPECT_EQ(shown->getTag(), ShareLayer::kWechatChannel);
    EXPECT_EQ(shown->getTitle()->getString(), text("ShareSendLayer_cpp_3"));
    EXPECT_EQ(shown->getShareText(), text("ShareLayer_cpp_msg_4"));

    driver_.tap(shown->buttonPoint(ShareSendLayer::kSendTag));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(picker(), popup) << "the picker stays open";
    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(sdk->calls()[0].method, "share");
    vg::RefPtr<vg::Dictionary> sent(vg::JsonConverter::dictionaryFrom(sdk->calls()[0].json));
    ASSERT_NE(sent, nullptr);
    const std::string said = text("ShareLayer_cpp_msg_4");
    EXPECT_EQ(recordAccess::textOf(sent.get(), "target"), "wechat_first");
    EXPECT_EQ(recordAccess::textOf(sent.get(), "url"), ConfigData::getInstance()->getSdkShareUrl());
    EXPECT_EQ(recordAccess::textOf(sent.get(), "title"), said);
    EXPECT_EQ(recordAccess::textOf(sent.get(), "descript"), said);
    ASSERT_EQ(sdk->bytes().size(), 1u);
    // The JSON holds only the key under which the picture's bytes were handed over; the bytes
    // themselves travel apart.
    EXPECT_EQ(recordAccess::textOf(sent.get(), "image_data"), sdk->bytes()[0].first);
    EXPECT_GT(sdk->bytes()[0].second.size(), 100u) << "the logo picture goes with it";
    EXPECT_TRUE(tradesSent().empty()) << "the reward waits for the SDK's answer";

    // A failed share pays nothing.
    sdkAnswers(1, "wechat_first");
    EXPECT_TRUE(alerted(text("Engine_cpp_68")));
    EXPECT_TRUE(tradesSent().empty());
    // The answer asks for the daily reward once; the confirmation pays it.
    sdkAnswers(0, "wechat_first");
    EXPECT_TRUE(alerted(text("Engine_cpp_67")));
    ASSERT_EQ(tradesSent().size(), 1u);
    endTrade(End::Confirmed, 61, ShareLayer::rewardDiamonds());
    // The total started at 0, so it equals one reward, and a second payment would show as double.
    EXPECT_EQ(play_->engine->getTotalDiamond(), ShareLayer::rewardDiamonds());
    EXPECT_FALSE(play_->engine->shareRewardAvailable);
    EXPECT_FALSE(popup->getNote()->isVisible());
    endTrade(End::Confirmed, 61, ShareLayer::rewardDiamonds());  // the same answer again changes nothing
    EXPECT_EQ(play_->engine->getTotalDiamond(), ShareLayer::rewardDiamonds());
    // Another share the same day sends no trade.
    sdkAnswers(0, "sina");
    // The recording was not cleared, so the one trade is still the earlier one.
    EXPECT_EQ(tradesSent().size(), 1u);
}

TEST_F(ShareLayerTest, TheSheetsCancelSharesNothingAndARefusedRewardClosesTheOffer) {
    testsupport::ScopedRecordingSdk sdk;
    ShareLayer* popup = openPicker();
    ASSERT_NE(popup, nullptr);
    // Calls the callback directly; true means the channel was accepted, and the sheet is open
    // right after.
    ASSERT_TRUE(popup->shareBtnCallBack(ShareLayer::kWeiboChannel));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->getTitle()->getString(), text("ShareSendLayer_cpp_4"));
    driver_.tap(popup->buttonPoint(ShareLayer::kCloseTag));
    EXPECT_NE(picker(), nullptr) << "the sheet covers the picker and takes its touches";
    driver_.tap(sheet()->buttonPoint(ShareSendLayer::kCancelTag));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(sdk->calls().empty());

    // Already paid today (code 1): the offer closes without an alert.
    sdkAnswers(0, "sina");
    ASSERT_EQ(tradesSent().size(), 1u);
    play_->alertQueue.clear();
    // "1": the server's refusal of a second reward the same day.
    answer(vg::HttpResponse{
        true, 200,
        tradereplies::signedTradeReply(tradesSent().back(), 61, 0, play_->engine->getUserId(), 1, "1", true)});
    // A refusal lowers the flag and hides the note just as a payment does, but the total stays at
    // 0.
    EXPECT_FALSE(play_->engine->shareRewardAvailable);
    EXPECT_FALSE(picker()->getNote()->isVisible());
    EXPECT_EQ(play_->engine->getTotalDiamond(), 0);
}

}  // namespace
