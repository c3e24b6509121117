/*
 * Builds the notice popup hidden and brings it up by one of two paths: a text is laid out and
 * shown at once, while a page appears only when its web view reports success. The open path first
 * makes the frame, the labels and an empty scroll box, then stores the request and its closing
 * hook, and only then fills in the text or starts the load. That order matters because a failed
 * load closes the popup.
 */
#include "popups/NoticeLayer.h"

#include <set>
#include <vector>

#include "battle/GamePlay.h"
#include "battle/GameStyle.h"
#include "battle/ServerNotice.h"
#include "platform/device/WebPageHost.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/WebView.h"

namespace {
const vg::Color4B kTitleColour(255, 238, 191, 255);

// The page's host joins the hosts web views may open (the scene only makes
// pages of the game server's own host).
void allowHostOf(const std::string& address) {
    const std::string host = ServerNotice::hostOf(address);
    if (host.empty()) return;
    vg::WebPageHost& pages = vg::WebPageHost::getInstance();
    const std::set<std::string>& allowed = pages.getAllowList().getAllowedHosts();
    // A host already on the list ends here, so opening more pages of the same server does not grow
    // it.
    if (allowed.count(host)) return;
    // The hosts allowed so far go into the new list too, so setting it does not leave them out.
    std::vector<std::string> hosts(allowed.begin(), allowed.end());
    hosts.push_back(host);
    pages.setAllowedHosts(hosts);
}
}  // namespace

NoticeLayer* NoticeLayer::create(GamePlay* scene) {
    if (!scene) return nullptr;
    vg::RefPtr<NoticeLayer> popup = vg::RefPtr<NoticeLayer>::adopt(new NoticeLayer());
    Style style;
    style.variant = Variant::SelfAdding;
    style.kind = PopupKind::Notice;
    style.background = "notice.png";
    style.closeTag = kCloseTag;
    style.closeAt = vg::Vec2(0.95f, 0.85f);
    popup->openFrame(scene, style);
    popup->setLocalZOrder(kZOrder);
    // Set here as well so that values() names the right kind for a popup made by create alone;
    // open replaces the whole request.
    popup->request_.kind = PopupKind::Notice;

    const vg::Size board = popup->getBackgroundSize();
    popup->scroll_ = vg::ScrollView::create(vg::Size(0.8f * board.width, 0.65f * board.height));
    popup->scroll_->setDirection(vg::ScrollView::Direction::Vertical);
    popup->scroll_->setPosition(popup->at(0.1f, 0.1f));
    popup->scroll_->setVisible(false);
    popup->getBackground()->addChild(popup->scroll_, 1);

    popup->title_ = popup->addLabel("", 36, kTitleColour, vg::Vec2(0.5f, 0.8f));
    popup->title_->enableOutline(vg::Color4B(0, 0, 0, 255), 1);
    popup->content_ = gamestyle::label("", 26, gamestyle::white());
    popup->content_->setMaxLineWidth(0.8f * board.width);
    // Anchored at the lower left, the text fills the container from its origin upward, which the
    // offset in setContentStr relies on.
    popup->content_->setAnchorPoint(vg::Vec2(0, 0));
    popup->scroll_->getContainer()->addChild(popup->content_);
    // Hidden until it has its content.
    popup->setVisible(false);
    return popup.get();
}

NoticeLayer* NoticeLayer::open(GamePlay* scene, const PopupRequest& request) {
    NoticeLayer* popup = create(scene);
    if (!popup) return nullptr;
    popup->request_ = request;
    popup->whenClosed(request.closed);
    if (request.page) {
        popup->setLoadUrl(request.text);
    } else {
        popup->setContentStr(request.text);
    }
    return popup;
}

void NoticeLayer::setContentStr(const std::string& text) {
    setVisible(true);
    scroll_->setVisible(true);
    title_->setString(gamestyle::text("NoticeLayer_cpp_3"));
    content_->setString(text);
    const vg::Size view = scroll_->getViewSize();
    // Read after the string is set, since the wrapped lines decide it. With a view 400 high, a
    // text of 1000 gives the offset -600 and a text of 100 gives 300.
    const float height = content_->getContentSize().height;
    scroll_->setContentSize(vg::Size(view.width, height));
    // The first line at the top.
    scroll_->setContentOffset(vg::Vec2(0, view.height - height));
}

void NoticeLayer::setLoadUrl(const std::string& address) {
    title_->setString(gamestyle::text("NoticeLayer_cpp_2"));
    const vg::Size board = getBackgroundSize();
    webView_ = vg::WebView::create();
    webView_->setContentSize(vg::Size(0.85f * board.width, 0.68f * board.height));
    webView_->setAnchorPoint(vg::Vec2(0.5f, 0.5f));
    webView_->setPosition(at(0.5f, 0.43f));
    webView_->setScalesPageToFit(true);
    webView_->setVisible(false);
    getBackground()->addChild(webView_, 1);
    allowHostOf(address);
    // The view never reports after it is gone; the popup outlives its view.
    webView_->setOnDidFinishLoading([this](vg::WebView*, const std::string&) { onNoticeLoaded(); });
    webView_->setOnDidFailLoading([this](vg::WebView*, const std::string&) { onNoticeLoadFailed(); });
    // Started last, so the host is already allowed and both handlers are in place when the view
    // answers.
    webView_->loadURL(address);
}

void NoticeLayer::onNoticeLoaded() {
    // A load can finish after the popup was closed; nothing is shown then.
    if (!isOpen()) return;
    setVisible(true);
    webView_->setVisible(true);
}

void NoticeLayer::onNoticeLoadFailed() {
    // The player never sees a page that did not load.
    closeCallBack();
}
