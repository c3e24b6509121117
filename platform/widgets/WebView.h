#pragma once

#include <functional>
#include <string>

#include "platform/device/WebPage.h"
#include "platform/scene/Node.h"

namespace vg {

// A web page placed in a screen: position, size (content size), scale to
// fit, visibility, and the finished / failed outcome of loading an address.
// On this machine the page opens outside the game (the window's browser,
// or the headless script; see WebPageHost), so the node itself draws
// nothing. Only https addresses on allowed hosts are opened; any other
// fails. Each load ends in exactly one callback, on a later frame, never
// after the view is gone.
class WebView : public Node {
public:
    using Callback = std::function<void(WebView* sender, const std::string& url)>;

    static WebView* create();
    WebView();
    const char* className() const override { return "vg::WebView"; }

    void loadURL(const std::string& url);
    void stopLoading() { page_.stop(); }
    bool isLoading() const { return page_.isLoading(); }
    const std::string& getURL() const { return page_.getUrl(); }

    void setScalesPageToFit(bool fit) { scalesPageToFit_ = fit; }
    bool getScalesPageToFit() const { return scalesPageToFit_; }

    void setOnDidFinishLoading(Callback callback) { onFinished_ = std::move(callback); }
    void setOnDidFailLoading(Callback callback) { onFailed_ = std::move(callback); }

private:
    WebPage page_;
    bool scalesPageToFit_ = false;
    Callback onFinished_;
    Callback onFailed_;
};

}  // namespace vg
