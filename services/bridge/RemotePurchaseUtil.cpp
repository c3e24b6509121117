/*
 * Fetches paid but undelivered orders from the game server and reports finished ones, using GET
 * requests. Each request builds its URL from the provider's current base, and get binds the reply
 * to a member function. The order list is parsed, filtered by item type and passed to the purchase
 * event with code 0, so the installed handler sees these orders like successful SDK answers.
 */
#include "services/bridge/RemotePurchaseUtil.h"

#include <cmath>
#include <utility>

#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/system/HttpClient.h"
#include "platform/system/HttpRequest.h"
#include "platform/system/HttpResponse.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/RefPtr.h"
#include "platform/base/String.h"
#include "services/bridge/PurchaseSupport.h"
#include "services/bridge/Singleton.h"
#include "services/bridge/UrlEncode.h"

namespace {

// Both ends count: 5, 10 and 14 pass, while 4, 11 and 13 do not.
bool isRealMoneyItem(long type) { return (type >= 5 && type <= 10) || type == 14; }

// An item type given as a whole number or as a text of decimal digits.
bool itemType(const vg::Ref* value, long& type) {
    if (auto* number = dynamic_cast<const vg::JsonNumber*>(value)) {
        const double d = number->getDoubleValue();
        // Rejects fractions such as 5.5; NaN fails the first test and infinity the second, and the
        // bound keeps the cast within a 32-bit long.
        if (std::floor(d) != d || std::fabs(d) > 1e9) return false;
        type = static_cast<long>(d);
        return true;
    }
    if (auto* text = dynamic_cast<const vg::String*>(value)) {
        const std::string& s = text->getString();
        // Nine digits give at most 999999999, so the sum below cannot overflow a 32-bit long.
        if (s.empty() || s.size() > 9) return false;
        long parsed = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            // For "14", parsed becomes 1 and then 1 * 10 + 4 = 14.
            parsed = parsed * 10 + (c - '0');
        }
        type = parsed;
        return true;
    }
    return false;
}

}  // namespace

RemotePurchaseUtil& RemotePurchaseUtil::getInstance() {
    static RemotePurchaseUtil util;
    return util;
}

void RemotePurchaseUtil::setServerUrlProvider(ServerUrlProvider provider) { serverUrlProvider_ = std::move(provider); }

std::string RemotePurchaseUtil::serverUrl() const { return serverUrlProvider_ ? serverUrlProvider_() : std::string(); }

void RemotePurchaseUtil::get(const std::string& url, void (RemotePurchaseUtil::*onReply)(const vg::HttpResponse&)) {
    vg::HttpRequest request;
    request.method = vg::HttpRequest::Method::Get;
    request.url = url;
    request.onResponse = [this, onReply](const vg::HttpResponse& response) { (this->*onReply)(response); };
    vg::HttpClient::getInstance().send(std::move(request));
}

void RemotePurchaseUtil::checkPandingTransaction(const char* account, const char* role, const char* server) {
    const std::string base = serverUrl();
    if (base.empty()) return;
    get(base + "check_panding_transaction.php" + "?account=" + urlEncode(account ? account : "") +
            "&role=" + urlEncode(role ? role : "") + "&server=" + urlEncode(server ? server : ""),
        &RemotePurchaseUtil::onHttpCheckPandingTransactionComplete);
}

void RemotePurchaseUtil::finishTransaction(const char* order) {
    const std::string base = serverUrl();
    if (base.empty()) return;
    get(base + "complete_transaction.php" + "?order=" + urlEncode(order ? order : ""),
        &RemotePurchaseUtil::onHttpFinishTransactionComplete);
}

bool RemotePurchaseUtil::isDeliverableOrder(const vg::Dictionary* order) {
    long type = 0;
    // The order matters: itemType fills type before the range check reads it, and a null order
    // stops at the first test.
    return order && itemType(order->objectForKey("type"), type) && isRealMoneyItem(type);
}

void RemotePurchaseUtil::onHttpCheckPandingTransactionComplete(const vg::HttpResponse& response) {
    if (!response.ok()) return;
    vg::RefPtr<vg::Dictionary> reply = vg::JsonConverter::dictionaryFrom(response.body);
    if (!reply) return;
    vg::RefPtr<vg::Array> list = dynamic_cast<vg::Array*>(reply->objectForKey("list"));
    if (!list) return;
    NativeEvent& purchaseEvent = Singleton<PurchaseSupport>::instance()->purchaseEvent;
    // A copy of the elements: a receiver may change nothing we walk over.
    const std::vector<vg::RefPtr<vg::Ref>> orders = list->items();
    for (const auto& element : orders) {
        auto* order = dynamic_cast<vg::Dictionary*>(element.get());
        // Elements that are not dictionaries come through as null and are refused here, without
        // stopping the rest.
        if (isDeliverableOrder(order)) purchaseEvent.notifyResult(0, order);
    }
}

// Serves as the reply target that get requires; the outcome of finishing an order is ignored.
void RemotePurchaseUtil::onHttpFinishTransactionComplete(const vg::HttpResponse&) {}
