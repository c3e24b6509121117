#pragma once

#include <string>

#include "panels/kit/PopupFrame.h"

namespace vg {
class ScrollView;
class WebView;
}  // namespace vg

// The server's notice: a text in a scrolling box, or a page of the game
// server's host in a web view (the scene decides which). A page shows only
// once it has loaded; a page that fails closes the popup unseen. It adds
// itself to the scene above the other popups (z-order 12).
class NoticeLayer : public PopupFrame {
public:
    static constexpr int kCloseTag = 0;
    static constexpr int kZOrder = 12;

    static NoticeLayer* create(GamePlay* scene);
    // The request's way: a page or a text.
    static NoticeLayer* open(GamePlay* scene, const PopupRequest& request);
    void setContentStr(const std::string& text);
    void setLoadUrl(const std::string& address);
    void closeCallBack() { close(); }

    bool isPage() const { return webView_ != nullptr; }
    vg::Label* getTitle() const { return title_; }
    vg::Label* getContent() const { return content_; }
    vg::ScrollView* getScrollView() const { return scroll_; }
    vg::WebView* getWebView() const { return webView_; }
    const PopupRequest* values() const override { return &request_; }

private:
    NoticeLayer() = default;
    void onNoticeLoaded();
    void onNoticeLoadFailed();

    PopupRequest request_;
    vg::Label* title_ = nullptr;
    vg::Label* content_ = nullptr;
    vg::ScrollView* scroll_ = nullptr;
    vg::WebView* webView_ = nullptr;
};
