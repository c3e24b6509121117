// Engine: clicks, combo, DPS, monsters, zones, bosses, skills, cards, idle gold and relic changes.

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
#include "model/ZoneRecordMaker.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/RecordAccess.h"
#include "platform/base/Integer.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/Random.h"
#include "platform/system/UserDefault.h"
#include "platform/system/WallClock.h"

using namespace bigNumbers;
using namespace engineInternal;
using namespace recordAccess;

// ===========================================================================
// Click damage, critical hits, combo and DPS
// ===========================================================================

double Engine::calculateGlobalMultipliers() {
    // Rebuilds both multipliers from 1, so repeated calls do not compound. Achievements and
    // upgrades multiply among themselves: two bonuses of 10 percent give 1.21, not 1.2.
    globalDpsMultiplier = 1.0;
    double achievementProduct = 1.0;
    const std::vector<RewardFacts>& rewards = rewardFactsTable();
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        // Row i of the reward facts and row i of achievementTable describe the same achievement,
        // so the two must stay in the same order. The upgrades below are matched the same way.
        if (rewards[i].kind == RewardKind::AddDps && flagOf(dictAt(achievementTable.get(), static_cast<long>(i)), "owned")) {
            achievementProduct *= 1.0 + rewards[i].param / 100.0;
        }
    }
    goldFoundMultiplier = 1.0;
    double upgradeProduct = 1.0;
    const std::vector<UpgradeFacts>& upgrades = upgradeFactsTable();
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        const UpgradeKind kind = upgrades[i].kind;
        if (kind != UpgradeKind::EveryonePercent && kind != UpgradeKind::GoldFoundPercent) continue;
        if (!flagOf(dictAt(upgradeTable.get(), static_cast<long>(i)), "owned")) continue;
        if (kind == UpgradeKind::EveryonePercent) {
            upgradeProduct *= 1.0 + upgrades[i].param / 100.0;
        } else {
            goldFoundMultiplier *= 1.0 + upgrades[i].param / 100.0;
        }
    }
    const float relicFactor = 1.0f + relicRate(14) * 0.01f;
    // Each soul adds 10 percent and each level 11 percent, in one sum: 20 souls and level 5 give 1
    // + 2 + 0.55 = 3.55 without a relic.
    const double soulFactor = 1.0 + (heroSouls * 0.1 + ancientLevel(13) * 0.11) * relicFactor;
    // The coefficient can raise the DPS but not lower it; the member itself is corrected.
    if (dpsCoefficient < 1.0) dpsCoefficient = 1.0;
    globalDpsMultiplier = upgradeProduct * achievementProduct * soulFactor * dpsCoefficient;
    return globalDpsMultiplier;
}

