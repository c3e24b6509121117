#include "tools/SimPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "model/Engine.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "model/base/SpecialCalc.h"
#include "model/base/TypeConverter.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"

using namespace bigNumbers;
using namespace recordAccess;

namespace {

constexpr long kMaxPurchasesPerRound = 1000;
// The player saves up for an offer that the income of this many seconds pays.
constexpr double kSavingSeconds = 30.0;
constexpr std::size_t kIncomeSeconds = 60;
// ... but only when that offer brings this many times the damage a gold of
// the best one the gold pays now; otherwise that one is bought at once.
constexpr double kSavingWorth = 4.0;

// What buying the offer takes now: its first step, or all of it.
const clickerNum& priceNow(const SimPlayer::Offer& offer) {
    return positive(offer.stepCost) ? offer.stepCost : offer.cost;
}

// The ascension upgrade; null when the table has none.
vg::Dictionary* ascensionUpgrade(Engine& engine) {
    for (int index = 0; vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(index); ++index)
        if (Engine::getAsecensionState(intOf(upgrade, "id"))) return upgrade;
    return nullptr;
}

int heroLevelOf(Engine& engine, int heroId) {
    vg::Array* heroes = engine.getGildedInfos();
    for (std::size_t row = 0; heroes && row < heroes->count(); ++row) {
        const vg::Dictionary* hero = dictAt(heroes, static_cast<long>(row));
        if (intOf(hero, "id") == heroId) return intOf(hero, "level");
    }
    return 0;
}

// An upgrade the ascension hero's row shows before the ascension one: not
// owned and asking no higher level.
bool blocksAscension(const vg::Dictionary* upgrade, const vg::Dictionary* ascension) {
    return upgrade && ascension && upgrade != ascension && intOf(upgrade, "heroId") == intOf(ascension, "heroId") &&
           !flagOf(upgrade, "owned") && intOf(upgrade, "level") <= intOf(ascension, "level");
}

bool ascensionBlocked(Engine& engine, const vg::Dictionary* ascension) {
    for (int index = 0; const vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(index); ++index)
        if (blocksAscension(upgrade, ascension)) return true;
    return false;
}

}  // namespace

void SimPlayer::noteIncome(clickerNum gold) {
    goldPerSecond_.push_back(gold);
    if (goldPerSecond_.size() > kIncomeSeconds) goldPerSecond_.pop_front();
}

void SimPlayer::watchProgress(int frontier) {
    if (frontier > frontierSeen_) {
        frontierSeen_ = frontier;
        stalledSeconds_ = 0;
    } else {
        ++stalledSeconds_;
    }
}

void SimPlayer::restart(int frontier) {
    lastRunZone_ = std::max(lastRunZone_, frontierSeen_);
    goldPerSecond_.clear();
    frontierSeen_ = frontier;
    stalledSeconds_ = 0;
}

clickerNum SimPlayer::income() const {
    clickerNum total;
    for (const clickerNum& second : goldPerSecond_) total = add(total, second);
    if (goldPerSecond_.empty()) return total;
    return SpecialCalc::divTwoNum(total, static_cast<double>(goldPerSecond_.size()));
}

bool SimPlayer::ascensionBuyable(Engine& engine) {
    // A table without the upgrade leaves nothing to buy first.
    const vg::Dictionary* upgrade = ascensionUpgrade(engine);
    return !upgrade || flagOf(upgrade, "enabled");
}

