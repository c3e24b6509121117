/*
 * Sends purchase requests to the SDK as text members and keeps the game server informed alongside
 * it. Answers come back through purchaseEvent, which is registered under "purchase" while the
 * object lives. Re-notifying and finishing an order each go two ways, to the SDK and through
 * RemotePurchaseUtil.
 */
#include "services/bridge/PurchaseSupport.h"

#include <string>

#include "services/bridge/NativeCall.h"
#include "services/bridge/RemotePurchaseUtil.h"

namespace {

// A null value would end the member list early: with a null role, server, type and count would be
// lost too.
const char* orEmpty(const char* text) { return text ? text : ""; }

void sendPurchase(const char* method, const char* account, const char* role, const char* server, int type,
                  int count) {
    // Named strings keep the c_str() pointers valid during the call.
    const std::string typeText = std::to_string(type);
    const std::string countText = std::to_string(count);
    NativeCall::evalWithKeyAndValue(method, "account", orEmpty(account), "role", orEmpty(role), "server",
                                    orEmpty(server), "type", typeText.c_str(), "count", countText.c_str(), nullptr);
}

}  // namespace

PurchaseSupport::PurchaseSupport() { NativeCall::regHandler("purchase", &purchaseEvent); }

PurchaseSupport::~PurchaseSupport() { NativeCall::removeHandle("purchase", &purchaseEvent); }

void PurchaseSupport::purchase(const char* account, const char* role, const char* server, int type, int count) {
    sendPurchase("purchase", account, role, server, type, count);
}

void PurchaseSupport::restorePurchase(const char* account, const char* role, const char* server, int type,
                                      int count) {
    sendPurchase("restorePurchase", account, role, server, type, count);
}

void PurchaseSupport::reNotify(const char* account, const char* role, const char* server) {
    NativeCall::evalWithKeyAndValue("reNotify", "account", orEmpty(account), "role", orEmpty(role), "server",
                                    orEmpty(server), nullptr);
    // Orders found here reach purchaseEvent directly, without passing through the handler
    // registry.
    RemotePurchaseUtil::getInstance().checkPandingTransaction(orEmpty(account), orEmpty(role), orEmpty(server));
}

void PurchaseSupport::finishOrder(const char* order) {
    NativeCall::evalWithKeyAndValue("finishOrder", "order", orEmpty(order), nullptr);
    RemotePurchaseUtil::getInstance().finishTransaction(orEmpty(order));
}