// Derives click damage, critical values and box chances. It reads globalDpsMultiplier and
// heroDpsSum, so those must be up to date before the call.
void Engine::calculateClickingInfo() {
    // Cleared first, because the loop below sets or adds just for owned upgrades.
    randomBoxChance = 0.0f;
    flyBoxChance = 0.0f;
    randomBoxGoldRate = 1.0f;
    flyBoxGoldRate = 1.0f;
    clickDpsPercent = 0.0;
    double clickMultiplier = 1.0;
    double chanceSum = 0.0;
    // The critical multiplier starts at 10 and upgrades add to it.
    double criticalSum = 10.0;
    const std::vector<UpgradeFacts>& upgrades = upgradeFactsTable();
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        const UpgradeKind kind = upgrades[i].kind;
        // These kinds do not affect clicking, so they are skipped before the ownership lookup.
        if (kind == UpgradeKind::Other || kind == UpgradeKind::HeroPercent || kind == UpgradeKind::EveryonePercent ||
            kind == UpgradeKind::GoldFoundPercent) {
            continue;
        }
        if (!flagOf(dictAt(upgradeTable.get(), static_cast<long>(i)), "owned")) continue;
        const double p = upgrades[i].param;
        switch (kind) {
            case UpgradeKind::ClickPercent: clickMultiplier *= 1.0 + p / 100.0; break;
            case UpgradeKind::ClickDpsPercent: clickDpsPercent += p; break;
            case UpgradeKind::CriticalChance: chanceSum += p; break;
            case UpgradeKind::CriticalDamage: criticalSum += p; break;
            case UpgradeKind::GetRandomBox: randomBoxChance = static_cast<float>(p / 100.0); break;
            // Scales the chance set by GetRandomBox, so that upgrade has to come earlier in the
            // table. A 5 followed by a 200 gives 0.05 and then 0.1. The fly box pair works the
            // same way.
            case UpgradeKind::RandomBoxFoundPercent: randomBoxChance = static_cast<float>(randomBoxChance * p / 100.0); break;
            case UpgradeKind::GoldRandomBoxPercent: randomBoxGoldRate = static_cast<float>(p / 100.0); break;
            case UpgradeKind::GetFlyBox: flyBoxChance = static_cast<float>(p / 100.0); break;
            case UpgradeKind::FlyBoxFoundPercent: flyBoxChance = static_cast<float>(flyBoxChance * p / 100.0); break;
            case UpgradeKind::GoldFlyBoxPercent: flyBoxGoldRate = static_cast<float>(p / 100.0); break;
            default: break;
        }
    }

    // The clicking hero; big numbers all the way, so no product overflows.
    vg::Dictionary* clicker = dictAt(heroTable.get(), 0);
    const double baseClick = numberOf(clicker, "baseClickDamage");
    const int level = intOf(clicker, "level");
    // Damage for one hero level; the current and next values differ just in the level they
    // multiply it by.
    const clickerNum perLevel = mul(mul(big(baseClick), clickMultiplier), globalDpsMultiplier);
    clickerNum clickDamage = mul(perLevel, static_cast<double>(level));
    if (clicker) {
        setBig(clicker, "currentClickDamage", clickDamage);
        setBig(clicker, "nextClickDamage", SpecialCalc::floorNum(mul(perLevel, static_cast<double>(level) + 1.0)));
        // Read back so that the damage below starts from the value as the record holds it.
        clickDamage = bigOf(clicker, "currentClickDamage");
    }

    clickDpsShare = mul(heroDpsSum, clickDpsPercent / 100.0);
    // The flat bonus starts at 1, so a click still does 1 damage when the level and the DPS share
    // are both zero.
    double flatBonus = 1.0;
    const std::vector<RewardFacts>& rewards = rewardFactsTable();
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        if (rewards[i].kind == RewardKind::AddClickDamage &&
            flagOf(dictAt(achievementTable.get(), static_cast<long>(i)), "owned")) {
            flatBonus += rewards[i].param;
        }
    }
    clickerNum damage = add(SpecialCalc::ceilNum(clickDamage), SpecialCalc::floorNum(clickDpsShare));
    // Each level adds 20 percent to the click and its DPS share, but not to the flat bonus added
    // afterwards.
    damage = mul(damage, 1.0 + 0.2 * ancientLevel(16));
    damage = SpecialCalc::floorNum(add(damage, big(flatBonus)));
    // The relic factor comes after the rounding, so currentDamage can have a fraction.
    currentDamage = mul(damage, 1.0 + relicRate(2) * 0.01);

    criticalClickChance = chanceSum / 100.0;
    criticalClickMultiplier = static_cast<int>(criticalSum);
    // The product with 15 is taken before the division by 100.0, so no level is lost to integer
    // division.
    const double criticalFactor =
        1.0 + ancientLevel(12) * 15 / 100.0 + static_cast<double>(relicRate(15) * 0.01f);
    // With damage 100, multiplier 10 and level 2, the factor is 1.3 and a critical hit does 1300.
    criticalDamage = mul(mul(currentDamage, static_cast<double>(criticalClickMultiplier)), criticalFactor);

    // Goes back to the plain hero sum, dropping what checkTotalDps added. The idle DPS is a share
    // of this value, so it must be computed after it.
    currentDps = heroDpsSum;
    if (getIdleState() != 0) idleDps = calculateIdleDPS();
}

// The idle part is stored separately and is zero after setIdleCancel, so the sum holds in both
// states.
clickerNum Engine::getCurrentDPS() const { return add(currentDps, idleDps); }

