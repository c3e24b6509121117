// Engine: achievements and records.

#include "model/Engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "model/EngineInternal.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "model/base/TypeConverter.h"
#include "platform/base/Double.h"
#include "platform/base/Integer.h"
#include "platform/base/String.h"
#include "platform/base/TextFormat.h"
#include "platform/system/WallClock.h"

using namespace bigNumbers;
using namespace engineInternal;
using namespace recordAccess;

// ===========================================================================
// Achievements and records
// ===========================================================================

const std::vector<Engine::AchievementFacts>& Engine::achievementFactsTable() const {
    // The parsed facts are rebuilt only when the table pointer or its entry count changes. Editing
    // an entry in place, as the code below does with "owned", "progress" and "description", keeps
    // the cached facts.
    if (achievementFactsSource == achievementTable.get() && achievementFacts.size() == achievementTable->count()) {
        return achievementFacts;
    }
    static const struct {
        const char* function;
        AchievementKind kind;
        // True compares whole numbers through achievementCount; false compares big numbers through
        // achievementValue. The flag also decides how "checkParams" is parsed below.
        bool counted;
        const char* descriptionKey;  // null: the achievement's own
        const char* progressKey;
    } kChecks[] = {
        {"gold", AchievementKind::Gold, false, "Engine_cpp_3", "Engine_cpp_4"},
        {"highestFinishedZone", AchievementKind::HighestZone, true, nullptr, "Engine_cpp_7"},
        {"maxDps", AchievementKind::MaxDps, false, "Engine_cpp_9", "Engine_cpp_10"},
        {"mostClicksPerSecond", AchievementKind::MostClicks, true, nullptr, "Engine_cpp_13"},
        {"mostCritsPerSecond", AchievementKind::MostCrits, true, "Engine_cpp_15", "Engine_cpp_16"},
        {"numWorldResets", AchievementKind::Ascensions, true, "Engine_cpp_18", "Engine_cpp_19"},
        {"totalBossKills", AchievementKind::BossKills, false, "Engine_cpp_21", "Engine_cpp_22"},
        {"totalClicks", AchievementKind::Clicks, false, "Engine_cpp_24", "Engine_cpp_25"},
        {"totalGold", AchievementKind::TotalGold, false, "Engine_cpp_27", "Engine_cpp_28"},
        {"totalHeroLevels", AchievementKind::HeroLevels, true, "Engine_cpp_30", "Engine_cpp_31"},
        {"totalKills", AchievementKind::Kills, false, "Engine_cpp_33", "Engine_cpp_34"},
        {"treasureChestsKilled", AchievementKind::Chests, true, "Engine_cpp_36", "Engine_cpp_37"},
        {"totalUpgrades", AchievementKind::Upgrades, true, "Engine_cpp_39", "Engine_cpp_40"},
    };
    achievementFacts.clear();
    // Each table item yields one facts entry, even when its check function matches nothing. The
    // other methods use the same index for both lists, so skipping an item here would pair later
    // achievements with the wrong facts.
    for (const auto& item : achievementTable->items()) {
        const vg::Dictionary* achievement = asDict(item.get());
        AchievementFacts facts;
        const std::string function = textOf(achievement, "checkFunction");
        for (const auto& check : kChecks) {
            if (function != check.function) continue;
            facts.kind = check.kind;
            facts.counted = check.counted;
            facts.descriptionKey = check.descriptionKey;
            facts.progressKey = check.progressKey;
        }
        const std::string target = textOf(achievement, "checkParams");
        facts.countTarget = TypeConverter::leadingInt(target);
        // Counted checks still get a big-number target, because setAchievementDescriptions divides
        // by it and prints it whatever the kind. Uncounted targets are parsed straight from the
        // text, so they are not limited to the integer range.
        facts.target = facts.counted ? big(static_cast<double>(facts.countTarget)) : SpecialCalc::toClickerNum(target);
        // The texts rewrite "description"; its data form is the format.
        facts.ownDescription = textOf(achievement, "description");
        // Both the id and the kind must match. The flag gives this achievement a second way to be
        // earned in checkAchievement: owning the diamond purchase, whatever the click record is.
        facts.diamondReward = intOf(achievement, "id") == 40 && facts.kind == AchievementKind::MostClicks;
        facts.addSouls = textOf(achievement, "rewardFunction") == "addSouls";
        // Read for every entry, but paid out only when addSouls is set.
        facts.souls = intOf(achievement, "rewardParams");
        achievementFacts.push_back(std::move(facts));
    }
    achievementFactsSource = achievementTable.get();
    return achievementFacts;
}

