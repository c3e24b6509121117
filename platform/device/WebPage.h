#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vg {

// Loading one web address for a page shown in the game: exactly one of the
// finished or failed callbacks runs per load, on the main thread and never
// inside loadUrl. An address that is not https on an allowed host
// (WebPageHost) fails without being opened. A newer load, stop() or the
// page's end silences the outcome of an older one.
class WebPage {
public:
    using Callback = std::function<void(const std::string& url)>;

    WebPage();
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    void setOnFinished(Callback callback) { onFinished_ = std::move(callback); }
    void setOnFailed(Callback callback) { onFailed_ = std::move(callback); }

    void loadUrl(const std::string& url);
    void stop();
    bool isLoading() const { return loading_; }
    const std::string& getUrl() const { return url_; }

private:
    void complete(unsigned generation, bool loaded);

    Callback onFinished_;
    Callback onFailed_;
    std::string url_;
    bool loading_ = false;
    unsigned generation_ = 0;
    // Outcomes hold a weak reference, so a page gone before its outcome is
    // never called.
    std::shared_ptr<WebPage*> self_;
};

}  // namespace vg
