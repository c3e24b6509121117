// Engine: heroes, upgrades, gilds and special heroes.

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
#include "platform/base/Log.h"
#include "platform/system/Random.h"
#include "platform/base/TextFormat.h"

using namespace bigNumbers;
using namespace engineInternal;
using namespace recordAccess;

namespace {

// Prices, levels and gilds heroes and their upgrades, keeping the results inside the hero and
// upgrade records themselves. A purchase changes gold and level first, then recomputes costs and
// DPS into the record, then has changeHeroState rebuild the list of visible rows. That order
// matters, because affordability and the rows are read from the stored costs. heroDpsSum,
// currentGold, visibleHeroes and heroInfoUpdateState are shared by these steps. Facts parsed from
// the tables, powers of 1.07 and finished rows are cached, since the same work would otherwise
// repeat on each recomputation.
const std::string kHeroViewKeys[] = {
    "name",      "fileName",      "description", "baseCost",        "id",           "baseDPS",
    "baseClickDamage", "level",   "maxLevel",    "gilded",          "currentDPS",   "nextCost",
    "nextDPS",   "levelMultiplier", "currentClickDamage", "nextClickDamage", "viewState", "enabled",
    "multipleText", "10levelCost", "25levelCost", "100levelCost", "maxLevelCost",
};

}  // namespace

// ===========================================================================
// Heroes and upgrades
// ===========================================================================

int Engine::boxHeroRow() const {
    // Searches from the end and gives -1 when no record has the id, so callers must be ready for a
    // missing row.
    for (long row = static_cast<long>(heroTable->count()) - 1; row >= 0; --row) {
        if (intOf(dictAt(heroTable.get(), row), "id") == kBoxHeroId) return static_cast<int>(row);
    }
    return -1;
}

vg::Dictionary* Engine::heroRecordAtRow(int row) const {
    if (row < 0) return nullptr;
    // Row numbers above 997 stand for the box hero wherever its record really lies, so they are
    // not table positions.
    if (row > 997) return dictAt(heroTable.get(), boxHeroRow());
    return dictAt(heroTable.get(), row);
}

// Apart from the box hero, ids are row + 1: id 2 is row 1. The order of the table must therefore
// follow the ids.
int Engine::rowOfHeroId(int heroId) const { return heroId == kBoxHeroId ? boxHeroRow() : heroId - 1; }

vg::Dictionary* Engine::heroRecordForId(int heroId) const {
    return heroId == kBoxHeroId ? dictAt(heroTable.get(), boxHeroRow()) : heroRecordAtRow(heroId - 1);
}

// Gathers what a price needs once, so loops over many levels don't read the record again. The
// factor falls by 0.02 for each level of ancient 8: level 10 gives 0.8. The relic discount is not
// in it; callers multiply it in afterwards.
Engine::CostRule Engine::costRuleOf(const vg::Dictionary* hero) const {
    CostRule rule;
    rule.clickingHero = intOf(hero, "id") == 1;
    rule.baseCost = bigOf(hero, "baseCost");
    rule.factor = 1.0 - 0.02 * ancientLevel(8);
    return rule;
}

// Prices the step from the given level to the next one, computing the power itself. Loops should
// pass the growth instead.
clickerNum Engine::levelUpCost(const CostRule& rule, int level) {
    return levelUpCost(rule, level, SpecialCalc::powTwoNum(1.07, level));
}

// With 1.07^level given, so that runs of levels step it by one factor.
clickerNum Engine::levelUpCost(const CostRule& rule, int level, clickerNum growth) {
    if (rule.clickingHero) {
        // Up to level 15 the clicking hero's price has a rising linear part and ignores the growth
        // passed in: with factor 1, level 0 costs 5 and level 10 costs floor(15 x 1.967) = 29. At
        // 15 the linear part reaches 20, the constant used from there on, so the two formulas join
        // without a jump.
        if (level <= 15) return big(std::floor((level + 5) * std::pow(1.07, level) * rule.factor));
        return SpecialCalc::floorNum(mul(mul(growth, 20.0), rule.factor));
    }
    return mul(rule.baseCost, mul(growth, rule.factor));
}

clickerNum Engine::priceGrowth(int level) const {
    // Every recomputation prices each hero from its level; levels seldom
    // move, and 1.07^level of a high level is a slow power.
    auto known = priceGrowthByLevel.find(level);
    if (known != priceGrowthByLevel.end()) return known->second;
    // Bounds the cache by dropping it whole. Entries depend on the level alone, so they never go
    // stale and can be computed again at will.
    if (priceGrowthByLevel.size() >= 4096) priceGrowthByLevel.clear();
    const clickerNum growth = SpecialCalc::powTwoNum(1.07, level);
    priceGrowthByLevel.emplace(level, growth);
    return growth;
}

// Gives the price before the relic discount and unrounded except for the clicking hero; a missing
// hero costs zero.
clickerNum Engine::calculateLevelUpCost(int row, int level) const {
    const vg::Dictionary* hero = heroRecordAtRow(row);
    if (!hero) return clickerNum{};
    return levelUpCost(costRuleOf(hero), level);
}