void Engine::checkTotalDps(clickerNum delta) { currentDps = add(currentDps, delta); }

double Engine::getBonusRateDpsAndDamage() const { return ancientLevel(26) * 0.0001; }

// Saves the combo for a return to the game. Without the combo bonus, a scene or a running combo,
// nothing is written and the earlier record stays.
void Engine::recordComboCount() {
    if (getBonusRateDpsAndDamage() <= 0.0 || !gamePlay) return;
    const int combo = gamePlay->getComboCount();
    if (combo <= 0) return;
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    if (!ConfigData::getInstance()->userId.empty()) {
        settings.setStringForKey(comboLocalTimeKey(), std::to_string(vg::WallClock::nowSeconds()));
    }
    // The count goes in before the flush so that a kill in the background
    // keeps both.
    settings.setIntegerForKey("recordComboClickCount", combo);
    settings.flush();
}

void Engine::setComboClickCount(int secondsAway) {
    if (!gamePlay) return;
    // The combo survives an absence of up to 30 seconds; after a longer one, or without the bonus,
    // it starts over.
    if (secondsAway > 30 || getBonusRateDpsAndDamage() == 0.0) {
        gamePlay->ResetComboClick();
    } else {
        gamePlay->setComboCount(vg::UserDefault::getInstance().getIntegerForKey("recordComboClickCount", 0));
    }
}

// Takes the clicks of one interval, updates totals and records, and watches for a stretch without
// clicks.
void Engine::setClickCount(int clicks, int criticalClicks) {
    totalClick += clicks;
    totalCriticalClicks += criticalClicks;
    if (checkAchievement(clicks) != 0) {
        // A new achievement can raise the damage, so the values are recomputed before listeners
        // are told.
        calculateClickingInfo();
        vg::NotificationCenter::getInstance().postNotification("achivChange");
    }
    mostClickPerSec = std::max(mostClickPerSec, clicks);
    mostTotalCriticalClicksPerSec = std::max(mostTotalCriticalClicksPerSec, criticalClicks);
    // The history holds up to 60 entries. Once it is full and sums to zero, the player counts as
    // idle. The new count is not yet part of that sum.
    if (clickHistory.size() == 60) {
        long long sum = 0;
        for (int hits : clickHistory) sum += hits;
        if (sum == 0) checkIdleState();
        clickHistory.pop_front();
    }
    clickHistory.push_back(clicks);
}

// ===========================================================================
// Monsters, zones and bosses
// ===========================================================================

vg::RefPtr<vg::Dictionary> Engine::makeCurrentZone(const vg::Dictionary* zoneTemplate) const {
    return ZoneRecordMaker::zoneFrom(zoneTemplate);
}

// Appends to the list, so zones must be made in order without gaps: zoneRecord relies on zone n
// being at position n - 1.
void Engine::makeZoneList(int zone) { zoneList->addObject(ZoneRecordMaker(zoneTable.get()).make(zone).get()); }

vg::Dictionary* Engine::zoneRecord(int level) const {
    if (vg::Dictionary* zone = dictAt(zoneList.get(), static_cast<long>(level) - 1)) return zone;
    // A zone not reached yet is served as the newest one.
    return dictAt(zoneList.get(), static_cast<long>(zoneList->count()) - 1);
}

vg::Dictionary* Engine::monsterWithId(int id) const {
    for (const auto& item : monsterTable->items()) {
        auto* monster = asDict(item.get());
        if (monster && intOf(monster, "id") == id) return monster;
    }
    return nullptr;
}

// Picks the boss for every fifth level: 15 uses the zone's sub-boss, 20 its boss, and 140 has a
// fixed id. Other levels give 0.
int Engine::getMonsterId(int level) const {
    const vg::Dictionary* zone = zoneRecord(level);
    if (level == 5) return intOf(zone, "subBossId");
    if (level % 5 != 0) return 0;
    if (level % 10 == 5) return intOf(zone, "subBossId");
    if (level == 140) return 69;
    return intOf(zone, "bossId");
}

