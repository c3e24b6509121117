#pragma once

#include <string>

// What the server does for each item id of a diamond trade: what it costs,
// what it grants and how often. Diamond prices themselves come from the pay
// configuration (PayConfig), so the store shows what the server charges.
class ItemCatalog {
public:
    enum class Kind {
        Unknown,       // refused
        Priced,        // costs its pay-configuration price
        Money,         // a pack paid with money: needs a paid order, grants diamonds
        Grant,         // free diamonds, once per account
        Daily,         // free diamonds, once per day
        MonthCard,     // daily diamonds for month-card owners
        FirstGift,     // the first-purchase gift: once, after a money pack
        ExchangeCode,  // the trade number is a redeem code
        RedBag,        // a few random diamonds
        Free,          // accepted, nothing changes
        Hire,          // priced, while the saved band of mercenaries has room
    };

    struct Rule {
        Kind kind = Kind::Unknown;
        int diamonds = 0;     // granted (Money, Grant, Daily, MonthCard)
        bool once = false;    // recorded in the account's bought items; a second one is refused
        int firstBonus = 0;   // extra diamonds the first time a pack is bought
        std::string refusedToday = "1";  // refusal text of a daily item already taken
        int minSeconds = 0;   // least time between two grants of the item (RedBag)
        double yuan = 0;      // what a pack costs in money (Money): a trade paying less is refused
        int bandLimit = 0;    // mercenaries a band may hold (Hire)
        // Progress the account's stored save must show for a Grant or a
        // priced item: a highest zone above savedZoneAbove, at least
        // savedAchievedPercent of its achievements owned, at least
        // savedAscensions ascensions (0: no such condition).
        int savedZoneAbove = 0;
        int savedAchievedPercent = 0;
        int savedAscensions = 0;
        // A priced item sold only to month-card owners.
        bool needsMonthCard = false;
    };

    static Rule rule(int itemId);
    // The red bag's shortest countdown (two hours of play), less a minute
    // for a client clock that runs a little fast.
    static constexpr int kRedBagSeconds = 7200 - 60;
    // The tasks page holds at most this many mercenaries.
    static constexpr int kMercenaryLimit = 5;
    // Ids whose ownership the client reads from the bought-items list.
    static bool isMoneyPack(int itemId) { return itemId >= 5 && itemId <= 10; }
};