// An upgrade costs ten times the hero's level price at the level it requires. The relic discount
// is applied once, here, because calculateLevelUpCost leaves it out.
clickerNum Engine::calculateUpgradeCost(int requiredLevel, int heroId) const {
    const clickerNum heroCost = calculateLevelUpCost(rowOfHeroId(heroId), requiredLevel);
    return SpecialCalc::floorNum(mul(mul(heroCost, 10.0), static_cast<double>(relicDiscount())));
}

std::string Engine::calculateBaseDPS(const std::string& baseCost, int id) const {
    if (id == 1) return "0";
    // The loss per id stops growing at id 14 (1 - 0.0188 x 14 = 0.7368), but the exponent goes on
    // rising. For id 2 and a base cost of 50: 5 x 0.9624^2 = 4.63, which is rounded up to 5.
    const double decay = std::pow(1.0 - 0.0188 * std::min(id, 14), id);
    const clickerNum dps = mul(SpecialCalc::divTwoNum(SpecialCalc::toClickerNum(baseCost), 10.0), decay);
    return SpecialCalc::toStdString(SpecialCalc::ceilNum(dps));
}

// Counts the fourfold and tenfold steps reached, as exponents, so that ratios can be taken without
// big numbers. From 200 there is a step each 25 levels, and those at 1000, 2000 and 3000 are
// tenfold instead of fourfold. Level 1000 has 33 steps, one of them tenfold, giving {32, 1}. Steps
// end at 4100 with {154, 3}.
Engine::MultiplierPowers Engine::levelMultiplierPowers(bool clickingHero, int level) {
    if (level < 200) return {0, 0};
    if (clickingHero || level > 4100) return {154, 3};
    if (level >= 4000) return {150 + (level - 4000) / 25, 3};
    const int steps = (level - 200) / 25 + 1;
    const int tens = level / 1000;
    return {steps - tens, tens};
}

clickerNum Engine::multiplierValue(MultiplierPowers powers) {
    // 4^0 .. 4^154 are all the multipliers there are.
    static const std::vector<clickerNum> kFours = [] {
        std::vector<clickerNum> fours;
        for (int k = 0; k <= 154; ++k) fours.push_back(SpecialCalc::powTwoNum(4.0, k));
        return fours;
    }();
    clickerNum value = powers.fours >= 0 && powers.fours < static_cast<int>(kFours.size())
                           ? kFours[static_cast<std::size_t>(powers.fours)]
                           : SpecialCalc::powTwoNum(4.0, powers.fours);
    // Adding to the decimal exponent multiplies by 10^tens without another big-number product.
    value.exponent += powers.tens;
    return value;
}

// Keeps one entry per upgrade in table order, so an index from a hero's "upgrades" list serves
// both this vector and upgradeTable. The cache is taken as current while the table's address and
// count are the same; editing a type or param in place would not refresh it.
const std::vector<Engine::UpgradeFacts>& Engine::upgradeFactsTable() const {
    // Types, params and requirements come from the data and never change,
    // so they are read once per table; "owned" is always read from the record.
    if (upgradeFactsSource == upgradeTable.get() && upgradeFacts.size() == upgradeTable->count()) return upgradeFacts;
    // Maps the type names in the data to kinds, so the hot loops compare enums instead of strings.
    // A type not listed here leaves the kind at its default.
    static const struct {
        const char* type;
        UpgradeKind kind;
    } kKinds[] = {
        {"upgradeHeroPercent", UpgradeKind::HeroPercent},
        {"upgradeEveryonePercent", UpgradeKind::EveryonePercent},
        {"upgradeGoldFoundPercent", UpgradeKind::GoldFoundPercent},
        {"upgradeClickPercent", UpgradeKind::ClickPercent},
        {"upgradeClickDpsPercent", UpgradeKind::ClickDpsPercent},
        {"upgradeCriticalChance", UpgradeKind::CriticalChance},
        {"upgradeCriticalDamage", UpgradeKind::CriticalDamage},
        {"upgradeGetRandomBox", UpgradeKind::GetRandomBox},
        {"upgradeRandomBoxFoundPercent", UpgradeKind::RandomBoxFoundPercent},
        {"upgradeGoldRandomBoxPercent", UpgradeKind::GoldRandomBoxPercent},
        {"upgradeGetFlyBox", UpgradeKind::GetFlyBox},
        {"upgradeFlyBoxFoundPercent", UpgradeKind::FlyBoxFoundPercent},
        {"upgradeGoldFlyBoxPercent", UpgradeKind::GoldFlyBoxPercent},
    };
    upgradeFacts.clear();
    for (const auto& item : upgradeTable->items()) {
        const vg::Dictionary* upgrade = asDict(item.get());
        UpgradeFacts facts;
        const std::string type = textOf(upgrade, "type");
        for (const auto& entry : kKinds) {
            if (type == entry.type) {
                facts.kind = entry.kind;
                break;
            }
        }
        facts.param = numberOf(upgrade, "upgradeParams");
        facts.requiredLevel = intOf(upgrade, "level");
        facts.needsPrevious = numberOf(upgrade, "upgradeRequired") > 0;
        if (facts.kind == UpgradeKind::HeroPercent) {
            // Its second number is the percent.
            const std::vector<int> params = splitParams(textOf(upgrade, "upgradeParams").c_str());
            facts.param = params.size() > 1 ? params[1] : 0.0;
        }
        // Pushed for unknown types too, as skipping one would shift the indexes of those after it.
        upgradeFacts.push_back(facts);
    }
    upgradeFactsSource = upgradeTable.get();
    return upgradeFacts;
}

