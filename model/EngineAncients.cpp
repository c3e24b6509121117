// Engine: ancients, hero souls and ascension.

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
#include "model/RelicItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "platform/base/Integer.h"
#include "platform/system/Random.h"
#include "platform/base/TextFormat.h"

using namespace bigNumbers;
using namespace engineInternal;
using namespace recordAccess;

// ===========================================================================
// Ancients
// ===========================================================================

namespace {

// Returns the first record with this id, or nullptr when the list is null or has no match. The
// pointer is borrowed: the list keeps ownership.
vg::Dictionary* ancientWithId(const vg::Array* list, int id) {
    if (!list) return nullptr;
    for (const auto& item : list->items()) {
        vg::Dictionary* ancient = asDict(item.get());
        if (ancient && intOf(ancient, "id") == id) return ancient;
    }
    return nullptr;
}

int idOfEntry(vg::Ref* entry) { return intOf(asDict(entry), "id"); }

// The three ancients sold for diamonds.
bool isOfflineAncient(int id) { return id >= 29 && id <= 31; }

}  // namespace

// The price of the single step that ends at this level, not a running total. An id in the first
// group pays ceil(level^1.5), so level 2 costs 3 and level 4 costs 8; an id in the large group
// pays the level itself.
int Engine::currentLevelCost(int id, int level) {
    const long long l = level;
    switch (id) {
        case 1: case 4: case 5: case 11: case 15: case 27: case 28:
            // The guard keeps a negative level away from pow, which would give NaN for a
            // fractional exponent.
            return level <= 0 ? 0 : saturatedInt(std::ceil(std::pow(static_cast<double>(level), 1.5)));
        case 14:
            return 1;
        case 18:
            return saturatedInt(std::ceil(static_cast<double>(level) / 3.0));
        case 19:
            return saturatedInt(10 * l);
        case 31:
            return saturatedInt(10 * l + 5);
        case 2: case 3: case 6: case 7: case 8: case 9: case 10: case 12: case 13: case 16: case 17:
        case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 29: case 30:
            return level;
        default:
            // An id outside the table is priced at 0.
            return 0;
    }
}

// Adds the step prices from level + 1 up to level + count. For id 2 at level 3 with a count of 3
// that is 4 + 5 + 6 = 15. A negative count buys nothing and gives 0.
int Engine::calculateAncientLevelCost(int id, int maxLevel, int level, int count) {
    long long last = static_cast<long long>(level) + std::max(count, 0);
    // A maxLevel of 0 means no cap. Otherwise a record at its cap costs 0 and a longer run is cut
    // off at the cap.
    if (maxLevel != 0) {
        if (level >= maxLevel) return 0;
        last = std::min<long long>(last, maxLevel);
    }
    last = std::min<long long>(last, INT_MAX);
    long long sum = 0;
    for (long long e = static_cast<long long>(level) + 1; e <= last; ++e) {
        sum += currentLevelCost(id, static_cast<int>(e));
        // Stops as soon as the sum reaches the int range, which also cuts short a long run of
        // expensive levels.
        if (sum >= INT_MAX) return INT_MAX;
    }
    return saturatedInt(sum);
}

// Finds how far the player's souls reach, at most count levels, taking one level at a time. For id
// 2 at level 3 with 12 souls, 4 + 5 = 9 fits and adding 6 does not, so the result is level 5 at
// cost 9.
Engine::AncientUpLevel Engine::getAncientUpLevel(const vg::Dictionary* ancient, int count) const {
    const int id = intOf(ancient, "id");
    const int level = intOf(ancient, "level");
    const int maxLevel = intOf(ancient, "maxLevel");
    long long last = static_cast<long long>(level) + std::max(count, 0);
    if (maxLevel > 0) last = std::min<long long>(last, maxLevel);
    last = std::min<long long>(last, INT_MAX);
    // The starting answer is no change at no cost, and it stands when even the first step is too
    // expensive or the cap is already reached.
    AncientUpLevel up{level, 0};
    long long sum = 0;
    for (long long e = static_cast<long long>(level) + 1; e <= last; ++e) {
        sum += currentLevelCost(id, static_cast<int>(e));
        // Tested before the result is updated, so the cost returned is one the caller can subtract
        // without another check.
        if (sum > heroSouls) break;
        up.level = static_cast<int>(e);
        up.cost = static_cast<int>(sum);
    }
    return up;
}

