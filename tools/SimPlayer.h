#pragma once

#include <array>
#include <deque>
#include <vector>
#include <functional>

#include "model/base/clickerNum.h"

class Engine;

// What the simulated player goes by.
struct SimPlayerRules {
    // Swipe hits a second; what a point of click damage is worth.
    double hitsPerSecond = 5.0;
    // A boss is met once it should fall within this share of its time limit
    // (the zone before it farmed meanwhile); with waitForBosses off the
    // player walks into every boss and waits so only after a lost fight.
    double bossRetryShare = 0.8;
    bool waitForBosses = true;
    // Ascend once no new zone has opened for stallSeconds, at least
    // ascendSouls souls are pending (0 never ascends) and they are worth a
    // run: they would raise the hero souls' DPS bonus by soulGain of what it
    // is now. The longer the stall, the less is asked (half after twice the
    // time, a quarter after four times).
    int ascendSouls = 1;
    long stallSeconds = 600;
    double soulGain = 0.25;
    // A run ends only past the zone the run before reached, unless it has
    // stalled this long.
    long recordStallSeconds = 10800;
};

// The simple player of both simulators, whatever plays its choices (the
// model directly or taps on the battle scene): each second it buys the best
// damage per gold it can afford (a hero's levels seen up to its next
// upgrade), saving up only for an offer that half a minute of income pays
// and that brings several times as much a gold; it meets a boss only once the boss looks beatable (auto-
// next off meanwhile, the zone before farmed); it casts each skill as soon as
// it is ready; with souls pending that are
// worth a run it ascends (the first time at once, later once progress
// stalls) and spends the hero souls on the ancient that beats keeping them.
class SimPlayer {
public:
    // A purchase the player weighs: a hero level or an upgrade.
    struct Offer {
        bool isUpgrade = false;
        int heroId = 0;
        int upgradeIndex = -1;
        clickerNum cost;
        clickerNum gain;  // damage a second it adds
        // What the purchase made now costs when the offer is a way of
        // several steps (a hero's levels up to the level its next upgrade
        // asks, and that upgrade); zero when it is the whole cost.
        clickerNum stepCost;
    };
    // Makes a purchase; true when the model took it.
    using Buy = std::function<bool(const Offer&)>;

    struct Souls {
        int ancientsSummoned = 0;
        int ancientLevelsBought = 0;
        int rerolls = 0;
    };

    explicit SimPlayer(SimPlayerRules rules) : rules_(rules) {}

    const SimPlayerRules& rules() const { return rules_; }

    // The gold the last second brought (the income it saves up by).
    void noteIncome(clickerNum gold);
    // A second passed with this frontier zone.
    void watchProgress(int frontier);
    // A new run (a new game or an ascension) starts at this frontier.
    void restart(int frontier);
    // The newest zone the run before reached (0 before the first ascension).
    int lastRunZone() const { return lastRunZone_; }

    // Buys offers one by one, best first, while the gold pays for them; an
    // offer `buy` fails on is left alone for the rest of the round. True
    // when anything was bought.
    bool buyRound(Engine& engine, const Buy& buy) const;
    // What is on offer now, with what each adds.
    std::vector<Offer> offers(Engine& engine) const;
    // The player's damage a second: heroes and swipes.
    clickerNum strength(Engine& engine) const;
    // The boss of that frontier zone (any zone that is not one is beatable)
    // should fall in time.
    bool bossLooksBeatable(Engine& engine, int frontier) const;
    // Whether the player lets auto-next take them on: not while the boss of
    // the frontier zone or of the zone after it looks too strong, so a boss
    // is met only once it looks beatable (the zone before it farmed first).
    bool wantsAutoNext(Engine& engine, int frontier) const {
        return bossLooksBeatable(engine, frontier) && (!rules_.waitForBosses || bossLooksBeatable(engine, frontier + 1));
    }
    // Whether the player, playing `zone` with auto-next on, turns it off (a
    // boss fight already begun goes on).
    bool turnsAutoNextOff(Engine& engine, int frontier, int zone) const {
        const bool inBossFight = frontier % 5 == 0 && zone == frontier;
        return rules_.waitForBosses && !inBossFight && !wantsAutoNext(engine, frontier);
    }
    // Zones the zone list must pass before the game lets the player ascend.
    static constexpr std::size_t kAscensionZones = 100;
    // The ancient whose level (one soul, 11 % DPS) beats keeping the soul
    // (10 % DPS).
    static constexpr int kDpsAncientId = 14;
    // What the pending souls would add to the DPS, as a share of the hero
    // souls' and the DPS ancient's factor now.
    static double soulGainOf(Engine& engine);
    // The ascension upgrade's button would buy it (its hero's level and its
    // gold are there), or the data has none: the ascension goes only then,
    // in both simulators.
    static bool ascensionBuyable(Engine& engine);
    // Time to ascend (the caller waits for a quiet moment and for the
    // upgrade, buying its hero's levels first and then saving for it): the
    // first time as soon as the game allows it, later once progress stalls.
    bool ascensionWorthwhile(Engine& engine) const;
    // What spends the souls: the model's calls, or taps on the ancients page
    // and the summon popup. summon and reroll: true when done; levelUp: the
    // levels bought, up to the number asked.
    struct SoulHands {
        std::function<bool(int ancientId)> summon;
        std::function<bool()> reroll;
        std::function<int(int ancientId, int levels)> levelUp;
    };
    // The skills of the bar the player casts, in the order it casts those
    // that are ready at once: the Dark Ritual (its DPS stays), the DPS and
    // click boosts, then the gold ones. Energize and Reload are left alone.
    static constexpr std::array<int, 7> kSkillsCast{5, 1, 0, 6, 2, 3, 4};
    // An attentive player casts every owned skill of that list as soon as its
    // cool-down has run out (`ready` says which have, as the bar shows it).
    static std::vector<int> skillsToCast(Engine& engine, const std::function<bool(int skill)>& ready);
    // After an ascension: every other soul is worth more kept (10 % DPS
    // each), so the souls go to the DPS ancient only: rerolled for while the
    // rerolls and the summon cost at most half the souls, summoned, then
    // levelled with every soul. The choices read the model; the hands act.
    Souls spendHeroSouls(Engine& engine, const SoulHands& hands) const;

private:
    clickerNum expectedHit(Engine& engine) const;
    clickerNum income() const;

    SimPlayerRules rules_;
    std::deque<clickerNum> goldPerSecond_;  // the last minute
    int frontierSeen_ = 0;
    long stalledSeconds_ = 0;  // since the frontier last moved
    int lastRunZone_ = 0;      // the newest zone the run before reached
};