// Cached on the same terms as upgradeFactsTable: one entry per achievement in table order, rebuilt
// when the table's address or count changes. Other reward functions keep the default kind.
const std::vector<Engine::RewardFacts>& Engine::rewardFactsTable() const {
    if (rewardFactsSource == achievementTable.get() && rewardFacts.size() == achievementTable->count()) return rewardFacts;
    rewardFacts.clear();
    for (const auto& item : achievementTable->items()) {
        const vg::Dictionary* achievement = asDict(item.get());
        RewardFacts facts;
        const std::string function = textOf(achievement, "rewardFunction");
        if (function == "addDps") facts.kind = RewardKind::AddDps;
        if (function == "addClickDamage") facts.kind = RewardKind::AddClickDamage;
        facts.param = numberOf(achievement, "rewardParams");
        rewardFacts.push_back(facts);
    }
    rewardFactsSource = achievementTable.get();
    return rewardFacts;
}

// Collects the parts of a hero's DPS that don't depend on its level, so heroDps and nextDpsChange
// can share them.
Engine::HeroFacts Engine::heroFacts(const vg::Dictionary* hero) const {
    HeroFacts facts;
    facts.clickingHero = intOf(hero, "id") == 1;
    facts.baseDPS = bigOf(hero, "baseDPS");
    // Gilds count only once the hero is unlocked; until then the factor stays 1.
    const double gilds = flagOf(hero, "unlockState") ? numberOf(hero, "gilded") : 0.0;
    // Each gild adds 50 %, plus 2 % per level of ancient 25 and 1 % per point of relicRate(7).
    // Gilds add up rather than compound: 3 gilds with that ancient at 10 and no relic give 1 + 3 x
    // 0.7 = 3.1.
    facts.gildFactor = 1.0 + gilds * (0.5 + 0.02 * ancientLevel(25) + 0.01 * static_cast<double>(relicRate(7)));
    // The owned "upgradeHeroPercent" upgrades among the hero's own.
    auto* upgrades = asArray(valueOf(hero, "upgrades"));
    const std::vector<UpgradeFacts>& all = upgradeFactsTable();
    for (std::size_t i = 0; upgrades && i < upgrades->count(); ++i) {
        const int index = intOfValue(upgrades->objectAtIndex(i));
        // Indexes come from the data, so one outside the table is skipped before it is used as a
        // subscript.
        if (index < 0 || static_cast<std::size_t>(index) >= all.size()) continue;
        if (all[static_cast<std::size_t>(index)].kind != UpgradeKind::HeroPercent) continue;
        if (!flagOf(dictAt(upgradeTable.get(), index), "owned")) continue;
        // Percentages compound: two owned upgrades of 100 % multiply the DPS by 4, not by 3.
        facts.percentProduct *= 1.0 + all[static_cast<std::size_t>(index)].param / 100.0;
    }
    return facts;
}

// Multiplies all factors together, so level 0 gives zero. globalDpsMultiplier is used as it stands
// and must be brought up to date before this call.
clickerNum Engine::heroDps(const HeroFacts& facts, int level) const {
    clickerNum dps = mul(facts.baseDPS, multiplierValue(levelMultiplierPowers(facts.clickingHero, level)));
    dps = mul(dps, static_cast<double>(level));
    dps = mul(dps, globalDpsMultiplier);
    dps = mul(dps, facts.gildFactor);
    return mul(dps, facts.percentProduct);
}

// The DPS one more level adds: currentDPS / N x ((N + 1) x ratio - N), the
// ratio being that of the level multipliers at N + 1 and N.
clickerNum Engine::nextDpsChange(const HeroFacts& facts, int level, clickerNum currentDPS) {
    // At level 0 there is no current DPS to scale and the division below would be by zero; the
    // first level brings the base DPS alone.
    if (level <= 0) return facts.baseDPS;
    const MultiplierPowers now = levelMultiplierPowers(facts.clickingHero, level);
    const MultiplierPowers next = levelMultiplierPowers(facts.clickingHero, level + 1);
    // The ratio is 1 unless the next level reaches a step. From 199 to 200 it is 4, so perLevel is
    // 200 x 4 - 199 = 601 and the gain is 601 times the DPS of one level at 199.
    const double ratio = std::pow(4.0, next.fours - now.fours) * std::pow(10.0, next.tens - now.tens);
    const double perLevel = (static_cast<double>(level) + 1.0) * ratio - level;
    return mul(SpecialCalc::divTwoNum(currentDPS, static_cast<double>(level)), perLevel);
}

// Returns the gain alone, whereas the stored "nextDPS" is the total after the gain.
clickerNum Engine::calculateNextDPSChange(int row, int level) const {
    const vg::Dictionary* hero = heroRecordAtRow(row);
    if (!hero) return clickerNum{};
    const HeroFacts facts = heroFacts(hero);
    return nextDpsChange(facts, level, heroDps(facts, level));
}