// Both limits are derived from levels and relic rates, so this has to run again after a change to
// either. ancientLevel(18) at 3 brings the monsters per zone down from 10 to 7.
void Engine::refreshAncientLimits() {
    bossKillTime = bossTimeLimit();
    monstersPerZone = 10 - ancientLevel(18);
}

double Engine::bossTimeLimit() const {
    // Summed in single precision, as the limit always has been.
    return static_cast<double>(static_cast<float>(30 + 5 * ancientLevel(14)) + std::ceil(relicRate(3)));
}

// Zone 1 without bonuses. resetGame starts here and builds the zone records up to this number, so
// a higher result also means more records to make.
int Engine::startingZone() const {
    // Summed in single precision, as the zone always has been.
    return static_cast<int>(static_cast<float>(ancientLevel(27)) + 1.0f + std::ceil(relicRate(6)));
}

// Buys as many of the requested levels as the souls allow. An unknown, negative or unsummoned id
// buys nothing, yet the refresh at the end still runs.
void Engine::setAncientLevelUp(int id, int count) {
    vg::Dictionary* ancient = id < 0 ? nullptr : ancientWithId(ancientTable.get(), id);
    // Only a summoned ancient has levels to buy.
    if (ancient && !flagOf(ancient, "owned")) ancient = nullptr;
    // Becomes true just for an uncapped ancient, whose recalculation may be handed to the scene.
    bool deferred = false;
    if (ancient) {
        const AncientUpLevel up = getAncientUpLevel(ancient, count);
        const int maxLevel = intOf(ancient, "maxLevel");
        setNumber(ancient, "level", up.level);
        heroSouls -= up.cost;
        // The stored prices are those of the next step and the next hundred, so they must be
        // rewritten after each level change. Widening before adding 1 keeps a level of INT_MAX
        // from wrapping.
        setNumber(ancient, "nextCost", currentLevelCost(id, saturatedInt(static_cast<long long>(up.level) + 1)));
        setNumber(ancient, "next100Cost", calculateAncientLevelCost(id, maxLevel, up.level, 100));
        deferred = maxLevel <= 0;
    }
    refreshAncientLimits();
    changeSkillState(0);
    // A scene that schedules nothing gets the recalculation now.
    if (deferred && gamePlay && gamePlay->StartUpdateAncientLevelUp()) return;
    // Reached for a capped ancient, for a purchase that found no record, and when no scene took
    // the work over.
    updateAncientLevelUp();
}

// The heavier half of a level-up, kept apart so that it can run later than the purchase. The
// derived values are brought up to date before the hero state is refreshed.
void Engine::updateAncientLevelUp() {
    recalculate();
    changeHeroState();
}

// Looks the row up by its "ancient" field, while getAncientCellData takes row summonNumber - 1 by
// position. The two agree as long as row 0 holds ancient 1, row 1 holds ancient 2, and so on. No
// matching row gives 0.
int Engine::summonTableValue(const char* key) const {
    if (!ancientTables) return 0;
    for (const auto& item : ancientTables->items()) {
        const vg::Dictionary* row = asDict(item.get());
        if (row && intOf(row, "ancient") == summonNumber) return intOf(row, key);
    }
    return 0;
}

// Summons a candidate at level 1. An unknown id takes no souls and returns false, but the lists
// and derived values are still rebuilt.
bool Engine::setAcceptAncient(int id) {
    // Read before summonNumber moves on, because the price depends on how many have been summoned
    // so far.
    const int cost = summonTableValue("unlockCost");
    if (heroSouls < cost) return false;
    vg::Dictionary* ancient = ancientWithId(ancientTable.get(), id);
    if (ancient) {
        setFlag(ancient, "owned", true);
        setNumber(ancient, "level", 1);
        // The summon number doubles as the sort key that getAncientInfos uses to show ancients in
        // the order they were taken.
        setNumber(ancient, "order", summonNumber);
        // Level 1 came with the summon, so the next price is that of level 2.
        setNumber(ancient, "nextCost", currentLevelCost(id, 2));
        setNumber(ancient, "next100Cost", calculateAncientLevelCost(id, intOf(ancient, "maxLevel"), 1, 100));
        ++summonNumber;
        heroSouls -= cost;
    }
    // The candidate list is rebuilt first so that the new owner drops out of it; the cells are
    // then filled from that list.
    makeAncientViewData();
    ReUpdateAncientCellData();
    refreshAncientLimits();
    changeSkillState(0);
    // The global multiplier is recomputed before the hero data, and both before the clicking info,
    // which reads the multiplier and the summed hero DPS.
    if (id == 14) {
        calculateGlobalMultipliers();
        calculateHeroData();
    } else if (id == 9 || id == 26) {
        calculateHeroData();
    }
    calculateClickingInfo();
    changeHeroState();
    return ancient != nullptr;
}

