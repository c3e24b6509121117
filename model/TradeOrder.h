#pragma once

#include <string>
#include <vector>

// One diamond trade sent to the game server and not yet settled by it.
struct TradeOrder {
    std::string tradeNo;
    int itemId = 0;
    float price = 0.0f;

    // The pending-trade text of a save ("unfinishTrade"):
    // {"tradnos":[{"tradno":"...","itemid":5,"price":6.0}, ...]} in list
    // order. Item and price ride along so the trade can be sent again.
    static std::string listToSaveText(const std::vector<TradeOrder>& trades);
    // The trades of such a text, in order. Entries without a trade number
    // or an item id (older saves held only the number: such a trade cannot
    // be sent again) are left out, as are repeats of a number; a text that
    // is not such an object gives none.
    static std::vector<TradeOrder> listFromSaveText(const std::string& text);
};
