#include "platform/widgets/WebView.h"

#include "platform/base/RefPtr.h"

namespace vg {

WebView* WebView::create() {
    auto* view = new WebView();
    view->autorelease();
    return view;
}

WebView::WebView() {
    // The view is kept alive through its own callback (the handler may remove it).
    page_.setOnFinished([this](const std::string& url) {
        RefPtr<WebView> keep(this);
        if (onFinished_) { auto cb = onFinished_; cb(this, url); }
    });
    page_.setOnFailed([this](const std::string& url) {
        RefPtr<WebView> keep(this);
        if (onFailed_) { auto cb = onFailed_; cb(this, url); }
    });
}

void WebView::loadURL(const std::string& url) { page_.loadUrl(url); }

}  // namespace vg