// Pays for a fresh set of cells. Returns false and takes nothing when there are too few ancients
// left or too few souls.
bool Engine::setRerollAncient() {
    const int cost = summonTableValue("rerollCost");
    int unowned = 0;
    for (const auto& item : ancientTable->items()) {
        if (!flagOf(asDict(item.get()), "owned")) ++unowned;
    }
    // Four are on offer at a time, so a fifth unowned one is needed for something new to appear.
    // The count also includes ancients whose showView flag is off.
    if (unowned < 5 || heroSouls < cost) return false;
    heroSouls -= cost;
    makeAncientCellData();
    // Souls feed the DPS multiplier, so spending them changes the derived values.
    recalculate();
    return true;
}

// Works out the refund without touching heroSouls. Unlock prices and bought levels are counted;
// reroll payments are not.
int Engine::getRespecHeroSouls() {
    long long sum = 0;
    // summonNumber starts at 1, so a value of 4 means three summons, paid for with rows 0 to 2.
    // Clipping to the table size keeps the loop inside it.
    const long summons = std::min<long>(static_cast<long>(summonNumber) - 1, static_cast<long>(ancientTables->count()));
    for (long i = 0; i < summons; ++i) sum += intOf(dictAt(ancientTables.get(), i), "unlockCost");
    for (const auto& item : ancientTable->items()) {
        const vg::Dictionary* ancient = asDict(item.get());
        if (!ancient || !flagOf(ancient, "owned")) continue;
        // Levels 2 .. level; the first came with the summon.
        sum += calculateAncientLevelCost(intOf(ancient, "id"), 0, 1,
                                         saturatedInt(static_cast<long long>(intOf(ancient, "level")) - 1));
    }
    const int total = saturatedInt(sum);
    // The refund is complete while respacCount is 0, 1 or 2. After that a quarter is held back: a
    // total of 101 gives floor(75.75) = 75 back and 26 withheld.
    if (respacCount <= 2) return total;
    const int refund = saturatedInt(std::floor(static_cast<double>(total) * 0.75));
    respecWithheldSouls = total - refund;
    return refund;
}

// Starts the ancients over with fresh records and credits the given souls. The caller supplies the
// amount; it is not checked against getRespecHeroSouls here.
bool Engine::setRespec(int souls) {
    std::vector<int> offline;
    // Rows from 28 on correspond to ids 29 and up, since addAncientViewData maps an id to row id -
    // 1. Their showView flags would be lost with the old table, so they are noted first.
    for (long row = 28; row < static_cast<long>(ancientTable->count()); ++row) {
        const vg::Dictionary* ancient = dictAt(ancientTable.get(), row);
        if (flagOf(ancient, "showView")) offline.push_back(intOf(ancient, "id"));
    }
    // The loader appends, so it reads into a fresh table: one row per ancient.
    vg::RefPtr<vg::Array> previous = ancientTable;
    ancientTable = vg::makeRef<vg::Array>();
    if (!populateAncientArray()) {
        // Nothing else has been changed at this point, so putting the old table back undoes the
        // attempt completely.
        ancientTable = previous;
        return false;
    }
    addHerosoul(souls);
    // Sets the flags on the new records. This must come before makeAncientViewData, which picks
    // candidates by that flag and replaces the list that still holds old records.
    for (int id : offline) addAncientViewData(id);
    summonNumber = 1;
    makeAncientViewData();
    ReUpdateAncientCellData();
    ++respacCount;
    setIdleCancel();
    return true;
}

