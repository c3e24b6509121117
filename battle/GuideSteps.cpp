/*
 * Answers whether the zone 72 guide is due, storing the flag before returning true so later calls
 * refuse.
 */
#include "battle/GuideSteps.h"

#include "platform/system/UserDefault.h"

bool GuideSteps::barrageGuideDue(int highestZone) {
    if (highestZone != 72) return false;
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    if (settings.getBoolForKey("ShowBarrageGuide", false)) return false;
    settings.setBoolForKey("ShowBarrageGuide", true);
    return true;
}