// Reads the live integer statistic behind a kind. Gold, MaxDps and TotalGold are held as big
// numbers and fall to the default 0 here, so callers that may meet them must go through
// achievementValue.
long long Engine::achievementCount(AchievementKind kind) const {
    switch (kind) {
        case AchievementKind::HighestZone: return highestZone;
        case AchievementKind::MostClicks: return mostClickPerSec;
        case AchievementKind::MostCrits: return mostTotalCriticalClicksPerSec;
        case AchievementKind::Ascensions: return worldAscensions;
        case AchievementKind::BossKills: return totalBossKill;
        case AchievementKind::Clicks: return totalClick;
        case AchievementKind::HeroLevels: return totalHeroLevels;
        case AchievementKind::Kills: return totalMonsterKill;
        case AchievementKind::Chests: return treasureChests;
        case AchievementKind::Upgrades: return upgradePurchased;
        default: return 0;
    }
}

clickerNum Engine::achievementValue(AchievementKind kind) const {
    switch (kind) {
        case AchievementKind::Gold: return currentGold;
        case AchievementKind::MaxDps: return currentDps;
        case AchievementKind::TotalGold: return totalGold;
        // The remaining kinds are integer counters, widened so that uncounted ones such as Clicks
        // or Kills can be compared with a big-number target.
        default: return big(static_cast<double>(achievementCount(kind)));
    }
}

// Reaching the target exactly is enough: with a counted target of 100, a value of 99 fails and 100
// passes. Unknown kinds are never reached, whatever their target.
bool Engine::achievementReached(const AchievementFacts& facts) const {
    if (facts.kind == AchievementKind::Unknown) return false;
    if (facts.counted) return achievementCount(facts.kind) >= facts.countTarget;
    return atLeast(achievementValue(facts.kind), facts.target);
}

// Unlocks every achievement whose condition now holds and returns 1 if at least one was newly
// earned, otherwise 0. The argument is ignored.
int Engine::checkAchievement(int) {
    const std::vector<AchievementFacts>& facts = achievementFactsTable();
    // Without a gamePlay object the purchase counts as not made, leaving only the normal target
    // check.
    const bool diamondBought = gamePlay && gamePlay->isDiamondPurchased();
    bool reached = false;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        vg::Dictionary* achievement = dictAt(achievementTable.get(), static_cast<long>(i));
        // Skipping owned entries is what keeps a reward from being paid, and the unlock from being
        // queued, again on later calls.
        if (!achievement || flagOf(achievement, "owned")) continue;
        if (!achievementReached(facts[i]) && !(facts[i].diamondReward && diamondBought)) continue;
        setFlag(achievement, "owned", true);
        // Added to what the scene has not announced yet.
        if (!reachedAchievements) reachedAchievements = vg::makeRef<vg::Array>();
        // The queued number is the position in achievementTable, not the achievement's "id".
        reachedAchievements->addObject(vg::makeRef<vg::Integer>(static_cast<int>(i)).get());
        setText(achievement, "progress", "");
        if (facts[i].addSouls) addHerosoul(facts[i].souls);
        reached = true;
    }
    // Runs once after the loop, so several unlocks in one call share a single recalculation, made
    // when all "owned" flags and soul rewards are in place.
    if (reached) calculateGlobalMultipliers();
    return reached ? 1 : 0;
}

// Refreshes the display texts of the table from current statistics. Progress is a snapshot, so it
// stays as written until this runs again or the achievement is earned.
void Engine::setAchievementDescriptions() {
    const std::vector<AchievementFacts>& facts = achievementFactsTable();
    const std::string share = localText("Engine_cpp_2");
    for (std::size_t i = 0; i < facts.size(); ++i) {
        vg::Dictionary* achievement = dictAt(achievementTable.get(), static_cast<long>(i));
        if (!achievement) continue;
        // Set before the kind is tested, so entries with an unknown check get the share text too.
        setText(achievement, "shareRewardText", share);
        const AchievementFacts& fact = facts[i];
        if (fact.kind == AchievementKind::Unknown) continue;
        const clickerNum value = achievementValue(fact.kind);
        // A value of 250 against a target of 1000 gives 25. The result is not capped, so a value
        // past the target gives more than 100.
        double percent = SpecialCalc::toDouble(SpecialCalc::divTwoNum(value, fact.target)) * 100.0;
        // An infinite or NaN quotient would otherwise end up in the progress text.
        if (!std::isfinite(percent)) percent = 0.0;
        // The format comes from the cached facts rather than the dictionary, whose "description"
        // is overwritten on the next line and would no longer hold the placeholder on a second
        // call.
        const std::string format = fact.descriptionKey ? localText(fact.descriptionKey) : fact.ownDescription;
        setText(achievement, "description", vg::formatText(format, makeFormatString(fact.target)));
        setText(achievement, "progress", flagOf(achievement, "owned") ? std::string()
                                             : vg::formatText(localText(fact.progressKey),
                                                              makeFormatString(value), percent));
    }
}