// Returns a new array of the owned ancients, but the records in it are the table's own. The
// display fields are written straight into them, so a change made through the result reaches the
// game state.
vg::RefPtr<vg::Array> Engine::getAncientInfos() {
    std::vector<vg::Dictionary*> owned;
    for (const auto& item : ancientTable->items()) {
        vg::Dictionary* ancient = asDict(item.get());
        if (!ancient || !flagOf(ancient, "owned")) continue;
        const int id = intOf(ancient, "id");
        const int level = intOf(ancient, "level");
        const int maxLevel = intOf(ancient, "maxLevel");
        const double rewardParams = numberOf(ancient, "rewardParams");
        const std::string effect = textOf(ancient, "effectDescription");
        setValue(ancient, "id", vg::makeRef<vg::Integer>(id));
        setValue(ancient, "level", vg::makeRef<vg::Integer>(level));
        // A cap of 0 never counts as reached. At the cap the stored nextCost is ignored, so the
        // level-up state is false however many souls there are.
        const bool atMaximum = maxLevel > 0 && level >= maxLevel;
        setFlag(ancient, "levelUpState", !atMaximum && heroSouls >= intOf(ancient, "nextCost"));
        setFlag(ancient, "maxLevelState", atMaximum);
        setText(ancient, "currentDescription", makeAncientDescription(id, level, rewardParams) + effect);
        const std::string next = makeAncientDescription(id, saturatedInt(static_cast<long long>(level) + 1), rewardParams);
        if (maxLevel > 0) {
            // Nothing follows the cap, so the preview is blank there; below it the text describes
            // level + 1.
            setText(ancient, "nextDescription", atMaximum ? std::string() : next + effect);
        } else if (maxLevel == 0) {
            setText(ancient, "nextDescription", next + effect);
        }
        setValue(ancient, "next100Cost", vg::makeRef<vg::Integer>(intOf(ancient, "next100Cost")));
        owned.push_back(ancient);
    }
    // Sorts by summon number; records with equal numbers keep their table order.
    std::stable_sort(owned.begin(), owned.end(), [](const vg::Dictionary* a, const vg::Dictionary* b) {
        return intOf(a, "order") < intOf(b, "order");
    });
    auto infos = vg::makeRef<vg::Array>();
    for (vg::Dictionary* ancient : owned) infos->addObject(ancient);
    return infos;
}