// Chooses the next monster and writes its life and gold into the shared record in monsterTable. It
// is not a copy, so a later call that picks the same monster overwrites those values.
vg::Dictionary* Engine::getCurrentMonster() {
    const int level = currentLevel;
    vg::Dictionary* monster = nullptr;
    if (level % 5 == 0) {
        monster = monsterWithId(getMonsterId(level));
    } else {
        // The order sets the priority: the intro monster, then a due chest, then the red bag, then
        // a random one.
        if (gamePlay && gamePlay->getCurrentZone() == 1 && gamePlay->isIntroMonsterPending()) {
            monster = monsterWithId(1);
        } else if (chestDue()) {
            monster = monsterWithId(30);
        } else if (gamePlay && gamePlay->isRedBagDue()) {
            // The flags are cleared as the monster is taken, so one red bag gives one monster.
            gamePlay->setRedBagDue(false);
            gamePlay->setRedBagReady(false);
            // It keeps the zone's normal life and gold, set below.
            monster = monsterWithId(73);
        } else {
            const std::vector<int> ids = splitParams(textOf(zoneRecord(level), "monsterIds").c_str());
            if (!ids.empty()) {
                // An id listed twice for the zone is twice as likely to be drawn.
                monster = monsterWithId(ids[vg::Random::below(static_cast<std::uint32_t>(ids.size()))]);
            }
        }
        // An id missing from the table falls back to the first record.
        if (!monster) monster = dictAt(monsterTable.get(), 0);
        if (monster && chestDue()) setFlag(monster, "treasureChest", true);
    }
    if (!monster) monster = dictAt(monsterTable.get(), 0);
    if (!monster) return nullptr;
    setBig(monster, "life", calculateMonsterLife(level));
    setBig(monster, "gold", calculateMonsterGold(level, false));
    // Written on each call, so a record used for a tenfold kill earlier does not keep the mark.
    setFlag(monster, "10xmonsterGold", tenXDue() && level % 5 != 0);
    return monster;
}

// Level 1 gives 10 * (1 + 0) = 10 and level 2 gives 10 * (1.6 + 1) = 26. From level 141 on, each
// level multiplies by 1.15 instead.
clickerNum Engine::calculateMonsterLife(int level) const {
    const int capped = std::min(level, 140);
    const double base = 10.0 * (std::pow(1.6, capped - 1) + capped - 1);
    clickerNum life = mul(big(base), SpecialCalc::powTwoNum(1.15, std::max(level, 140) - 140));
    // A boss has ten times the life, less 2 percent per level and the relic rate. Without bonuses
    // level 5 has 1055.36 instead of 105.536.
    if (level % 5 == 0) {
        float factor = 1.0f - 0.02f * static_cast<float>(ancientLevel(15)) - 0.01f * relicRate(13);
        // Large reductions would otherwise leave a boss with no life or negative life.
        if (factor <= 0.0f) factor = 0.1f;
        life = mul(life, 10.0 * static_cast<double>(factor));
    }
    return life;
}

// Gold is a fifteenth of the life, scaled by bonuses. With plain set, chests, tenfold monsters and
// the boss share of ancientLevel(9) are left out, for estimates that add such effects themselves.
clickerNum Engine::calculateMonsterGold(int level, bool plain) const {
    clickerNum growth = SpecialCalc::powTwoNum(1.025, std::max(level - 75, 0));
    // The growth past level 75 is held at 3, a limit reached at level 120, since 1.025^45 is 3.04.
    if (SpecialCalc::compareTwoNum(growth, 3.0) > 0) growth = big(3.0);
    const double ancientFive = 1.0 + 0.05 * ancientLevel(5);
    const double relicGold = static_cast<double>(1.0f + 0.01f * relicRate(22));
    const clickerNum perKill = SpecialCalc::divTwoNum(calculateMonsterLife(level), 15.0);
    if (level % 5 == 0) {
        const int ancientNine = plain ? 0 : ancientLevel(9);
        const clickerNum factor = mul(mul(growth, ancientFive * goldFoundMultiplier), 1.0 + 0.0025 * ancientNine);
        // The tenfold boss life is already in perKill, so boss gold needs no factor of its own for
        // it.
        return SpecialCalc::ceilNum(mul(mul(perKill, factor), relicGold));
    }
    clickerNum gold = SpecialCalc::ceilNum(mul(mul(perKill, mul(growth, ancientFive * goldFoundMultiplier)), relicGold));
    if (!plain) {
        if (chestDue()) {
            // A chest pays ten times the gold, more with levels: ancientLevel(6) at 2 makes it 20
            // times. A chest that is also a tenfold monster gets both factors.
            const double chest = (1.0 + 0.5 * ancientLevel(6)) + 0.01 * static_cast<double>(relicRate(21));
            gold = mul(gold, chest * 10.0);
        }
        if (tenXDue()) gold = mul(gold, 10.0);
    }
    return gold;
}