// Names the next level that brings a multiplier. The hint starts 25 levels before the first one,
// at 175, and is left as it was for the clicking hero and from 4100 on, where no step remains.
void Engine::updateMultipleText(vg::Dictionary* hero, bool clickingHero, int level, const HintFormats& hints) const {
    if (clickingHero || level < 175) return;
    // Integer division finds the next multiple of 25 strictly above the level: 199 gives 200,
    // while 200 already gives 225.
    const int milestone = (level - 175) / 25 * 25 + 200;
    if (level > 4099) return;
    // Must agree with levelMultiplierPowers: 1000, 2000 and 3000 are tenfold, but 4000 is
    // fourfold.
    const bool tenTimes = milestone % 1000 == 0 && milestone <= 3999;
    setText(hero, "multipleText", vg::formatText(tenTimes ? hints.tenTimes : hints.fourTimes, milestone));
}

// Writes the values derived from the level into the record and returns the hero's DPS. heroDpsSum
// is left alone, so the caller has to add the result or call calculateHeroDPS.
clickerNum Engine::recomputeHero(vg::Dictionary* hero, const HintFormats& hints) {
    const int level = intOf(hero, "level");
    const HeroFacts facts = heroFacts(hero);
    setBig(hero, "levelMultiplier", multiplierValue(levelMultiplierPowers(facts.clickingHero, level)));
    updateMultipleText(hero, facts.clickingHero, level, hints);

    const CostRule rule = costRuleOf(hero);
    const double discount = relicDiscount();
    const clickerNum growth = priceGrowth(level);
    // Kept without the relic discount, because the sums below start from it and apply the discount
    // once at their end.
    const clickerNum first = levelUpCost(rule, level, growth);
    setBig(hero, "nextCost", SpecialCalc::floorNum(mul(first, discount)));
    if (rule.clickingHero) {
        // Its prices are rounded level by level.
        clickerNum sum;
        clickerNum step = growth;
        // step is 1.07^(level + i), carried along by one factor a turn to avoid a hundred powers.
        // The sum is stored in passing after 10 and 25 levels.
        for (int i = 0; i < 100; ++i, step = mul(step, 1.07)) {
            sum = add(sum, i == 0 ? first : levelUpCost(rule, level + i, step));
            if (i == 9) setBig(hero, "10levelCost", mul(sum, discount));
            if (i == 24) setBig(hero, "25levelCost", mul(sum, discount));
        }
        setBig(hero, "100levelCost", mul(sum, discount));
    } else {
        // The others' prices grow by 7 % a level: n levels cost the first
        // price times (1.07^n - 1) / 0.07.
        static const double kTen = (std::pow(1.07, 10) - 1.0) / 0.07;
        static const double kTwentyFive = (std::pow(1.07, 25) - 1.0) / 0.07;
        static const double kHundred = (std::pow(1.07, 100) - 1.0) / 0.07;
        setBig(hero, "10levelCost", mul(first, kTen * discount));
        setBig(hero, "25levelCost", mul(first, kTwentyFive * discount));
        setBig(hero, "100levelCost", mul(first, kHundred * discount));
    }

    const clickerNum dps = heroDps(facts, level);
    setBig(hero, "currentDPS", dps);
    setBig(hero, "nextDPS", add(dps, nextDpsChange(facts, level, dps)));
    return dps;
}

Engine::HintFormats Engine::hintFormats(const char* fourTimesKey, const char* tenTimesKey) {
    return {localText(fourTimesKey), localText(tenTimesKey)};
}

// Recomputes one hero and then rebuilds the total from the stored DPS of the others. That suffices
// for a change of this hero alone; when a global multiplier changes, calculateHeroData is needed.
void Engine::calculateOneHeroData(int heroId) {
    vg::Dictionary* hero = heroRecordForId(heroId);
    if (!hero) return;
    recomputeHero(hero, hintFormats("Engine_cpp_41", "Engine_cpp_42"));
    calculateHeroDPS();
}

void Engine::calculateHeroData() {
    const HintFormats hints = hintFormats("Engine_cpp_43", "Engine_cpp_44");
    heroDpsSum = clickerNum{};
    for (const auto& item : heroTable->items()) {
        auto* hero = asDict(item.get());
        // Hidden heroes keep old figures and add nothing to the total. changeHeroState recomputes
        // a hero when it reveals it, so the figures are fresh by the time they are shown.
        if (!hero || !flagOf(hero, "viewState")) continue;
        heroDpsSum = add(heroDpsSum, recomputeHero(hero, hints));
    }
}

// Only adds up the stored "currentDPS" values; they must have been recomputed beforehand.
void Engine::calculateHeroDPS() {
    heroDpsSum = clickerNum{};
    for (const auto& item : heroTable->items()) {
        auto* hero = asDict(item.get());
        if (hero && flagOf(hero, "viewState")) heroDpsSum = add(heroDpsSum, bigOf(hero, "currentDPS"));
    }
}