// Picks a random diamond ancient that may be offered and returns its position in ancientViewList,
// or -1 when there is none.
int Engine::getNewAncientCellDataIdx() const {
    for (const auto& item : ancientCells->items()) {
        // One diamond ancient among the cells is enough; a second is not added beside it.
        if (isOfflineAncient(idOfEntry(item.get()))) return -1;
    }
    std::vector<int> offered;
    for (const auto& item : ancientViewList->items()) {
        const vg::Dictionary* ancient = asDict(item.get());
        const int id = intOf(ancient, "id");
        if (ancient && isOfflineAncient(id) && !flagOf(ancient, "owned") && flagOf(ancient, "showView")) {
            offered.push_back(id);
        }
    }
    // An empty list has nothing to draw from, so it must be caught before the draw.
    if (offered.empty()) return -1;
    const int chosen = offered[vg::Random::below(static_cast<std::uint32_t>(offered.size()))];
    // The draw was made over ids, so the position has to be looked up again in the view list.
    for (long index = static_cast<long>(ancientViewList->count()) - 1; index >= 0; --index) {
        if (idOfEntry(ancientViewList->objectAtIndex(static_cast<std::size_t>(index))) == chosen) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Returns the engine's own cell array, not a copy, with its prices and texts refreshed. With
// replaceFirst set, a diamond ancient may first take a place among the cells.
vg::Array* Engine::getAncientCellData(bool replaceFirst) {
    if (replaceFirst && summonNumber > 0) {
        const int index = getNewAncientCellDataIdx();
        if (index >= 0 && static_cast<std::size_t>(index) < ancientViewList->count()) {
            // The references keep both records alive while they move between the two lists.
            vg::RefPtr<vg::Ref> chosen(ancientViewList->objectAtIndex(static_cast<std::size_t>(index)));
            ancientViewList->removeObjectAtIndex(static_cast<std::size_t>(index));
            if (!ancientCells->empty()) {
                vg::RefPtr<vg::Ref> first(ancientCells->objectAtIndex(0));
                ancientCells->removeObjectAtIndex(0);
                // The displaced cell becomes a candidate again, unless the list already has its
                // id.
                if (!ancientWithId(ancientViewList.get(), idOfEntry(first.get()))) ancientViewList->addObject(first.get());
            }
            // The newcomer goes to the end: cells a, b, c, d with e chosen become b, c, d, e.
            ancientCells->addObject(chosen.get());
        }
    }
    // The prices depend on how many were summoned, not on which ancient is taken, so one row
    // serves all cells.
    const vg::Dictionary* costs = dictAt(ancientTables.get(), static_cast<long>(summonNumber) - 1);
    const int rerollCost = intOf(costs, "rerollCost");
    const int unlockCost = intOf(costs, "unlockCost");
    const std::string fourFormat = localText("Engine_cpp_1");
    for (const auto& item : ancientCells->items()) {
        vg::Dictionary* ancient = asDict(item.get());
        if (!ancient) continue;
        const int id = intOf(ancient, "id");
        const double rewardParams = numberOf(ancient, "rewardParams");
        const std::string effect = textOf(ancient, "effectDescription");
        setNumber(ancient, "rerollCost", rerollCost);
        setNumber(ancient, "unlockCost", unlockCost);
        // A candidate is described one level above its stored level, as it would be after the
        // summon.
        const int summonedLevel = saturatedInt(static_cast<long long>(intOf(ancient, "level")) + 1);
        setText(ancient, "currentDescription", makeAncientDescription(id, summonedLevel, rewardParams) + effect);
        // The unit sign is the first character of the effect text.
        const char unit = effect.empty() ? '\0' : effect[0];
        std::string four = vg::formatText(fourFormat, currentLevelCost(id, 2), makeAncientDescription(id, 2, rewardParams), unit);
        // An effect text that is empty passes a null character as the unit. It is removed so that
        // it cannot cut the text short where it is read as a C string.
        four.erase(std::remove(four.begin(), four.end(), '\0'), four.end());
        setText(ancient, "fourDescription", four);
    }
    return ancientCells.get();
}

// Rebuilds the candidates from the table: shown and not owned. This also brings back entries that
// earlier draws had removed.
void Engine::makeAncientViewData() {
    ancientViewList->removeAllObjects();
    for (const auto& item : ancientTable->items()) {
        vg::Dictionary* ancient = asDict(item.get());
        if (ancient && !flagOf(ancient, "owned") && flagOf(ancient, "showView")) ancientViewList->addObject(ancient);
    }
}

void Engine::addAncientViewData(int id) {
    if (id < 1 || static_cast<std::size_t>(id) > ancientTable->count()) return;
    // Relies on the table being in id order, with id 1 in row 0.
    vg::Dictionary* ancient = dictAt(ancientTable.get(), id - 1);
    if (!ancient) return;
    // Set before the checks below so that the ancient also survives the next rebuild of the list.
    setFlag(ancient, "showView", true);
    // A candidate once, and never once summoned.
    if (flagOf(ancient, "owned") || ancientWithId(ancientViewList.get(), intOf(ancient, "id"))) return;
    ancientViewList->addObject(ancient);
}

bool Engine::drawAncientCandidate() {
    // Uniform over the candidates not yet offered: the same draw as picking
    // any candidate and drawing again on an offered one, without the chance
    // of drawing forever.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < ancientViewList->count(); ++i) {
        vg::Ref* candidate = ancientViewList->objectAtIndex(i);
        // After a rebuild the list can hold ancients that are already in a cell, so those are left
        // out by id.
        if (asDict(candidate) && !ancientWithId(ancientCells.get(), idOfEntry(candidate))) open.push_back(i);
    }
    if (open.empty()) return false;
    const std::size_t index = open[vg::Random::below(static_cast<std::uint32_t>(open.size()))];
    // The cells take the record before the list lets go of it.
    ancientCells->addObject(ancientViewList->objectAtIndex(index));
    ancientViewList->removeObjectAtIndex(index);
    return true;
}

// Fills up to four cells. Successive calls work through the remaining candidates, so nothing
// repeats until fewer than four are left.
void Engine::makeAncientCellData() {
    ancientCells->removeAllObjects();
    // With two left, both are shown, the list is rebuilt, and the other two places are drawn from
    // those not already shown.
    if (ancientViewList->count() < 4) {
        for (const auto& item : ancientViewList->items()) {
            if (asDict(item.get()) && !ancientWithId(ancientCells.get(), idOfEntry(item.get()))) {
                ancientCells->addObject(item.get());
            }
        }
        makeAncientViewData();
    }
    for (int drawn = static_cast<int>(ancientCells->count()); drawn < 4; ++drawn) {
        // Fewer than four distinct candidates leave some cells unfilled.
        if (!drawAncientCandidate()) break;
    }
}

// With four or fewer candidates there is no choice to make: each is shown and the list is left as
// it is.
void Engine::ReUpdateAncientCellData() {
    if (ancientViewList->count() > 4) {
        makeAncientCellData();
        return;
    }
    ancientCells->removeAllObjects();
    for (const auto& item : ancientViewList->items()) {
        if (asDict(item.get()) && !ancientWithId(ancientCells.get(), idOfEntry(item.get()))) {
            ancientCells->addObject(item.get());
        }
    }
}

// Restores the cells from a comma-separated list of ids. An empty text falls back to a normal
// refresh.
void Engine::makeAncientCellDataByStr(const std::string& text) {
    if (text.empty()) {
        ReUpdateAncientCellData();
        return;
    }
    ancientCells->removeAllObjects();
    if (ancientViewList->empty()) return;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // At the last piece comma equals the text size, which pushes start past it and ends the loop.
    // Empty pieces are dropped, so "3,,7" gives 3 and 7.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    for (const auto& item : ancientViewList->items()) {
        const int id = idOfEntry(item.get());
        if (!asDict(item.get()) || ancientWithId(ancientCells.get(), id)) continue;
        // Compared as text, so a piece with a space or a leading zero does not match. The cells
        // follow the candidate list's order, not that of the text.
        if (std::find(pieces.begin(), pieces.end(), std::to_string(id)) != pieces.end()) {
            ancientCells->addObject(item.get());
        }
    }
    // Filled up from the rest; every candidate looked at leaves the list.
    if (ancientViewList->count() <= 3) return;
    while (ancientCells->count() <= 3 && !ancientViewList->empty()) {
        const std::size_t index = vg::Random::below(static_cast<std::uint32_t>(ancientViewList->count()));
        vg::Ref* candidate = ancientViewList->objectAtIndex(index);
        if (asDict(candidate) && !ancientWithId(ancientCells.get(), idOfEntry(candidate))) {
            ancientCells->addObject(candidate);
        }
        ancientViewList->removeObjectAtIndex(index);
    }
}