// Bosses have their own counter and do not move the chest or tenfold counters.
void Engine::setMonsterKillState(int level) {
    if (level % 5 == 0) {
        ++totalBossKill;
        // Primal souls are paid for currentLevel, which is also what checkZoneLevelHeroSouls
        // reads, not for the level passed in.
        if (currentLevel > 99 && currentLevel % 5 == 0) checkZoneLevelHeroSouls();
        return;
    }
    ++totalMonsterKill;
    ++treasureChestCounter;
    checkNextTreasureChest();
    checkNext10xMonster();
}

void Engine::makeTreasureChest() {
    // One percent without bonuses; ancientLevel(11) at 5 doubles it to two percent.
    const double chance = (1.0 + 0.2 * ancientLevel(11) + 0.01 * static_cast<double>(relicRate(16))) * 0.01;
    // Adding 1 moves the draw from a zero-based range to a kill number that starts at 1.
    treasureChestTarget = static_cast<int>(vg::Random::below(killsPerChance(chance))) + 1;
}

void Engine::checkNextTreasureChest() {
    // The guaranteed reset leaves the relic bonus out.
    const double chance = (1.0 + 0.2 * ancientLevel(11)) * 0.01;
    if (static_cast<long long>(treasureChestCounter) >= static_cast<long long>(killsPerChance(chance))) {
        treasureChestCounter = 0;
        ++treasureChests;
        makeTreasureChest();
    }
}

// The two methods below use this just to test whether there is any chance at all, not as the
// chance itself.
float Engine::tenXChanceSum() const { return static_cast<float>(ancientLevel(9)) + 0.01f * relicRate(18); }

void Engine::make10xMonster() {
    // Without a chance there is no target to draw, and killsPerChance is not asked to work with
    // zero.
    if (!(tenXChanceSum() > 0.0f)) return;
    const double chance = 0.0025 * ancientLevel(9) + 0.01 * static_cast<double>(relicRate(18));
    tenXMonsterTarget = static_cast<int>(vg::Random::below(killsPerChance(chance))) + 1;
}

void Engine::checkNext10xMonster() {
    if (!(tenXChanceSum() > 0.0f)) return;
    ++tenXMonsterCounter;
    // The same formula as in make10xMonster, so the counter runs over the same span the target was
    // drawn from. ancientLevel(9) at 4 gives one percent.
    const double chance = 0.0025 * ancientLevel(9) + 0.01 * static_cast<double>(relicRate(18));
    if (static_cast<long long>(tenXMonsterCounter) >= static_cast<long long>(killsPerChance(chance))) {
        tenXMonsterCounter = 0;
        make10xMonster();
    }
}

// Decides ahead of time which boss zones will hold primal souls. Nothing happens below zone 100.
void Engine::makePrimalBossLevel(int zone) {
    if (zone < 100) return;
    auto addEntry = [this](int at) {
        auto entry = vg::makeRef<vg::Dictionary>();
        setValue(entry.get(), "zoneLevelHeroSoul", vg::makeRef<vg::Integer>(at));
        setFlag(entry.get(), "zoneLevelHeroSoulState", false);
        primalBossList->addObject(entry.get());
    };
    // The entry for zone 100 is certain; later ones depend on the roll below.
    if (zone == 100) addEntry(100);
    if (zone % 5 != 0) return;
    const double chance = ancientLevel(10) / 100.0 + 0.25 + 0.01 * static_cast<double>(relicRate(17));
    // The roll is for the boss five zones ahead, so opening zone 100 adds its own entry and rolls
    // for 105. The chance starts at a quarter and grows by one percent per level.
    if (static_cast<double>(vg::Random::below(10000)) <= chance * 10000.0) addEntry(zone + 5);
}

