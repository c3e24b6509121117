#include "platform/device/WebPage.h"

#include "platform/base/Log.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/device/WebPageHost.h"

namespace vg {

WebPage::WebPage() : self_(std::make_shared<WebPage*>(this)) {}

WebPage::~WebPage() = default;

void WebPage::loadUrl(const std::string& url) {
    url_ = url;
    loading_ = true;
    unsigned generation = ++generation_;
    std::weak_ptr<WebPage*> weak = self_;
    auto done = [weak, generation](bool loaded) {
        if (auto self = weak.lock()) (*self)->complete(generation, loaded);
    };
    auto& host = WebPageHost::getInstance();
    if (!host.getAllowList().isAllowed(url)) {
        Log::write("WebPage: address refused (not https on an allowed host)");
        MainThreadQueue::getInstance().performFunctionInMainThread([done] { done(false); });
        return;
    }
    // Keep the opener alive for this call even if the host swaps it.
    auto opener = host.getOpener();
    opener->open(url, done);
}

void WebPage::stop() {
    loading_ = false;
    ++generation_;
}

void WebPage::complete(unsigned generation, bool loaded) {
    if (generation != generation_ || !loading_) return;
    loading_ = false;
    std::string url = url_;
    // A callback may delete this page; nothing is touched after it.
    if (loaded) {
        if (onFinished_) { auto cb = onFinished_; cb(url); }
    } else {
        if (onFailed_) { auto cb = onFailed_; cb(url); }
    }
}

}  // namespace vg