// The ids tested here are one above the arguments given to ancientLevel for the same formulas: id
// 4 here goes with ancientLevel(3) in resetGame, and ids 2 and 3 with ancientLevel(1) and (2) in
// the idle calculations.
std::string Engine::makeAncientDescription(int id, int level, double rewardParams) const {
    if (id == 4) return "+" + makeFormatString(makeAncientEffectVal(level));
    // Four ids follow the curve of calculateIdleDesc; the others grow in a straight line, so
    // rewardParams 20 at level 3 gives 60.
    const double value = (id == 2 || id == 3 || id == 29 || id == 30) ? calculateIdleDesc(level) : rewardParams * level;
    if (id == 10 || id == 27) return vg::formatText("%.2f", value);
    return (value >= 0.0 ? "+" : "") + makeFormatString(big(value));
}

// ===========================================================================
// Hero souls and ascension
// ===========================================================================

namespace {

// Ancient 0's bonus on primal-boss souls, in percent.
long long primalBossBonus(int level) {
    const long long l = level;
    // The gain per level falls from 5 to 1 in steps of twenty levels. The constants make the
    // pieces meet: level 20 gives 100, 40 gives 180, 60 gives 240 and 80 gives 280.
    if (l <= 20) return 5 * l;
    if (l <= 40) return 4 * l + 20;
    if (l <= 60) return 3 * l + 60;
    if (l <= 80) return 2 * l + 120;
    return l + 200;
}

// The souls a primal boss of the zone is worth before the relic bonus.
double zoneSoulBase(int zone, int ancientZero) {
    // Zone 105 gives x = 1 and one soul; zone 130 gives 2^1.3 = 2.46, so two souls, or four with a
    // bonus of 100 percent. The zone must not be below 80, or pow would get a negative base.
    const float x = static_cast<float>(zone - 80) / 25.0f;
    const double p = std::pow(static_cast<double>(x), 1.3);
    const float share = static_cast<float>(primalBossBonus(ancientZero)) / 100.0f;
    return std::floor(p + p * static_cast<double>(share));
}

}  // namespace