vg::RefPtr<vg::Dictionary> Engine::makeHeroView(const vg::Dictionary* hero) const {
    auto view = vg::makeRef<vg::Dictionary>();
    view->reserve(std::size(kHeroViewKeys) + 1);  // and the "upgrades" list heroView adds
    // "upgrades" is not among the keys on purpose: the record holds the full list, while the row
    // gets only those listUpgrades picked.
    for (const std::string& key : kHeroViewKeys) copyMember(view.get(), hero, key);
    return view;
}

// A row whose hero record holds the very value objects it held when the row
// was made is that row again: a view is a snapshot nobody changes, so it is
// shared instead of built anew each second. The record's values are kept
// (retained) with the row, so no freed object can come back at an old
// address and pass for an unchanged value.
bool Engine::viewMatches(const HeroView& cached, const vg::Dictionary& hero, const std::vector<vg::Ref*>& listed) {
    const auto& entries = hero.entries();
    if (entries.size() != cached.source.size()) return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Compares object identity by position, not content. An equal value in a new object merely
        // costs a rebuild of the row.
        if (entries[i].second.get() != cached.source[i].get()) return false;
    }
    // The listed upgrades depend on the ownership of upgrades too, which can change without
    // touching the hero's record, so they are compared on their own.
    const vg::Array* upgrades = asArray(cached.view->objectForKey("upgrades"));
    if (!upgrades || upgrades->count() != listed.size()) return false;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (upgrades->objectAtIndex(i) != listed[i]) return false;
    }
    return true;
}

// Returns the earlier row when nothing changed, else builds a new one. It does not store the
// result; changeHeroState collects the rows and replaces the cache in one go.
Engine::HeroView Engine::heroView(const vg::Dictionary* hero, const std::vector<vg::Ref*>& listed) const {
    auto previous = heroViews.find(hero);
    if (previous != heroViews.end() && viewMatches(previous->second, *hero, listed)) return previous->second;
    HeroView made;
    made.view = makeHeroView(hero);
    auto upgrades = vg::makeRef<vg::Array>();
    for (vg::Ref* index : listed) upgrades->addObject(index);
    made.view->setObject(upgrades.get(), "upgrades");
    made.source.reserve(hero->entries().size());
    for (const auto& entry : hero->entries()) made.source.push_back(entry.second);
    return made;
}

// Appends the index values of the upgrades to show, and on the way refreshes "enabled" of those
// not yet owned. The order of the hero's list matters, since each entry may depend on the one
// before it.
void Engine::listUpgrades(const vg::Dictionary* hero, int level, std::vector<vg::Ref*>& listed) {
    auto* upgrades = asArray(valueOf(hero, "upgrades"));
    if (!upgrades) return;
    const std::vector<UpgradeFacts>& facts = upgradeFactsTable();
    bool previousOwned = false;
    for (std::size_t k = 0; k < upgrades->count(); ++k) {
        vg::Ref* indexValue = upgrades->objectAtIndex(k);
        const int index = intOfValue(indexValue);
        vg::Dictionary* upgrade = dictAt(upgradeTable.get(), index);
        if (!upgrade || static_cast<std::size_t>(index) >= facts.size()) {
            // An entry without a record breaks the chain, so a following upgrade that needs its
            // predecessor stays hidden.
            previousOwned = false;
            continue;
        }
        const UpgradeFacts& fact = facts[static_cast<std::size_t>(index)];
        const bool owned = flagOf(upgrade, "owned");
        bool list;
        // The first upgrade is always shown. A later one that needs its predecessor appears only
        // when that is owned; the others also appear once owned themselves or once the level is
        // reached.
        if (k == 0) {
            list = true;
        } else if (fact.needsPrevious) {
            list = previousOwned;
        } else {
            list = previousOwned || owned || level >= fact.requiredLevel;
        }
        if (list) {
            listed.push_back(indexValue);
            if (!owned) {
                const bool enabled = level >= fact.requiredLevel && atLeast(currentGold, bigOf(upgrade, "cost"));
                // Writes and raises the update flag only on a real change, so an unchanged state
                // doesn't ask for a refresh.
                if (enabled != flagOf(upgrade, "enabled")) {
                    setFlag(upgrade, "enabled", enabled);
                    heroInfoUpdateState = true;
                }
            }
        }
        previousOwned = owned;
    }
}

