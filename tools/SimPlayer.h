#pragma once

#include <deque>
#include <vector>
#include <functional>

#include "model/base/clickerNum.h"

class Engine;

// What the simulated player goes by.
struct SimPlayerRules {
    // Swipe hits a second; what a point of click damage is worth.
    double hitsPerSecond = 5.0;
    // After a lost boss fight the player farms the zone before it until the
    // boss should fall within this share of its time limit.
    double bossRetryShare = 0.8;
    // Ascend once this many souls are pending and no new zone has opened
    // for stallSeconds; 0 never ascends.
    int ascendSouls = 10;
    long stallSeconds = 600;
};

// The simple player of both simulators, whatever plays its choices (the
// model directly or taps on the battle scene): each second it buys the best
// damage per gold it can afford, saving up for an offer that half a minute
// of income pays; after a lost boss fight it farms until the boss looks
// beatable; once progress stalls with enough souls pending it ascends and
// spends the hero souls on ancients.
class SimPlayer {
public:
    // A purchase the player weighs: a hero level or an upgrade.
    struct Offer {
        bool isUpgrade = false;
        int heroId = 0;
        int upgradeIndex = -1;
        clickerNum cost;
        clickerNum gain;  // damage a second it adds
    };
    // Makes a purchase; true when the model took it.
    using Buy = std::function<bool(const Offer&)>;

    struct Souls {
        int ancientsSummoned = 0;
        int ancientLevelsBought = 0;
    };

    explicit SimPlayer(SimPlayerRules rules) : rules_(rules) {}

    const SimPlayerRules& rules() const { return rules_; }

    // The gold the last second brought (the income it saves up by).
    void noteIncome(clickerNum gold);
    // A second passed with this frontier zone.
    void watchProgress(int frontier);
    // A new run (a new game or an ascension) starts at this frontier.
    void restart(int frontier);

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
    // Time to ascend (the caller waits for a quiet moment).
    // Zones the zone list must pass before the game lets the player ascend.
    static constexpr std::size_t kAscensionZones = 100;
    bool ascensionWorthwhile(Engine& engine) const;
    // After an ascension: summons every ancient offered that the souls pay
    // for, then buys the cheapest next levels.
    Souls spendHeroSouls(Engine& engine) const;

private:
    clickerNum expectedHit(Engine& engine) const;
    clickerNum income() const;

    SimPlayerRules rules_;
    std::deque<clickerNum> goldPerSecond_;  // the last minute
    int frontierSeen_ = 0;
    long stalledSeconds_ = 0;  // since the frontier last moved
};
