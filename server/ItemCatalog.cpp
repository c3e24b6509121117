#include "server/ItemCatalog.h"

ItemCatalog::Rule ItemCatalog::rule(int itemId) {
    Rule rule;
    switch (itemId) {
    case 1: case 2: case 3: case 4: case 13: case 16: case 93:
        rule.kind = Kind::Priced;
        break;
    case 94:
        rule.kind = Kind::Hire;
        rule.bandLimit = kMercenaryLimit;
        break;
    // Every hero to level 150: for month-card owners who ascended and hold
    // 100 zones in the run, as the store allows it. The saved highest zone
    // counts the zones finished, one less than the zones held.
    case 15:
        rule.kind = Kind::Priced;
        rule.needsMonthCard = true;
        rule.savedAscensions = 1;
        rule.savedZoneAbove = 98;
        break;
    case 51: case 53:
        rule.kind = Kind::Priced;
        rule.once = true;
        break;
    // The counts the diamond shop shows (and the yuan prices of its product table) ("showCount" of "store.json"); the
    // packs with a first-purchase badge give their count again the first time.
    case 5: rule = {Kind::Money, 60, true, 60}; rule.yuan = 6; break;
    case 6: rule = {Kind::Money, 185, true, 0}; rule.yuan = 18; break;
    case 7: rule = {Kind::Money, 630, true, 630}; rule.yuan = 60; break;
    case 8: rule = {Kind::Money, 1150, true, 1150}; rule.yuan = 108; break;
    case 9: rule = {Kind::Money, 2800, true, 0}; rule.yuan = 258; break;
    case 10: rule = {Kind::Money, 6500, true, 0}; rule.yuan = 588; break;
    // The 30-yuan offer: ancients and the month card, no diamonds.
    case 14: rule = {Kind::Money, 0, true, 0}; rule.yuan = 30; break;
    case 12: rule = {Kind::FirstGift, 0, true, 0}; break;
    // Boss diamonds of zones 50, 100 and 150: the amounts the scene shows,
    // once the stored save has passed the zone.
    case 21:
        rule = {Kind::Grant, 50, true, 0};
        rule.savedZoneAbove = 50;
        break;
    case 22:
        rule = {Kind::Grant, 100, true, 0};
        rule.savedZoneAbove = 100;
        break;
    case 23:
        rule = {Kind::Grant, 150, true, 0};
        rule.savedZoneAbove = 150;
        break;
    // Achievement milestones (25, 50, 70, 80, 90 and 100 % owned), once the
    // stored save owns that share.
    case 41:
        rule = {Kind::Grant, 25, true, 0};
        rule.savedAchievedPercent = 25;
        break;
    case 42:
        rule = {Kind::Grant, 50, true, 0};
        rule.savedAchievedPercent = 50;
        break;
    case 43:
        rule = {Kind::Grant, 100, true, 0};
        rule.savedAchievedPercent = 70;
        break;
    case 44:
        rule = {Kind::Grant, 125, true, 0};
        rule.savedAchievedPercent = 80;
        break;
    case 45:
        rule = {Kind::Grant, 150, true, 0};
        rule.savedAchievedPercent = 90;
        break;
    case 46:
        rule = {Kind::Grant, 300, true, 0};
        rule.savedAchievedPercent = 100;
        break;
    // Review reward.
    case 54: rule = {Kind::Grant, 50, true, 0}; break;
    // Share to WeChat, and the daily share reward.
    case 60: rule = {Kind::Daily, 10, false, 0}; break;
    case 61: rule = {Kind::Daily, 50, false, 0}; break;
    // The client reads refusal "0" as "already taken today".
    case 62: rule = {Kind::MonthCard, 100, false, 0, "0"}; break;
    case 52: rule.kind = Kind::ExchangeCode; break;
    case 80:
        rule.kind = Kind::RedBag;
        rule.minSeconds = kRedBagSeconds;
        break;
    default:
        if (itemId == 11 || (itemId >= 17 && itemId <= 20) || (itemId >= 24 && itemId <= 40)) rule.kind = Kind::Free;
        break;
    }
    return rule;
}
