/*
 * Runs page loads against a scripted opener instead of a real browser. The host checks each URL
 * against its allow list before the opener sees it, and the outcome reaches the page's handlers
 * through the main thread queue, so the tests call runPending before they expect one. Host and
 * queue are singletons, which is why the fixture drains and resets them around each test. The last
 * test takes the same path through a WebView node.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/AutoreleasePool.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/device/ScriptedWebOpener.h"
#include "platform/device/UrlAllowList.h"
#include "platform/device/WebPage.h"
#include "platform/device/WebPageHost.h"

namespace {

// The host must match as a whole. An allowed name that appears only in the query, as the front of
// a longer host or before an @ is refused, so a substring or prefix match on the URL would not
// pass this table. Letter case is ignored, and port 443 is accepted where 8443 is not.
TEST(UrlAllowList, OnlyHttpsOnAnAllowedHost) {
    vg::UrlAllowList list;
    list.setAllowedHosts({"notice.swipequest.example", "Cdn.Example.org", "bad host"});
    struct Case { const char* url; bool allowed; };
    const Case cases[] = {
        {"https://notice.swipequest.example/news?id=3", true},
        {"HTTPS://NOTICE.swipequest.example", true},
        {"https://cdn.example.org:443/a#b", true},
        {"http://notice.swipequest.example/", false},
        {"https://evil.example/", false},
        {"https://notice.swipequest.example.evil.example/", false},
        {"https://evil.example/?https://notice.swipequest.example/", false},
        {"https://notice.swipequest.example@evil.example/", false},
        {"https://user:pw@notice.swipequest.example/", false},
        {"https://notice.swipequest.example:8443/", false},
        {"https://notice.swipequest.example /x", false},
        {"https://notice.swipequest.example\\@evil.example", false},
        {"https://", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"https://bad host/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(list.isAllowed(c.url), c.allowed) << c.url;
    EXPECT_EQ(list.getAllowedHosts().size(), 2u) << "a malformed host is never allowed";
}

class WebPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Callbacks queued by an earlier test would otherwise run in the middle of this one.
        vg::MainThreadQueue::getInstance().runPending();
        opener = std::make_shared<vg::ScriptedWebOpener>();
        host().setOpener(opener);
        host().setAllowedHosts({"notice.swipequest.example"});
    }
    void TearDown() override {
        host().setOpener(nullptr);
        host().setAllowedHosts({});
        vg::MainThreadQueue::getInstance().runPending();
        // Cleared after the queue has run, so that objects autoreleased by those last callbacks go
        // too.
        vg::AutoreleasePool::getInstance().clear();
    }
    static vg::WebPageHost& host() { return vg::WebPageHost::getInstance(); }
    std::shared_ptr<vg::ScriptedWebOpener> opener;
};

TEST_F(WebPageTest, EachLoadEndsInExactlyOneOutcomeOnALaterTurn) {
    const std::string good = "https://notice.swipequest.example/ok";
    const std::string down = "https://notice.swipequest.example/down";
    const std::string foreign = "https://elsewhere.example/";
    // Only this URL gets a scripted outcome. The second one is allowed as well and does reach the
    // opener, but fails for want of an outcome.
    opener->setOutcome(good, true);
    struct Case { std::string url; const char* outcome; bool opened; };
    const Case cases[] = {{good, "finished", true}, {down, "failed", true}, {foreign, "failed", false}};
    for (const auto& c : cases) {
        std::vector<std::string> outcomes;
        vg::WebPage page;
        page.setOnFinished([&](const std::string& url) { outcomes.push_back("finished " + url); });
        page.setOnFailed([&](const std::string& url) { outcomes.push_back("failed " + url); });
        // The opener's record grows over the whole loop, so the difference is compared: one more
        // for the two allowed URLs, none for the foreign host, which is refused before the opener
        // is asked.
        std::size_t openedBefore = opener->openedUrls().size();
        page.loadUrl(c.url);
        EXPECT_TRUE(page.isLoading());
        EXPECT_TRUE(outcomes.empty()) << "never inside loadUrl";
        vg::MainThreadQueue::getInstance().runPending();
        // Comparing the whole vector also catches a second outcome for the same load.
        EXPECT_EQ(outcomes, std::vector<std::string>{std::string(c.outcome) + " " + c.url});
        EXPECT_FALSE(page.isLoading());
        EXPECT_EQ(opener->openedUrls().size() - openedBefore, c.opened ? 1u : 0u) << c.url;
    }
}

TEST_F(WebPageTest, ANewerLoadStopOrThePagesEndSilenceTheOlderOutcome) {
    opener->setDefaultOutcome(true);
    std::vector<std::string> finished;
    vg::WebPage page;
    page.setOnFinished([&](const std::string& url) { finished.push_back(url); });
    page.loadUrl("https://notice.swipequest.example/1");
    // Replaces the first load before the queue has run, so only the second URL may report.
    page.loadUrl("https://notice.swipequest.example/2");
    vg::MainThreadQueue::getInstance().runPending();
    EXPECT_EQ(finished, std::vector<std::string>{"https://notice.swipequest.example/2"});

    page.loadUrl("https://notice.swipequest.example/3");
    page.stop();
    vg::MainThreadQueue::getInstance().runPending();
    EXPECT_EQ(finished.size(), 1u);

    {
        vg::WebPage gone;
        gone.setOnFinished([&](const std::string& url) { finished.push_back(url); });
        // The page is destroyed at the end of this block with its load still pending, so the
        // queued outcome must not call its handler.
        gone.loadUrl("https://notice.swipequest.example/4");
    }
    vg::MainThreadQueue::getInstance().runPending();
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(WebPageTest, WithoutAnOpenerPagesFail) {
    host().setOpener(nullptr);
    bool failed = false;
    vg::WebPage page;
    page.setOnFailed([&](const std::string&) { failed = true; });
    // The host of this URL is allowed, so the failure comes from the absent opener and not from
    // the allow list.
    page.loadUrl("https://notice.swipequest.example/");
    vg::MainThreadQueue::getInstance().runPending();
    EXPECT_TRUE(failed);
}

}  // namespace

#include "platform/widgets/WebView.h"

namespace {

TEST_F(WebPageTest, AWebViewReportsItsOutcomeAndMayBeRemovedByTheHandler) {
    opener->setOutcome("https://notice.swipequest.example/ok", true);
    struct Case { const char* url; bool finished; };
    const Case cases[] = {{"https://notice.swipequest.example/ok", true}, {"https://notice.swipequest.example/x", false}};
    for (const auto& c : cases) {
        // The panel is held by a strong reference, while the view is a plain pointer that relies
        // on the panel to keep it alive once added.
        vg::RefPtr<vg::Node> panel(vg::Node::create());
        auto* view = vg::WebView::create();
        view->setContentSize(vg::Size(816, 435));
        view->setScalesPageToFit(true);
        view->setVisible(false);
        panel->addChild(view);
        std::string outcome;
        view->setOnDidFinishLoading([&](vg::WebView* v, const std::string&) {
            outcome = "finished";
            v->setVisible(true);
        });
        // The notice closes on failure: the handler removes the view.
        view->setOnDidFailLoading([&](vg::WebView* v, const std::string&) {
            outcome = "failed";
            v->removeFromParent();
        });
        view->loadURL(c.url);
        EXPECT_TRUE(view->isLoading());
        vg::MainThreadQueue::getInstance().runPending();
        EXPECT_EQ(outcome, c.finished ? "finished" : "failed") << c.url;
        EXPECT_EQ(panel->getChildrenCount(), c.finished ? 1u : 0u);
        // After a failure the handler has taken the view out of the panel and it may be destroyed,
        // so the pointer is used only in the finished case.
        if (c.finished) {
            EXPECT_TRUE(view->isVisible());
        }
    }
}

}  // namespace
