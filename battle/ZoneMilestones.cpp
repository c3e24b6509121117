/*
 * Decides which zone milestones fire. The reminder and the boss grant add one to the zone, match
 * it against fixed numbers and store the match, so repeating the call for that zone yields
 * nothing. The other checks use their arguments alone and store nothing.
 */
#include "battle/ZoneMilestones.h"

#include "platform/base/TextFormat.h"
#include "platform/system/UserDefault.h"

bool ZoneMilestones::reminderDue(int zone, int next) {
    const int opened = zone + 1;
    if ((opened != 36 && opened != 71 && opened != 102) || next != opened) return false;
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    if (settings.getIntegerForKey("RecordHighestZone", 0) == opened) return false;
    settings.setIntegerForKey("RecordHighestZone", opened);
    return true;
}

// Zone 50 gives opened 51 and so item 21 with amount 50. The setting is written before the caller
// acts on the grant.
std::optional<ZoneMilestones::Grant> ZoneMilestones::bossGrant(int zone) {
    const int opened = zone + 1;
    Grant grant;
    switch (opened) {
        case 51: grant = {21, 50}; break;
        case 101: grant = {22, 100}; break;
        case 151: grant = {23, 150}; break;
        default: return std::nullopt;
    }
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    if (settings.getIntegerForKey("isOpenHighestZone", 0) == opened) return std::nullopt;
    settings.setIntegerForKey("isOpenHighestZone", opened);
    return grant;
}

int ZoneMilestones::catchUpItem(int highestZone, const Owned& owned) {
    const int reached = highestZone + 1;
    // An empty owned callback counts as owning nothing, so a highestZone of 50 then returns 21.
    const auto has = [&](int item) { return owned && owned(item); };
    if (reached > 50 && !has(21)) return 21;
    if (reached > 100 && !has(22)) return 22;
    if (reached > 150 && !has(23)) return 23;
    return 0;
}

std::string ZoneMilestones::gainText(int amount) { return vg::formatText(amount >= 0 ? "+%d" : "%d", amount); }

bool ZoneMilestones::bossCarriesDiamond(int highestZone, int currentZone) {
    return (highestZone == 49 && currentZone == 50) || (highestZone == 99 && currentZone == 100) ||
           (highestZone == 149 && currentZone == 150);
}