// Rebuilds visibleHeroes in table order and updates which heroes and upgrades can be bought.
// heroInfoUpdateState starts false and ends true if a change noted here needs showing. Stored
// costs must be current before the call.
void Engine::changeHeroState() {
    debugStart("changeHeroState");
    heroInfoUpdateState = false;
    visibleHeroes = vg::makeRef<vg::Array>();
    std::unordered_map<const vg::Dictionary*, HeroView> views;
    std::vector<vg::Ref*> listed;
    const long lastRow = static_cast<long>(heroTable->count()) - 1;
    for (long row = 0; row <= lastRow; ++row) {
        vg::Dictionary* hero = dictAt(heroTable.get(), row);
        if (!hero || !flagOf(hero, "viewState")) continue;
        const int id = intOf(hero, "id");
        // The last row is taken to be the box hero, so the table has to keep it there.
        if ((row == lastRow && !boxHeroOwned) || (id == kAtlasHeroId && !atlasHeroOwned)) {
            // Their buttons buy them with diamonds.
            setFlag(hero, "enabled", true);
        } else {
            const bool affordable = atLeast(currentGold, bigOf(hero, "nextCost"));
            if (affordable != flagOf(hero, "enabled")) {
                setFlag(hero, "enabled", affordable);
                heroInfoUpdateState = true;
            }
        }
        const int level = intOf(hero, "level");
        if (level > 0) {
            vg::Dictionary* next = dictAt(heroTable.get(), row + 1);
            // A hero with at least one level reveals the row after it. The loop reaches that row
            // next, so it joins the list in this same pass, and its costs must be computed now for
            // the gold check there.
            if (next && !flagOf(next, "viewState")) {
                setFlag(next, "viewState", true);
                setFlag(next, "unlockState", true);
                recomputeHero(next, hintFormats("Engine_cpp_41", "Engine_cpp_42"));
                calculateHeroDPS();
                heroInfoUpdateState = true;
            }
        }
        listed.clear();
        // A hero without levels shows no upgrades, not even the first one.
        if (level > 0) listUpgrades(hero, level, listed);
        HeroView view = heroView(hero, listed);
        visibleHeroes->addObject(view.view.get());
        views.emplace(hero, std::move(view));
    }
    // Replacing the cache drops the rows of heroes not visited in this pass, together with the
    // values they kept alive.
    heroViews.swap(views);
    debugStop("changeHeroState");
}

// Finds how many levels, at most 100, the present gold buys and stores the count with its total
// price. With a first price of 100, no discount and 215 gold, two levels cost 207 and three
// 321.49, so the result is 2 and 207.
void Engine::setHeroMaxLevel(int heroId) {
    vg::Dictionary* hero = heroRecordForId(heroId);
    if (!hero) return;
    // Reset first, so that a hero nobody can afford ends with 0 levels at cost "0" rather than an
    // earlier result.
    setText(hero, "maxLevelCost", "0");
    setNumber(hero, "maxLevel", 0.0);
    const CostRule rule = costRuleOf(hero);
    const double discount = relicDiscount();
    const int level = intOf(hero, "level");
    clickerNum sum;
    int affordable = 0;
    clickerNum affordableCost;
    clickerNum growth = priceGrowth(level);
    for (int i = 0; i < 100; ++i, growth = mul(growth, 1.07)) {
        sum = add(sum, mul(levelUpCost(rule, level + i, growth), discount));
        // The running sum only grows, so the last turn that passes holds the largest affordable
        // count.
        if (atLeast(currentGold, sum)) {
            affordable = i + 1;
            affordableCost = sum;
        }
    }
    if (affordable > 0) {
        setNumber(hero, "maxLevel", affordable);
        setBig(hero, "maxLevelCost", affordableCost);
    }
}

// Buys all the levels or none: nothing changes when the gold is short. A null costKey makes the
// levels free. Costs and DPS in the record are out of date afterwards until the caller recomputes
// them.
bool Engine::buyLevels(vg::Dictionary* hero, const char* costKey, int levels) {
    const clickerNum cost = costKey ? bigOf(hero, costKey) : clickerNum{};
    if (!atLeast(currentGold, cost)) return false;
    currentGold = sub(currentGold, cost);
    setNumber(hero, "level", intOf(hero, "level") + levels);
    totalHeroLevels += levels;
    return true;
}

// Mode 0 buys one level; modes 1 to 3 aim for 10, 25 or 100 and settle for what is affordable.
// Mode 2 with gold for 18 levels buys 18. Returns the number bought, 0 for an unknown hero or mode
// or too little gold.
int Engine::setHeroLevelUp(int heroId, int mode) {
    vg::Dictionary* hero = heroRecordForId(heroId);
    if (!hero) return 0;
    int bought = 0;
    if (mode == 0) {
        if (buyLevels(hero, "nextCost", 1)) bought = 1;
    } else if (mode >= 1 && mode <= 3) {
        static const struct {
            int above;
            const char* costKey;
            int levels;
        } kModes[] = {{9, "10levelCost", 10}, {24, "25levelCost", 25}, {99, "100levelCost", 100}};
        const auto& rule = kModes[mode - 1];
        // What the gold buys now, not at the panel's last look.
        setHeroMaxLevel(heroId);
        const int affordable = intOf(hero, "maxLevel");
        if (affordable > rule.above && buyLevels(hero, rule.costKey, rule.levels)) {
            bought = rule.levels;
        } else if (affordable > 0 && buyLevels(hero, "maxLevelCost", affordable)) {
            bought = affordable;
        }
    }
    if (bought == 0) return 0;

    const int level = intOf(hero, "level");
    if (gamePlay && intOf(hero, "id") != 1 && level > 199) {
        // Only the level landed on is tested, with the same limits as the multiplier steps: going
        // from 195 to 205 plays nothing, landing on 200 plays the fourfold effect.
        if (level % 1000 == 0 && level <= 3999) {
            gamePlay->playHeroMultipeLevelEffect(textOf(hero, "name"), 10);
        } else if (level % 25 == 0 && level <= 4100) {
            gamePlay->playHeroMultipeLevelEffect(textOf(hero, "name"), 4);
        }
    }
    checkHeroLevelHeroSouls();
    checkAchievement(0);
    // The new costs and DPS have to be in the record before changeHeroState copies them into the
    // row.
    calculateOneHeroData(heroId);
    calculateClickingInfo();
    changeHeroState();
    return bought;
}