bool SimPlayer::buyRound(Engine& engine, const Buy& buy) const {
    // Saving up for the ascension once its hero has the level it asks.
    const vg::Dictionary* ascension = ascensionUpgrade(engine);
    if (ascension && ascensionWorthwhile(engine) &&
        heroLevelOf(engine, intOf(ascension, "heroId")) >= intOf(ascension, "level") &&
        !ascensionBlocked(engine, ascension)) {
        return false;
    }
    const clickerNum saved = mul(income(), kSavingSeconds);
    bool bought = false;
    // Offers the model turned down are left alone for the rest of the round.
    std::vector<std::pair<bool, int>> refused;
    for (long n = 0; n < kMaxPurchasesPerRound; ++n) {
        const clickerNum gold = engine.getCurrentGold();
        const clickerNum reach = add(gold, saved);
        const std::vector<Offer> all = offers(engine);
        // The best offer within reach, and the best one the gold pays now.
        const Offer* best = nullptr;
        double bestValue = 0.0;
        const Offer* bestNow = nullptr;
        double bestNowValue = 0.0;
        for (const Offer& offer : all) {
            const std::pair<bool, int> key(offer.isUpgrade, offer.isUpgrade ? offer.upgradeIndex : offer.heroId);
            if (std::find(refused.begin(), refused.end(), key) != refused.end()) continue;
            const double value = positive(offer.cost) ? ratio(offer.gain, offer.cost) : std::numeric_limits<double>::max();
            if (!less(gold, priceNow(offer)) && (!bestNow || value > bestNowValue)) {
                bestNow = &offer;
                bestNowValue = value;
            }
            if (less(reach, offer.cost)) continue;
            if (!best || value > bestValue) {
                best = &offer;
                bestValue = value;
            }
        }
        // Waiting pays only for much more damage a gold.
        if (best && bestNow && bestValue < kSavingWorth * bestNowValue) best = bestNow;
        // Saving up for the best offer, or nothing to buy.
        if (!best || less(gold, priceNow(*best))) break;
        if (buy(*best)) {
            bought = true;
        } else {
            refused.emplace_back(best->isUpgrade, best->isUpgrade ? best->upgradeIndex : best->heroId);
        }
    }
    return bought;
}

clickerNum SimPlayer::expectedHit(Engine& engine) const {
    const double chance = std::clamp(engine.getCriticalChance(), 0.0, 1.0);
    return add(mul(engine.getCurrentDamage(), 1.0 - chance), mul(engine.getCriticalDamage(), chance));
}

clickerNum SimPlayer::strength(Engine& engine) const {
    clickerNum total = engine.getCurrentDPS();
    if (rules_.hitsPerSecond > 0.0) total = add(total, mul(expectedHit(engine), rules_.hitsPerSecond));
    return total;
}

bool SimPlayer::bossLooksBeatable(Engine& engine, int frontier) const {
    if (frontier % 5 != 0) return true;
    const clickerNum total = strength(engine);
    if (!positive(total)) return false;
    const double seconds = ratio(engine.calculateMonsterLife(frontier), total);
    return seconds <= rules_.bossRetryShare * engine.getBossKillTime(frontier);
}

double SimPlayer::soulGainOf(Engine& engine) {
    // Each soul is 10 % DPS; the DPS ancient's levels are counted at what
    // they give.
    const double now = 100.0 + static_cast<double>(engine.getHistoryBonus());
    return 10.0 * static_cast<double>(engine.getAscends()) / now;
}

bool SimPlayer::ascensionWorthwhile(Engine& engine) const {
    // The game confirms an ascension only past zone 100.
    vg::Array* zones = engine.getZoneList();
    if (!zones || zones->count() <= kAscensionZones) return false;
    if (rules_.ascendSouls <= 0 || engine.getAscends() < rules_.ascendSouls) return false;
    // The first ascension comes as soon as the game allows it when its souls
    // are worth a run: they are the first, and open the ancients.
    if (engine.worldAscensions == 0 && soulGainOf(engine) >= rules_.soulGain) return true;
    if (stalledSeconds_ < rules_.stallSeconds) return false;
    if (frontierSeen_ <= lastRunZone_ && stalledSeconds_ < rules_.recordStallSeconds) return false;
    const double asked = rules_.soulGain * static_cast<double>(rules_.stallSeconds) /
                         static_cast<double>(std::max(stalledSeconds_, 1L));
    return soulGainOf(engine) >= asked;
}

std::vector<int> SimPlayer::skillsToCast(Engine& engine, const std::function<bool(int skill)>& ready) {
    std::vector<int> cast;
    vg::Array* skills = engine.getSkillInfos();
    for (int skill : kSkillsCast) {
        if (flagOf(dictAt(skills, skill), "owned") && ready(skill)) cast.push_back(skill);
    }
    return cast;
}