void Engine::addHerosoul(int delta) { addSaturated(heroSouls, delta); }

void Engine::addAscend(int delta) { addSaturated(ascendCount, delta); }

int Engine::getInAppHeroSouls() const { return std::min(ascendCount, 100000); }

void Engine::addWorldAscensions(int delta) { addSaturated(worldAscensions, delta); }

// Counts one world ascension per call, whatever the number of souls.
void Engine::ascendToHeroSoul(int souls) {
    addHerosoul(souls);
    addWorldAscensions(1);
}

// The soul bonus in percent, with the same weights as in calculateGlobalMultipliers but without
// its relic factor: 20 souls and level 5 give 200 + 55 = 255.
int Engine::getHistoryBonus() const {
    return saturatedInt(10LL * heroSouls + 11LL * ancientLevel(13));
}

// Grants one soul per 2000 hero levels, up to 5000. They go to ascendCount and become hero souls
// at the next ascension.
int Engine::checkHeroLevelHeroSouls() {
    const int granted = std::min(totalHeroLevels / 2000, 5000);
    // The stored value is the total granted so far, so a repeated call adds nothing. With 6100
    // levels and 1 already granted, the total is 3 and 2 are added.
    if (granted <= heroLevelSoulsGranted) return granted;
    addAscend(granted - heroLevelSoulsGranted);
    heroLevelSoulsGranted = granted;
    if (gamePlay) {
        IGamePlay::Point start = gamePlay->getPanelBtnPos(3);
        start.y += 0.05f * gamePlay->getVisibleHeight();
        gamePlay->playHeroLevelHeroSouls(start, granted * 2000);
    }
    return granted;
}

// Shows what checkZoneLevelHeroSouls has to offer without paying it. A zone with no unclaimed
// entry gives 0.
int Engine::getHeroSoulsFromPrimalBoss(int zone) const {
    bool unclaimed = false;
    for (const auto& item : primalBossList->items()) {
        const vg::Dictionary* entry = asDict(item.get());
        if (intOf(entry, "zoneLevelHeroSoul") == zone && !flagOf(entry, "zoneLevelHeroSoulState")) {
            unclaimed = true;
            break;
        }
    }
    if (!unclaimed) return 0;
    // Zone 100 has a fixed value because the formula gives 0.8^1.3 = 0.75 there, which rounds down
    // to 0 without a bonus.
    const double souls = zone == 100 ? 1.0 : zoneSoulBase(zone, ancientLevel(0));
    return saturatedInt(static_cast<double>(static_cast<float>(souls) * (1.0f + relicRate(25) * 0.01f)));
}

void Engine::checkZoneLevelHeroSouls() {
    const int zone = currentLevel;
    for (std::size_t i = 0; i < primalBossList->count(); ++i) {
        const vg::Dictionary* entry = asDict(primalBossList->objectAtIndex(i));
        if (intOf(entry, "zoneLevelHeroSoul") != zone || flagOf(entry, "zoneLevelHeroSoulState")) continue;
        if (zone == 100) {
            addAscend(1);
        } else {
            const float factor = 1.0f + relicRate(25) * 0.01f;
            addAscend(saturatedInt(zoneSoulBase(zone, ancientLevel(0)) * static_cast<double>(factor)));
        }
        // Removing the entry prevents a second payment for the same boss. The loop must end here,
        // since the later entries have moved down by one.
        primalBossList->removeObjectAtIndex(i);
        return;
    }
}

int Engine::calculateZoneLevelAscend() const {
    if (currentLevel <= 100) return 1;
    const float souls = static_cast<float>(zoneSoulBase(currentLevel, ancientLevel(0)));
    return saturatedInt(static_cast<double>(souls * (1.0f + relicRate(25) * 0.01f)));
}

