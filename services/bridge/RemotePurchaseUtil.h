#pragma once

#include <functional>
#include <string>

namespace vg {
class Dictionary;
struct HttpResponse;
}

// Asks the game server for purchase orders that were paid but never
// delivered, and feeds them into the purchase event as successful results.
class RemotePurchaseUtil {
public:
    static RemotePurchaseUtil& getInstance();

    // Where the game server lives (its base URL, ending in '/'). Asked at each
    // request, so a configuration that arrives later is used; ConfigData
    // installs its getServerUrl here. Without one no request is sent.
    using ServerUrlProvider = std::function<std::string()>;
    void setServerUrlProvider(ServerUrlProvider provider);

    void checkPandingTransaction(const char* account, const char* role, const char* server);
    void finishTransaction(const char* order);

    // Replies (main thread).
    void onHttpCheckPandingTransactionComplete(const vg::HttpResponse& response);
    void onHttpFinishTransactionComplete(const vg::HttpResponse& response);

    // Only orders for the real-money products (item types 5 to 10 and 14)
    // are delivered; the list is not signed, so nothing else is taken from it.
    static bool isDeliverableOrder(const vg::Dictionary* order);

private:
    RemotePurchaseUtil() = default;
    std::string serverUrl() const;
    void get(const std::string& url, void (RemotePurchaseUtil::*onReply)(const vg::HttpResponse&));

    ServerUrlProvider serverUrlProvider_;
};
