// The WeChat account popup with the real scene: the host activity's copy
// call (recorded on the desktop), the SDK's open call, the touch gate and
// the sheet it holds.
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleFixture.h"
#include "model/base/CurrentLanguage.h"
#include "panels/kit/SheetLease.h"
#include "platform/input/TouchOneByOneListener.h"
#include "popups/WechatLayer.h"
#include "services/bridge/HostActivity.h"
#include "support/PopupProbe.h"
#include "support/RecordingSdkChannel.h"

namespace {

// Every test starts from a started battle and a reset host activity. The host is one shared
// instance, so it is reset before and after: a switch such as the missing-methods one would
// otherwise reach the next test.
class WechatLayerTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        HostActivity::instance()->resetDesktop();
        ASSERT_NE(start(), nullptr);
    }
    void TearDown() override {
        HostActivity::instance()->resetDesktop();
        BattleFixture::TearDown();
    }
    WechatLayer* open() {
        play_->popups().open(PopupRequest::of(PopupKind::Wechat));
        // Null when no popup of that name is up or it has another type, so callers assert on the
        // result before using it.
        return dynamic_cast<WechatLayer*>(popupOf(play_, "WechatLayer"));
    }
    static std::string text(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }
    // The queue holds finished texts, not keys, so the key is looked up in the current language
    // before comparing.
    bool alerted(const char* key) const {
        for (const std::string& queued : play_->alertQueue)
            if (queued == text(key)) return true;
        return false;
    }
};

TEST_F(WechatLayerTest, CopyCallsTheHostWithTheAccountNameAndOpenAsksTheSdkWhileThePopupStays) {
    testsupport::ScopedRecordingSdk sdk;
    WechatLayer* popup = open();
    ASSERT_NE(popup, nullptr);
    // This reference keeps the popup alive after the close button, so isOpen() can still be asked
    // on it.
    vg::RefPtr<WechatLayer> held(popup);
    EXPECT_FALSE(play_->touchListener->isEnabled()) << "the scene's touches are off while it is open";
    EXPECT_EQ(SheetLease::count("wechat.plist"), 1);
    // Taken after opening, so only sounds made by the button taps can change the count.
    const std::size_t sounds = services_->effects.size();

    driver_.tap(popup->buttonPoint(WechatLayer::kCopyTag));
    const auto& calls = HostActivity::instance()->recordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "CopyWXAccount");
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].text, text("WechatLayer_cpp_6"));
    EXPECT_TRUE(alerted("WechatLayer_cpp_5"));

    driver_.tap(popup->buttonPoint(WechatLayer::kOpenTag));
    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(sdk->calls()[0].method, "goToShareApp");
    EXPECT_NE(sdk->calls()[0].json.find("\"wechat\""), std::string::npos) << sdk->calls()[0].json;
    EXPECT_TRUE(popup->isOpen()) << "copy and open leave it open";

    // A tap beside the buttons reaches nothing below.
    driver_.tap(vg::Vec2(5, 5));
    EXPECT_TRUE(popup->isOpen());
    driver_.tap(popup->buttonPoint(WechatLayer::kCloseTag));
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(popupOf(play_, "WechatLayer"), nullptr);
    EXPECT_TRUE(play_->touchListener->isEnabled());
    EXPECT_EQ(services_->effects.size(), sounds) << "no button plays a sound";
    // The test's own reference has to go first: while it lives, the popup lives and may keep its
    // hold on the sheet.
    held.reset();
    driver_.step();
    EXPECT_EQ(SheetLease::count("wechat.plist"), 0);
}

TEST_F(WechatLayerTest, AHostWithoutTheMethodOnlyLogsAndAlertsNothing) {
    HostActivity::instance()->setDesktopMethodsMissing(true);
    WechatLayer* popup = open();
    ASSERT_NE(popup, nullptr);
    // Called directly instead of tapped, because the return value is what tells that the host call
    // failed.
    EXPECT_FALSE(popup->copyWechatCallBack());
    EXPECT_TRUE(HostActivity::instance()->recordedCalls().empty());
    EXPECT_FALSE(alerted("WechatLayer_cpp_5"));
    EXPECT_TRUE(popup->isOpen());
}

}  // namespace