// Builds a new dictionary of statistics for display. It also refreshes the goldGainedLast60Sec
// member as a side effect.
vg::RefPtr<vg::Dictionary> Engine::getHistoryInfos() {
    const double now = makeTimeValue();
    clickerNum lastMinute;
    // With 75 history entries the first 15 are skipped and the last 60 summed; with 60 or fewer
    // all are summed. The size test also keeps the unsigned subtraction from wrapping around.
    std::size_t skip = goldGainedHistory.size() > 60 ? goldGainedHistory.size() - 60 : 0;
    for (const clickerNum& gold : goldGainedHistory) {
        if (skip > 0) {
            --skip;
            continue;
        }
        lastMinute = add(lastMinute, gold);
    }
    goldGainedLast60Sec = lastMinute;

    auto infos = vg::makeRef<vg::Dictionary>();
    auto count = [&infos](const char* key, int value) { infos->setObject(vg::makeRef<vg::Integer>(value).get(), key); };
    auto real = [&infos](const char* key, double value) { infos->setObject(vg::makeRef<vg::Double>(value).get(), key); };
    // Big numbers are passed as text, so readers of these keys must expect a String rather than an
    // Integer or Double.
    auto digits = [&infos](const char* key, clickerNum value) {
        infos->setObject(vg::makeRef<vg::String>(SpecialCalc::toStdString(value)).get(), key);
    };
    count("totalClick", totalClick);
    count("mostClickPerSec", mostClickPerSec);
    count("totalMonsterKill", totalMonsterKill);
    count("totalBossKill", totalBossKill);
    count("treasureChests", treasureChests);
    digits("totalGold", totalGold);
    count("upgradePurchased", upgradePurchased);
    count("highestZone", highestZone);
    count("totalHeroLevels", totalHeroLevels);
    // The chance is stored as a fraction and reported as a whole percentage: 0.126 becomes 12.6
    // and then 13.
    real("criticalClickChance", std::round(criticalClickChance * 100.0));
    count("criticalClickMultiplier", criticalClickMultiplier);
    count("totalCriticalClicks", totalCriticalClicks);
    count("mostCriticalClickPerSec", mostTotalCriticalClicksPerSec);
    count("worldAscensions", worldAscensions);
    digits("goldSacrificedInWA", goldSacrificedInWA);
    digits("dpsSacrificedInWA", dpsSacrificedinWA);
    digits("goldGainedLast60Sec", goldGainedLast60Sec);
    // Both play times are stored as start moments, so the elapsed seconds are found by
    // subtraction: a start of 900 and a current time of 1000 give 100. They have to be on the same
    // clock as makeTimeValue for this to hold.
    real("timePlaySinceFirstClick", std::floor(now - static_cast<double>(timePlaySinceFirstClick)));
    real("timePlaySinceLastAScension", std::floor(now - static_cast<double>(timePlaySinceLastAscension)));
    real("heroSouls", heroSouls);
    count("heroSoulBonus", getHistoryBonus());
    return infos;
}

// Returns the current time in whole seconds, passed through local calendar time and back. If
// either conversion fails, the floored clock value is returned instead.
double Engine::makeTimeValue() {
    const std::time_t now = static_cast<std::time_t>(clampToLong(std::floor(vg::WallClock::nowSeconds())));
    std::tm local{};
    if (!localtime_r(&now, &local)) return static_cast<double>(now);
    // The daylight saving flag filled in by localtime_r is kept in the structure, which lets
    // mktime resolve an hour that occurs twice when the clocks go back.
    const std::time_t back = std::mktime(&local);
    return back == static_cast<std::time_t>(-1) ? static_cast<double>(now) : static_cast<double>(back);
}