SimPlayer::Souls SimPlayer::spendHeroSouls(Engine& engine, const SoulHands& hands) const {
    Souls spent;
    auto owned = [&engine] {
        const vg::RefPtr<vg::Array> all = engine.getAncientInfos();
        for (std::size_t row = 0; all && row < all->count(); ++row) {
            if (intOf(dictAt(all.get(), row), "id") == kDpsAncientId) return true;
        }
        return false;
    };
    if (!owned()) {
        const int budget = engine.getHeroSouls() / 2;
        int paid = 0;
        for (int n = 0; n < 1000; ++n) {
            vg::Array* choice = engine.getAncientCellData(false);
            const vg::Dictionary* first = dictAt(choice, 0);
            if (!first) break;
            const int summon = intOf(first, "unlockCost");
            bool offered = false;
            for (std::size_t row = 0; choice && row < choice->count(); ++row) {
                offered = offered || intOf(dictAt(choice, row), "id") == kDpsAncientId;
            }
            if (offered) {
                if (paid + summon <= budget && engine.getHeroSouls() >= summon && hands.summon(kDpsAncientId)) {
                    ++spent.ancientsSummoned;
                }
                break;
            }
            const int reroll = intOf(first, "rerollCost");
            const int soulsBefore = engine.getHeroSouls();
            if (paid + reroll + summon > budget || !hands.reroll() || engine.getHeroSouls() >= soulsBefore) break;
            paid += soulsBefore - engine.getHeroSouls();
            ++spent.rerolls;
        }
    }
    const vg::RefPtr<vg::Array> ancients = engine.getAncientInfos();
    for (std::size_t row = 0; ancients && row < ancients->count(); ++row) {
        const vg::Dictionary* ancient = dictAt(ancients.get(), row);
        if (intOf(ancient, "id") != kDpsAncientId) continue;
        const int before = intOf(ancient, "level");
        const Engine::AncientUpLevel up = engine.getAncientUpLevel(ancient, std::max(engine.getHeroSouls(), 0));
        if (up.level > before && up.cost > 0) spent.ancientLevelsBought += hands.levelUp(kDpsAncientId, up.level - before);
    }
    return spent;
}

