#pragma once

#include "services/bridge/NativeEvent.h"
#include "services/bridge/Singleton.h"

// In-app purchases through the SDK.
class PurchaseSupport {
public:
    ~PurchaseSupport();
    PurchaseSupport(const PurchaseSupport&) = delete;
    PurchaseSupport& operator=(const PurchaseSupport&) = delete;

    // The SDK answers on purchaseEvent.
    void purchase(const char* account, const char* role, const char* server, int type, int count);
    void restorePurchase(const char* account, const char* role, const char* server, int type, int count);
    // Asks the SDK to re-send its undelivered results and the game server
    // for the paid orders it holds for the account.
    void reNotify(const char* account, const char* role, const char* server);
    // Tells the SDK and the game server that the order was delivered.
    void finishOrder(const char* order);

    NativeEvent purchaseEvent;  // "purchase"

private:
    friend class Singleton<PurchaseSupport>;
    PurchaseSupport();
};