// Opens the next zone when the newest one is cleared. An older zone adds nothing, so replaying it
// cannot roll for another primal boss.
void Engine::addZoneList(int zone) {
    const int count = static_cast<int>(zoneList->count());
    if (zone == count) {
        makeTreasureGilded(count);
        makeZoneList(count + 1);
        // After an ascension the list is shorter than the record, so highestZone stays until the
        // player passes it again.
        if (count >= highestZone) {
            ++highestZone;
            if (gamePlay) gamePlay->checkDiamondReminderLayer(highestZone, currentLevel + 1);
        }
        makePrimalBossLevel(count + 1);
        RelicItemHandle* relics = RelicItemHandle::getInstance();
        // Tested from left to right: a relic is requested just when this zone is the drop level.
        if (count == relics->getDropLevel() && relics->getDropRelicItem() && ConfigData::getInstance()->isEquipFunction()) {
            relics->setIsDrop(true);
            if (gamePlay) gamePlay->ShowDropRelicItem(true, true);
        }
    }
    // Runs for replayed zones too, with no new clicks to count.
    checkAchievement(0);
}

// The level is stored first, so the steps below see the new zone.
void Engine::setCurrentLevel(int level) {
    currentLevel = level;
    ShowBoxHero(true);
    if (chestDue()) {
        // The chest that was due was not taken.
        treasureChestCounter = 0;
        ++treasureChests;
        makeTreasureChest();
    }
}

// ===========================================================================
// Skills and monster cards
// ===========================================================================

void Engine::checkSkills(const std::string& filename) {
    // Unlocks the skill whose name matches its row; an unknown name changes nothing.
    for (int row = 0; row < kSkillCount; ++row) {
        if (filename == kSkillUnlockNames[row]) {
            setFlag(dictAt(skillTable.get(), row), "owned", true);
            return;
        }
    }
}

// Runs the skill timers down and rewrites the values that depend on ancients and relics. Passing 0
// refreshes those values without moving time, which is how level and relic changes use it.
void Engine::changeSkillState(long elapsed) {
    const int cooldownAncient = ancientLevel(17);
    for (long row = 0; row < static_cast<long>(skillTable->count()); ++row) {
        vg::Dictionary* skill = dictAt(skillTable.get(), row);
        if (!skill) continue;
        const long left = intOf(skill, "time");
        // The remaining time stops at 0: 30 left after 12 gives 18, and after 40 gives 0.
        setNumber(skill, "time", static_cast<double>(elapsed < left ? left - elapsed : 0));
        // A negative ancient in the table marks a skill whose use time gets no bonus.
        if (row < kSkillCount && kSkillUseTime[row].ancient >= 0) {
            const int relicSeconds = static_cast<int>(std::ceil(relicRate(kSkillUseTime[row].relic)));
            // Level 3 with a relic rate of 1.5 gives 6 + 2 = 8.
            setNumber(skill, "useTime", 2 * ancientLevel(kSkillUseTime[row].ancient) + relicSeconds);
        }
        if (row == 4) {
            setNumber(skill, "gainGoldRate", 0.3 * ancientLevel(7) + 0.01 * static_cast<double>(relicRate(20)));
        }
        setNumber(skill, "cooldownRate", -0.05 * cooldownAncient);
    }
}

void Engine::setHeroSkill(int row, int time) { setNumber(dictAt(skillTable.get(), row), "time", time); }

// The number is stored as text and held at kMaxCardNumber; cards beyond that are lost.
void Engine::addMonsterCardNum(int cardId, int n) {
    for (const auto& item : monsterCardTable->items()) {
        auto* card = asDict(item.get());
        if (!card || intOf(card, "id") != cardId) continue;
        const long held = static_cast<long>(intOf(card, "cardNumber")) + n;
        setText(card, "cardNumber", std::to_string(std::min<long>(held, kMaxCardNumber)));
    }
}

