// The server notice on the real scene: which texts open as a page of the
// game server's host (never with the login token) and which as text, the
// page shown only once loaded, the text scrolled to its first line.
#include <gtest/gtest.h>

#include <memory>

#include "battle/ServerNotice.h"
#include "panels/PopupFixture.h"
#include "platform/device/ScriptedWebOpener.h"
#include "platform/device/WebPageHost.h"
#include "platform/system/SecureStore.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/WebView.h"
#include "popups/NoticeLayer.h"

namespace {

// Drives the server notice through the scene: a test stores a notice text in CurrentLanguage, asks
// the scene to pop it up and inspects the layer that results. Page addresses go to a scripted
// opener, which records them and answers with a preset outcome. That outcome arrives with a driver
// step, so the tests look at the popup both before and after step(). The opener sits in the
// process-wide WebPageHost, so it is installed after the base set-up and removed before the base
// tear-down.
class NoticeLayerTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        pages_ = std::make_shared<vg::ScriptedWebOpener>();
        pages_->setDefaultOutcome(true);
        vg::WebPageHost::getInstance().setOpener(pages_);
    }
    // WebPageHost outlives a test, so the opener and the list of allowed hosts are both reset; the
    // next test would otherwise inherit them.
    void TearDown() override {
        vg::WebPageHost::getInstance().setOpener(nullptr);
        vg::WebPageHost::getInstance().setAllowedHosts({});
        PopupFixture::TearDown();
    }
    NoticeLayer* shown() const { return dynamic_cast<NoticeLayer*>(popupOf(play_, "NoticeLayer")); }
    // The text has to be stored first, because the scene takes it from CurrentLanguage and not
    // from an argument. Gives null when no notice is open.
    NoticeLayer* notice(const std::string& text) {
        CurrentLanguage::getInstance()->setServerNoticeStr(text);
        EXPECT_EQ(play_->PopUpServerNotice(), 1);
        return shown();
    }
    std::shared_ptr<vg::ScriptedWebOpener> pages_;
};

TEST_F(NoticeLayerTest, OnlyAWholeHttpsAddressOnTheServersHostOpensAsAPage) {
    ASSERT_NE(start(), nullptr);
    // A recognisable value is stored so that the address checks below can tell whether it slipped
    // into an opened page.
    vg::SecureStore::getInstance().setString("token", "secret-token");
    const std::string host = ServerNotice::hostOf(ConfigData::getInstance()->getServerUrl());
    ASSERT_FALSE(host.empty());
    struct Case {
        std::string text;
        bool page;
    };
    // Spaces around the address and a query after it are accepted. Words in front of it, plain
    // http or another host turn the whole text into ordinary text.
    const Case cases[] = {
        {"Servers rest from 3 to 4 tonight.", false},
        {"https://" + host + "/notice.html", true},
        {"  https://" + host + "/notice.html  ", true},
        {"Read this: https://" + host + "/notice.html", false},
        {"http://" + host + "/notice.html", false},
        {"https://elsewhere.test/notice.html", false},
        {"https://" + host + "/notice.html?lang=en", true},
    };
    for (const Case& c : cases) {
        // The opener's list keeps growing through the loop, so each case compares with the count
        // before it: a page adds one address, a text adds none.
        const std::size_t opened = pages_->openedUrls().size();
        NoticeLayer* popup = notice(c.text);
        ASSERT_NE(popup, nullptr) << c.text;
        EXPECT_EQ(popup->isPage(), c.page) << c.text;
        EXPECT_EQ(CurrentLanguage::getInstance()->getServerNoticeStr(), "") << "shown once";
        driver_.step();
        if (c.page) {
            ASSERT_EQ(pages_->openedUrls().size(), opened + 1) << c.text;
            const std::string& address = pages_->openedUrls().back();
            EXPECT_EQ(address.find("secret-token"), std::string::npos);
            EXPECT_EQ(address.find("token"), std::string::npos);
            EXPECT_EQ(popup->getTitle()->getString(), text("NoticeLayer_cpp_2"));
            EXPECT_TRUE(popup->isVisible()) << "shown once loaded";
            EXPECT_TRUE(popup->getWebView()->isVisible());
        } else {
            EXPECT_EQ(pages_->openedUrls().size(), opened) << c.text;
            EXPECT_EQ(popup->getContent()->getString(), c.text);
            EXPECT_EQ(popup->getTitle()->getString(), text("NoticeLayer_cpp_3"));
            EXPECT_TRUE(popup->isVisible());
        }
        EXPECT_EQ(popup->getLocalZOrder(), NoticeLayer::kZOrder);
        popup->closeCallBack();
        driver_.step();
        EXPECT_EQ(shown(), nullptr);
    }
    // Each notice was used up when it was shown, so a further request finds an empty text and
    // opens nothing.
    EXPECT_EQ(play_->PopUpServerNotice(), 0) << "no notice left";
}

TEST_F(NoticeLayerTest, APageThatFailsClosesUnseenAndALongTextStartsAtItsFirstLine) {
    ASSERT_NE(start(), nullptr);
    // With failure as the scripted outcome the page is created hidden, and the next step removes
    // it before it was ever visible.
    pages_->setDefaultOutcome(false);
    const std::string host = ServerNotice::hostOf(ConfigData::getInstance()->getServerUrl());
    NoticeLayer* page = notice("https://" + host + "/down.html");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isVisible()) << "hidden while it loads";
    driver_.step();
    EXPECT_EQ(shown(), nullptr);

    std::string longText;
    for (int line = 0; line < 60; ++line) longText += "Line " + std::to_string(line) + " of the notice.\n";
    NoticeLayer* text = notice(longText);
    ASSERT_NE(text, nullptr);
    vg::ScrollView* scroll = text->getScrollView();
    const float content = scroll->getContentSize().height;
    EXPECT_GT(content, scroll->getViewSize().height);
    // The offset that shows the top of a tall text is the view height minus the content height, a
    // negative number: a view of 300 and a content of 900 would give -600. An offset of 0 would
    // show the last lines instead.
    EXPECT_FLOAT_EQ(scroll->getContainer()->getPosition().y, scroll->getViewSize().height - content);
    EXPECT_TRUE(touchEnabled()) << "the notice holds no scene state";
}

}  // namespace