// Returns false without any change if the upgrade is missing, not enabled, owned or too dear.
bool Engine::setUpgradeLevelUp(int index) {
    vg::Dictionary* upgrade = getUpgradeInfoByIndex(index);
    if (!upgrade || !flagOf(upgrade, "enabled") || flagOf(upgrade, "owned")) return false;
    const clickerNum cost = bigOf(upgrade, "cost");
    // "enabled" dates from the last changeHeroState, so the gold is compared again before it is
    // spent.
    if (!atLeast(currentGold, cost)) return false;
    checkSkills(textOf(upgrade, "filename"));
    // This upgrade runs checkSkills but is neither paid for nor marked as owned, so it can be
    // chosen again.
    if (intOf(upgrade, "id") == kAscensionUpgradeId) return true;
    setFlag(upgrade, "owned", true);
    ++upgradePurchased;
    currentGold = sub(currentGold, cost);
    if (checkAchievement(0) == 0) calculateGlobalMultipliers();
    // An upgrade may raise more than its own hero, so all visible heroes are recomputed rather
    // than one.
    calculateHeroData();
    calculateClickingInfo();
    changeHeroState();
    return true;
}

namespace {
// Shared by the next two methods, so that the action and the test for it leave out the same
// heroes.
bool excludedFromLevel150(int heroId) { return heroId == 27 || heroId == Engine::kAtlasHeroId || heroId == Engine::kBoxHeroId; }
}  // namespace

// Raises heroes to 150 and grants their upgrades without taking gold. Levels above 150 are kept,
// and totalHeroLevels grows by the difference only: a hero at 120 adds 30.
void Engine::setAllHeroLevelTo150() {
    bool changed = false;
    for (const auto& item : heroTable->items()) {
        auto* hero = asDict(item.get());
        if (!hero || excludedFromLevel150(intOf(hero, "id"))) continue;
        const int level = intOf(hero, "level");
        if (level >= 150) continue;
        setNumber(hero, "level", 150);
        totalHeroLevels += 150 - level;
        setFlag(hero, "viewState", true);
        setFlag(hero, "unlockState", true);
        changed = true;
    }
    for (const auto& item : upgradeTable->items()) {
        auto* upgrade = asDict(item.get());
        if (!upgrade || intOf(upgrade, "id") == kAscensionUpgradeId || excludedFromLevel150(intOf(upgrade, "heroId")) ||
            flagOf(upgrade, "owned")) {
            continue;
        }
        checkSkills(textOf(upgrade, "filename"));
        setFlag(upgrade, "enabled", true);
        setFlag(upgrade, "owned", true);
        ++upgradePurchased;
        changed = true;
    }
    if (changed) {
        checkHeroLevelHeroSouls();
        checkAchievement(0);
        recalculate();
        changeHeroState();
    }
    // Set last because changeHeroState resets the flag and might leave it false even though levels
    // changed here.
    heroInfoUpdateState = changed;
}

// Tells whether setAllHeroLevelTo150 would still change something. Its conditions mirror that
// method's; if they drift apart, the offer could remain after it has been used.
bool Engine::isVisibleAllHeroLevel150() const {
    for (const auto& item : heroTable->items()) {
        auto* hero = asDict(item.get());
        if (hero && !excludedFromLevel150(intOf(hero, "id")) && intOf(hero, "level") < 150) return true;
    }
    for (const auto& item : upgradeTable->items()) {
        auto* upgrade = asDict(item.get());
        if (upgrade && intOf(upgrade, "id") != kAscensionUpgradeId && !excludedFromLevel150(intOf(upgrade, "heroId")) &&
            !flagOf(upgrade, "owned")) {
            return true;
        }
    }
    return false;
}

// ===========================================================================
// Gilds and special heroes
// ===========================================================================

int Engine::getGildedBonus() const {
    // The percent each gild gives beyond its basic 50, from the same sources as gildFactor in
    // heroFacts. Ancient level 10 and a relic rate of 5 give 25; a fraction is cut off.
    return static_cast<int>(static_cast<float>(2 * ancientLevel(25)) + relicRate(7));
}

void Engine::makeTreasureGilded(int zone) {
    // Grants a gild for each tenth zone from 100 on, but only above the highest zone already
    // rewarded. After 110, playing 100 or 110 again gives nothing.
    if (zone >= 100 && zone % 10 == 0 && gildedMaxLevel < zone) addTreasureGildedCount(1, zone);
}

void Engine::addTreasureGildedCount(int n, int zone) {
    treasureGildedCount += n;
    // Zone 0 adds gilds without moving the highest rewarded zone.
    if (zone != 0) gildedMaxLevel = zone;
}