// The array is new but the cards in it are shared. getRandomId can therefore remove entries from
// it without emptying the card table.
vg::RefPtr<vg::Array> Engine::getMonsterCard(bool) const {
    auto cards = vg::makeRef<vg::Array>();
    for (const auto& item : monsterCardTable->items()) cards->addObject(item.get());
    return cards;
}

// Draws a card that is not yet full and returns its id, or 0 when none is left. It removes full
// cards from the array it is given, so the caller must pass one it can spare.
int Engine::getRandomId(vg::Array* cards) const {
    // Each round returns a card or removes a full one, so it ends.
    while (cards && !cards->empty()) {
        const std::size_t index = vg::Random::below(static_cast<std::uint32_t>(cards->count()));
        auto* card = dynamic_cast<vg::Dictionary*>(cards->objectAtIndex(index));
        if (card && intOf(card, "cardNumber") < kMaxCardNumber) return intOf(card, "id");
        cards->removeObjectAtIndex(index);
    }
    return 0;
}

void Engine::RewardMonsterCard(int count) {
    if (gamePlay && gamePlay->checkAllCardIsFull()) return;
    for (int added = 0; added < count;) {
        // Made anew for each card, because the draw shrinks the array and the last card given may
        // now be full.
        vg::RefPtr<vg::Array> pool = getMonsterCard(vg::Random::below(100) >= 80);
        const int id = getRandomId(pool.get());
        // No card below 15: the book is full, whatever the scene's count says.
        if (id == 0) return;
        addMonsterCardNum(id, 1);
        ++added;
    }
}

// ===========================================================================
// Idle income and offline gold
// ===========================================================================

double Engine::calculateIdleDesc(int level) {
    // A percentage that keeps rising while its gain shrinks: 25 per level up to level 9, then 24,
    // 23 and so on, and 15 from level 100.
    int value;
    if (level <= 9) {
        value = 25 * level;
    } else if (level >= 100) {
        value = 15 * level + 540;
    } else {
        // The increment per level falls by one every ten levels.
        static const int kOffsets[] = {9, 28, 57, 96, 145, 204, 273, 352, 441};
        const int band = level / 10;  // 1 .. 9
        // The offsets make the bands meet: level 9 gives 225 and level 10 gives 240 + 9 = 249. At
        // the upper end level 99 gives 2025 and level 100 gives 2040.
        value = (25 - band) * level + kOffsets[band - 1];
    }
    return static_cast<double>(value);
}

// Being idle counts just when one of the two idle effects is active.
int Engine::getIdleState() const { return idleState && (idleDpsActive || idleGoldActive) ? 1 : 0; }

// This is the extra DPS, which getCurrentDPS adds to the base. At level 4 the curve gives 100
// percent, so the total doubles before relics.
clickerNum Engine::calculateIdleDPS() const {
    return mul(mul(currentDps, calculateIdleDesc(ancientLevel(2)) / 100.0), 1.0 + relicRate(1) * 0.01);
}

void Engine::calculateIdleGold() {
    const clickerNum monsterGold = calculateMonsterGold(currentLevel, false);
    const double relicFactor = static_cast<double>(1.0f + relicRate(24) * 0.01f);
    idleGold = mul(mul(monsterGold, calculateIdleDesc(ancientLevel(1)) / 100.0), relicFactor);
}

// Switches on the effects whose ancient has a level. The idle flag is set even with neither, but
// getIdleState still reports 0 then.
void Engine::checkIdleState() {
    idleState = true;
    if (ancientLevel(2) > 0) {
        idleDpsActive = true;
        idleDps = calculateIdleDPS();
    }
    if (ancientLevel(1) > 0) {
        idleGoldActive = true;
        calculateIdleGold();
    }
}

void Engine::setIdleCancel() {
    idleState = false;
    idleDpsActive = false;
    idleGoldActive = false;
    // Clearing the history means a full window without clicks is needed before the player is idle
    // again.
    clickHistory.clear();
    idleDps = clickerNum{};
    idleGold = clickerNum{};
}