std::vector<SimPlayer::Offer> SimPlayer::offers(Engine& model) const {
    Engine* engine = &model;
    std::vector<Offer> list;
    const double rate = rules_.hitsPerSecond;
    const clickerNum total = strength(model);
    const clickerNum damage = engine->getCurrentDamage();
    // Damage a second that one more point of the clicking hero's damage
    // brings, critical hits included; and what a point of hero DPS brings
    // through the clicks.
    const double clickValue = rate * (1.0 + 0.2 * engine->ancientLevel(16)) * std::max(ratio(expectedHit(model), damage), 1.0);
    const double dpsValue = 1.0 + clickValue * engine->clickDpsPercent / 100.0;
    const double chance = std::clamp(engine->getCriticalChance(), 0.0, 1.0);

    vg::Array* heroes = engine->getGildedInfos();
    const std::size_t heroCount = heroes ? heroes->count() : 0;
    const vg::Dictionary* clicker = dictAt(heroes, 0);
    auto heroWithId = [&](int id) -> const vg::Dictionary* {
        for (std::size_t row = 0; row < heroCount; ++row) {
            const vg::Dictionary* hero = dictAt(heroes, row);
            if (intOf(hero, "id") == id) return hero;
        }
        return nullptr;
    };

    // The ascension's hero up to the level it asks comes first once the
    // player wants to ascend.
    const vg::Dictionary* ascension = ascensionUpgrade(model);
    const int ascensionHero = ascension && ascensionWorthwhile(model) ? intOf(ascension, "heroId") : -1;
    constexpr double kAscensionFirst = 1e12;

    // Hero levels.
    for (std::size_t row = 0; row < heroCount; ++row) {
        const vg::Dictionary* hero = dictAt(heroes, row);
        if (!hero || !flagOf(hero, "viewState")) continue;
        const int id = intOf(hero, "id");
        // The box hero and hero 28 are bought with diamonds first.
        if ((row + 1 == heroCount && !engine->boxHeroOwned) || (id == Engine::kAtlasHeroId && !engine->atlasHeroOwned)) {
            continue;
        }
        Offer offer;
        offer.heroId = id;
        offer.cost = bigOf(hero, "nextCost");
        if (id == 1) {
            offer.gain = mul(sub(bigOf(hero, "nextClickDamage"), bigOf(hero, "currentClickDamage")), clickValue);
        } else {
            offer.gain = mul(sub(bigOf(hero, "nextDPS"), bigOf(hero, "currentDPS")), dpsValue);
        }
        if (id == ascensionHero && intOf(hero, "level") < intOf(ascension, "level")) offer.gain = mul(add(offer.gain, total), kAscensionFirst);
        if (positive(offer.gain)) list.push_back(offer);
    }

    // What one upgrade adds; nothing for those that only unlock something.
    auto upgradeGain = [&](const vg::Dictionary* upgrade) -> clickerNum {
        const std::string type = textOf(upgrade, "type");
        const double percent = numberOf(upgrade, "upgradeParams") / 100.0;
        if (type == "upgradeHeroPercent") {
            const std::vector<int> params = Engine::splitParams(textOf(upgrade, "upgradeParams").c_str());
            const double heroPercent = params.size() > 1 ? params[1] / 100.0 : 0.0;
            return mul(bigOf(heroWithId(intOf(upgrade, "heroId")), "currentDPS"), heroPercent * dpsValue);
        }
        // Gold found counts as damage: both buy the next zone.
        if (type == "upgradeEveryonePercent" || type == "upgradeGoldFoundPercent") return mul(total, percent);
        if (type == "upgradeClickPercent") return mul(bigOf(clicker, "currentClickDamage"), percent * clickValue);
        if (type == "upgradeClickDpsPercent") return mul(engine->heroDpsSum, percent * clickValue);
        if (type == "upgradeCriticalChance") {
            const double more = std::min(percent, 1.0 - chance);
            return mul(sub(engine->getCriticalDamage(), damage), more * rate);
        }
        if (type == "upgradeCriticalDamage" && engine->criticalClickMultiplier > 0) {
            const clickerNum perPoint = SpecialCalc::divTwoNum(engine->getCriticalDamage(),
                                                               static_cast<double>(engine->criticalClickMultiplier));
            return mul(perPoint, numberOf(upgrade, "upgradeParams") * chance * rate);
        }
        return clickerNum{};
    };

    // A hero's levels up to the level its next upgrade asks, with that
    // upgrade: the way a player sees past the next level (bought a level at
    // a time; the levels' gain grows with the level, their price by 7 %).
    for (std::size_t row = 0; row < heroCount; ++row) {
        const vg::Dictionary* hero = dictAt(heroes, row);
        auto* upgrades = dynamic_cast<vg::Array*>(valueOf(hero, "upgrades"));
        if (!hero || !upgrades || !flagOf(hero, "viewState")) continue;
        const int id = intOf(hero, "id");
        if ((row + 1 == heroCount && !engine->boxHeroOwned) || (id == Engine::kAtlasHeroId && !engine->atlasHeroOwned)) {
            continue;
        }
        const int level = intOf(hero, "level");
        const vg::Dictionary* next = nullptr;
        for (std::size_t k = 0; k < upgrades->count(); ++k) {
            const vg::Dictionary* upgrade =
                engine->getUpgradeInfoByIndex(TypeConverter::getInstance()->getIntValue(upgrades->objectAtIndex(k)));
            if (!upgrade || flagOf(upgrade, "owned") || Engine::getAsecensionState(intOf(upgrade, "id"))) continue;
            if (intOf(upgrade, "level") > level && (!next || intOf(upgrade, "level") < intOf(next, "level"))) next = upgrade;
        }
        if (!next) continue;
        const int steps = intOf(next, "level") - level;
        if (steps < 2) continue;  // the level offer and then the upgrade's own
        Offer offer;
        offer.heroId = id;
        offer.stepCost = bigOf(hero, "nextCost");
        offer.cost = add(mul(offer.stepCost, (std::pow(1.07, steps) - 1.0) / 0.07), bigOf(next, "cost"));
        const std::string type = textOf(next, "type");
        if (id == 1) {
            const clickerNum perLevel = sub(bigOf(hero, "nextClickDamage"), bigOf(hero, "currentClickDamage"));
            offer.gain = mul(perLevel, steps * clickValue);
            if (type == "upgradeClickPercent") {
                const clickerNum then = add(bigOf(hero, "currentClickDamage"), mul(perLevel, steps));
                offer.gain = add(offer.gain, mul(then, numberOf(next, "upgradeParams") / 100.0 * clickValue));
            } else {
                offer.gain = add(offer.gain, upgradeGain(next));
            }
        } else {
            const clickerNum perLevel = sub(bigOf(hero, "nextDPS"), bigOf(hero, "currentDPS"));
            offer.gain = mul(perLevel, steps * dpsValue);
            if (type == "upgradeHeroPercent") {
                const std::vector<int> params = Engine::splitParams(textOf(next, "upgradeParams").c_str());
                const double heroPercent = params.size() > 1 ? params[1] / 100.0 : 0.0;
                const clickerNum then = add(bigOf(hero, "currentDPS"), mul(perLevel, steps));
                offer.gain = add(offer.gain, mul(then, heroPercent * dpsValue));
            } else {
                offer.gain = add(offer.gain, upgradeGain(next));
            }
        }
        if (positive(offer.gain)) list.push_back(offer);
    }

    // Upgrades the hero panel lists, once the hero's level allows them.
    vg::Array* views = engine->getHeroInfos();
    for (std::size_t v = 0; views && v < views->count(); ++v) {
        const vg::Dictionary* view = dictAt(views, v);
        const vg::Dictionary* hero = heroWithId(intOf(view, "id"));
        auto* listed = dynamic_cast<vg::Array*>(valueOf(view, "upgrades"));
        auto* all = dynamic_cast<vg::Array*>(valueOf(hero, "upgrades"));
        if (!hero || !listed || !all) continue;
        const int level = intOf(hero, "level");
        for (std::size_t k = 0; k < listed->count(); ++k) {
            const int index = TypeConverter::getInstance()->getIntValue(listed->objectAtIndex(k));
            const vg::Dictionary* upgrade = engine->getUpgradeInfoByIndex(index);
            if (!upgrade || flagOf(upgrade, "owned") || Engine::getAsecensionState(intOf(upgrade, "id"))) continue;
            if (level < intOf(upgrade, "level")) continue;
            Offer offer;
            offer.isUpgrade = true;
            offer.upgradeIndex = index;
            offer.heroId = intOf(hero, "id");
            offer.cost = bigOf(upgrade, "cost");
            offer.gain = upgradeGain(upgrade);
            // An upgrade that only opens the next one is worth what the next
            // brings, for both prices.
            std::size_t position = 0;
            while (position < all->count() &&
                   TypeConverter::getInstance()->getIntValue(all->objectAtIndex(position)) != index) {
                ++position;
            }
            for (int ahead = 1; ahead <= 3 && !positive(offer.gain); ++ahead) {
                const vg::Dictionary* next =
                    position + ahead < all->count()
                        ? engine->getUpgradeInfoByIndex(
                              TypeConverter::getInstance()->getIntValue(all->objectAtIndex(position + ahead)))
                        : nullptr;
                if (!next || numberOf(next, "upgradeRequired") <= 0.0) break;
                offer.cost = add(offer.cost, bigOf(next, "cost"));
                offer.gain = upgradeGain(next);
            }
            // What stands before the ascension in its hero's row goes first.
            if (ascensionHero >= 0 && blocksAscension(upgrade, ascension)) offer.gain = mul(add(offer.gain, total), kAscensionFirst);
            if (positive(offer.gain)) list.push_back(offer);
        }
    }
    return list;
}