// The order matters: the collected souls are paid out before ascendCount is cleared, and gold and
// DPS are added to the sacrifice totals before resetGame wipes them.
void Engine::setResetGame(int) {
    ascendToHeroSoul(ascendCount);
    heroLevelSoulsGranted = 0;
    ascendCount = 0;
    goldSacrificedInWA = add(goldSacrificedInWA, currentGold);
    dpsSacrificedinWA = add(dpsSacrificedinWA, currentDps);
    resetGame();
    timePlaySinceLastAscension = clampToLong(makeTimeValue());
    setAchievementDescriptions();
    setIdleCancel();
}

// Starts a new run. Ancients and souls are not touched, so the recalculation at the end already
// uses them.
void Engine::resetGame() {
    // These tables are emptied here and filled again by populateArrays; the hero table is kept and
    // reset in place below.
    upgradeTable->removeAllObjects();
    monsterTable->removeAllObjects();
    zoneTable->removeAllObjects();
    skillTable->removeAllObjects();

    for (long row = 0; row < static_cast<long>(heroTable->count()); ++row) {
        vg::Dictionary* hero = dictAt(heroTable.get(), row);
        if (!hero) continue;
        const int id = intOf(hero, "id");
        setNumber(hero, "level", 0.0);
        setNumber(hero, "maxLevel", 0.0);
        for (const char* key : {"currentDPS", "nextCost", "10levelCost", "25levelCost", "100levelCost", "maxLevelCost",
                                "currentClickDamage", "nextClickDamage"}) {
            setText(hero, key, "0");
        }
        setText(hero, "multipleText", "");
        setText(hero, "levelMultiplier", "1");
        setValue(hero, "upgrades", vg::makeRef<vg::Array>());
        // Just the first hero is visible at the start, plus the box hero when it is owned.
        setFlag(hero, "viewState", row == 0 || (boxHeroOwned && id == kBoxHeroId));
        setFlag(hero, "enabled", false);
        std::string baseDPS = "0";
        if (id != 1) {
            // The box hero's own id does not fit the formula, so its row number plus 1 stands in.
            // Above 26 the DPS comes from the record instead of being derived from the base cost.
            const int k = id == kBoxHeroId ? static_cast<int>(row) + 1 : id;
            baseDPS = k > 26 ? textOf(hero, "baseAttack")
                             : SpecialCalc::toStdString(SpecialCalc::floorNum(
                                   SpecialCalc::toClickerNum(calculateBaseDPS(textOf(hero, "baseCost"), k))));
        }
        setText(hero, "baseDPS", baseDPS);
    }
    // A data file that fails now leaves those tables empty; the error is logged.
    populateArrays();

    heroInfoUpdateState = false;
    idleState = false;
    idleDpsActive = false;
    idleGoldActive = false;
    RelicItemHandle* relics = RelicItemHandle::getInstance();
    relics->delAllUnEquipRelicItem();
    refreshAncientLimits();
    monstersPerBossZone = 1;
    criticalDamage = clickerNum{};
    criticalClickChance = 0.0;
    criticalClickMultiplier = 0;
    heroDpsSum = clickerNum{};
    clickDpsPercent = 0.0;
    clickDpsShare = big(1.0);
    goldFoundMultiplier = 1.0;
    globalDpsMultiplier = 1.0;
    // Set before the relic and zone steps below, which both use it.
    currentLevel = startingZone();
    if (highestZone > 149) {
        relics->setIsDrop(false);
        relics->makeRelicItemZone(currentLevel, highestZone);
    }
    totalHeroLevels = 0;
    currentGold = makeAncientEffectVal(ancientLevel(3));
    idleGold = clickerNum{};
    currentDps = clickerNum{};
    idleDps = clickerNum{};
    currentDamage = clickerNum{};
    treasureChestTarget = 0;
    treasureChestCounter = 0;
    tenXMonsterTarget = 0;
    tenXMonsterCounter = 0;
    zoneList->removeAllObjects();
    primalBossList->removeAllObjects();
    // Builds every zone up to the start, because zoneRecord finds zone n at position n - 1.
    for (int zone = 1; zone <= currentLevel; ++zone) makeZoneList(zone);
    // The targets were zeroed above and are drawn anew here. The tenfold target stays 0 while its
    // chance is zero.
    makeTreasureChest();
    make10xMonster();
    changeSkillState(0);
    recalculate();
    changeHeroState();
}