// Gold of the kills that fit in the seconds at this DPS, at the newest zone.
clickerNum Engine::goldEstimate(double seconds, clickerNum dps) const {
    // Without DPS nothing is killed, and the division below would have a zero divisor.
    if (SpecialCalc::compareTwoNum(dps, 0.0) <= 0) return clickerNum{};
    const int zone = std::max(1, static_cast<int>(zoneList->count()));
    const clickerNum gold = calculateMonsterGold(zone, true);
    const clickerNum life = calculateMonsterLife(zone);
    // Each kill takes half a second on top of the damage time, which limits the rate to two per
    // second. With life 100 and DPS 200 a kill takes one second, so 60 seconds give 60 kills.
    const clickerNum killTime = add(big(0.5), SpecialCalc::divTwoNum(life, dps));
    const clickerNum kills = SpecialCalc::divTwoNum(big(seconds), killTime);
    return mul(gold, kills);
}

namespace {
// The average gain from chests: at level 0, a one percent chance of ten times the gold gives 1 +
// 0.01 * 9 = 1.09. Levels 5 and 2 give 1 + 0.02 * 19 = 1.38.
double chestFactor(int ancientEleven, int ancientSix) {
    return 1.0 + (1.0 + 0.2 * ancientEleven) * 0.01 * ((1.0 + 0.5 * ancientSix) * 10.0 - 1.0);
}
}  // namespace

clickerNum Engine::getInAppGold(double seconds) const {
    // The idle bonus is always included here, whether or not the player is idle now.
    const clickerNum dps = mul(currentDps, 1.0 + calculateIdleDesc(ancientLevel(2)) * 0.01);
    const clickerNum gold = goldEstimate(seconds, dps);
    if (isZero(gold)) return clickerNum{};
    const double idle = 1.0 + calculateIdleDesc(ancientLevel(1)) * 0.01;
    // The average gain from tenfold monsters: 0.25 percent per level, each adding nine times the
    // gold, is 0.0225 per level.
    const double ancientNine = 1.0 + ancientLevel(9) * 0.25 * 0.09;
    return mul(gold, chestFactor(ancientLevel(11), ancientLevel(6)) * idle * ancientNine);
}

void Engine::getLoginStatus(long secondsAway) {
    // Time away is never negative, whatever the clocks said.
    checkOfflineTime(std::max(0L, secondsAway));
    calculateOfflineGold();
}

// Works out the gold earned while away and hands it to the scene; currentGold is not changed here.
// Returns 0 after that, or the notice result when the absence was too short to pay.
int Engine::calculateOfflineGold() {
    const int noticeShown = gamePlay ? gamePlay->PopUpServerNotice() : 0;
    if (offlineTime <= 60) return noticeShown;
    // Eight hours are paid without the ancient and half an hour more per level, up to 48 hours at
    // level 80.
    const long cap = std::min(28800L + 1800L * ancientLevel(30), 172800L);
    const long paidSeconds = std::min(offlineTime, cap);
    // This rate is added to 1 directly, without the 0.01 used for the other relic rates here.
    const double relicFactor = static_cast<double>(relicRate(23) + 1.0f);
    const clickerNum dps =
        mul(mul(currentDps, 1.0 + calculateIdleDesc(ancientLevel(29)) * 0.01), relicFactor);
    clickerNum gold = goldEstimate(static_cast<double>(paidSeconds), dps);
    const double offline = 1.0 + calculateIdleDesc(ancientLevel(28)) * 0.01;
    gold = mul(gold, chestFactor(ancientLevel(11), ancientLevel(6)) * offline);
    // The scene gets the real time away, while the gold covers just the paid part of it.
    if (gamePlay) gamePlay->GetOfflineGold(gold, clampToInt(offlineTime));
    return 0;
}

// ===========================================================================
// Relic items
// ===========================================================================

void Engine::changeEquipRelicItem(vg::Ref*) {
    // Relic rates feed the boss time, the skills and the multipliers, so each is derived again
    // before the hero state is refreshed.
    bossKillTime = bossTimeLimit();
    changeSkillState(0);
    recalculate();
    changeHeroState();
}
