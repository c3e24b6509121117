#pragma once

#include <functional>
#include <optional>
#include <string>

// The one-time events of zone milestones, remembered in stored settings:
// the diamond reminder when zones 36, 71 and 102 open, and the boss
// diamonds of zones 50, 100 and 150 (items 21, 22, 23).
class ZoneMilestones {
public:
    struct Grant {
        int item = 0;
        int amount = 0;
    };
    using Owned = std::function<bool(int item)>;

    // zone: the highest zone reached, next: the current zone + 1. True when
    // the reminder for the zone just opened is to be shown (stored then).
    static bool reminderDue(int zone, int next);
    // The boss-diamond milestone of the zone just opened, when it fires now
    // (stored then); the caller trades the item unless it is owned.
    static std::optional<Grant> bossGrant(int zone);
    // At the HUD build: the first missed grant for the highest zone reached,
    // 0 when none.
    static int catchUpItem(int highestZone, const Owned& owned);
    // The diamond effect's number: "+5", "+0", "-5".
    static std::string gainText(int amount);
    // Whether the boss of the current zone carries a diamond.
    static bool bossCarriesDiamond(int highestZone, int currentZone);
};