// Gilds the hero the caller picked; no choice is made here. Source 0 also uses up one waiting
// treasure gild, other sources leave that count alone.
void Engine::setRandGilded(int heroId, int source) {
    vg::Dictionary* hero = nullptr;
    for (const auto& item : heroTable->items()) {
        auto* record = asDict(item.get());
        if (record && intOf(record, "id") == heroId) {
            hero = record;
            break;
        }
    }
    if (!hero) return;
    setNumber(hero, "gilded", numberOf(hero, "gilded") + 1);
    if (source == 0 && treasureGildedCount > 0) --treasureGildedCount;
    calculateOneHeroData(heroId);
    calculateClickingInfo();
    changeHeroState();
}

// Moves one gild from the given hero to a random other one for a price in souls. All checks come
// before the first change, so a refusal costs neither gild nor souls.
bool Engine::setOtherHeroGilded(int heroId, int souls) {
    const long count = static_cast<long>(heroTable->count());
    if (count <= 1 || heroSouls < souls) return false;
    const int giverRow = rowOfHeroId(heroId);
    vg::Dictionary* giver = dictAt(heroTable.get(), giverRow);
    if (!giver || numberOf(giver, "gilded") <= 0) return false;
    // Receivers are rows 1 .. count - 1 (never hero 1) other than the giver.
    const long candidates = count - 1 - (giverRow >= 1 ? 1 : 0);
    if (candidates < 1) return false;

    setNumber(giver, "gilded", numberOf(giver, "gilded") - 1);
    heroSouls -= souls;
    long row = 1 + static_cast<long>(vg::Random::below(static_cast<std::uint32_t>(candidates)));
    // Stepping over the giver keeps the draw even. With 5 rows and the giver at row 2 there are 3
    // candidates: draws 0, 1 and 2 become rows 1, 3 and 4.
    if (giverRow >= 1 && row >= giverRow) ++row;
    vg::Dictionary* receiver = dictAt(heroTable.get(), row);
    setNumber(receiver, "gilded", numberOf(receiver, "gilded") + 1);
    // Holds a table row, not a hero id.
    movedGildHeroIndex = static_cast<int>(row);
    recalculate();
    changeHeroState();
    return true;
}

// An unknown id gives the first hero's record instead of null, so a caller that must know should
// compare the id.
vg::Dictionary* Engine::getSpecialHeroData(int id) const {
    for (long row = static_cast<long>(heroTable->count()) - 1; row >= 0; --row) {
        vg::Dictionary* hero = dictAt(heroTable.get(), row);
        if (intOf(hero, "id") == id) return hero;
    }
    return dictAt(heroTable.get(), 0);
}

bool Engine::CheckIsItemId(const std::string& text) const {
    if (boughtItems.empty()) return false;
    // The text must carry its own commas, as in ",51,". The commas added around the list let its
    // first and last items match too, and keep 51 from matching inside 151.
    return ("," + boughtItems + ",").find(text) != std::string::npos;
}

bool Engine::CheckBoxHeroOwned() const { return CheckIsItemId(",51,") || CheckIsItemId(",52,"); }

// Reveals the box hero once currentLevel is at least 50; repeated calls do nothing more unless it
// has since been bought. The alert and the refresh come only at the moment of revealing.
void Engine::ShowBoxHero(bool alert) {
    if (currentLevel < 50) return;
    vg::Dictionary* box = dictAt(heroTable.get(), boxHeroRow());
    if (!box) return;
    if (!flagOf(box, "viewState")) {
        setFlag(box, "viewState", true);
        // Fills in costs and DPS, which calculateHeroData skips while the hero is hidden.
        calculateOneHeroData(kBoxHeroId);
        if (alert && gamePlay) {
            gamePlay->ShowAlertMessage(localText("Engine_cpp_53"));
            // The list has to contain the new row before the display is refreshed from it.
            changeHeroState();
            gamePlay->setChangedHeroIndex(-1);
            gamePlay->RefreshAfterModelChange();
        }
    }
    if (boxHeroOwned && !flagOf(box, "unlockState")) setFlag(box, "unlockState", true);
}

void Engine::ChangeBoxHeroState() {
    const long count = visibleHeroes ? static_cast<long>(visibleHeroes->count()) : 0;
    // Rows are added in table order, so the box hero, if visible, is the last entry; the id check
    // catches a list where it is not.
    vg::Dictionary* entry = dictAt(visibleHeroes.get(), count - 1);
    if (!entry || intOf(entry, "id") != kBoxHeroId) {
        vg::Log::write("the boxheroid is error");
        return;
    }
    if (!atLeast(currentGold, bigOf(entry, "nextCost"))) setFlag(entry, "enabled", false);
    setFlag(dictAt(heroTable.get(), boxHeroRow()), "unlockState", true);
}

void Engine::ChangeAtlasHeroState() {
    // Position id - 1 holds only while all heroes before this one are visible, hence the id check
    // before the entry is used.
    vg::Dictionary* entry = dictAt(visibleHeroes.get(), kAtlasHeroId - 1);
    if (!entry || intOf(entry, "id") != kAtlasHeroId) {
        vg::Log::write("the AtlasHeroid is error");
        return;
    }
    if (!atLeast(currentGold, bigOf(entry, "nextCost"))) setFlag(entry, "enabled", false);
}
