#pragma once

#include <cstddef>

// The names of the saved game's values, which the game server's records use
// too: the client and the server share them from here.
namespace saveFieldNames {

// The values of a server save, in the order the save posts them.
inline constexpr std::size_t kSaveValueCount = 36;
inline constexpr const char* kSaveValueNames[kSaveValueCount] = {
    "currentDps", "currentDamage", "currentLevel", "currentGold", "totalClick", "mostClickPerSec",
    "totalMonsterKill", "totalBossKill", "treasureChests", "totalGold", "totalHeroLevels", "upgradePurchased",
    "highestZone", "criticalClickChance", "criticalClickMultiplier", "totalCriticalClicks",
    "mostTotalCriticalClicksPerSec", "worldAscensions", "goldSacrificedInWA", "dpsSacrificedinWA",
    "goldGainedLast60Sec", "timePlaySinceFirstClick", "timePlaySinceLastAscension", "heroSouls", "ascendCount",
    "heroData", "achievements", "zoneList", "upgradeData", "skillData", "ancientData", "bossData", "cardData",
    "treasureGilded", "currentStep", "dpsCoefficient",
};

// The first values of a saved record (local or downloaded), in its order;
// "offlinetime" and the account values follow them.
inline constexpr std::size_t kRecordHeadCount = 34;
inline constexpr const char* kRecordHead[kRecordHeadCount] = {
    "currentDps", "currentDamage", "currentLevel", "currentGold", "totalClick", "mostClickPerSec",
    "totalMonsterKill", "totalBossKill", "treasureChests", "totalGold", "totalHeroLevels", "upgradePurchased",
    "highestZone", "criticalClickChance", "criticalClickMultiplier", "totalCriticalClicks",
    "mostTotalCriticalClicksPerSec", "worldAscensions", "goldSacrificedInWA", "dpsSacrificedinWA",
    "goldGainedLast60Sec", "timePlaySinceFirstClick", "timePlaySinceLastAscension", "heroSouls", "achievements",
    "ascendCount", "heroData", "zoneList", "upgradeData", "skillData", "ancientData", "bossData", "cardData",
    "treasureGilded",
};

}  // namespace saveFieldNames
