#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/SkillTimer.h"
#include "model/Engine.h"
#include "model/base/clickerNum.h"
#include "platform/base/RefPtr.h"
#include "tools/SimPlayer.h"
#include "tools/SimScene.h"

class SimServerLink;

// A run against a game server.
struct SimulatorServerOptions {
    // Base URL of the game requests; a missing final '/' is added.
    std::string url;
    std::string user;
    // Passed on to the server only; never printed or stored.
    std::string password;
    // Real time that each wait for the server may take.
    double waitSeconds = 20.0;
};

struct SimulatorOptions {
    // Folder holding "data.json", "table.json" and "store.json", ending in '/'.
    std::string dataDir;
    // Swipe hits a second; 0 leaves the heroes to do all the work.
    double hitsPerSecond = 5.0;
    // Seeds the game's random source for a reproducible run; without one the
    // game's own generator is used.
    std::optional<std::uint32_t> seed;
    // Length of a monster's death animation; nothing can be hit meanwhile.
    double deathSeconds = 0.5;
    // The player meets a boss (or, after a lost fight, goes back to it) once
    // it should fall within this share of its time limit, farming the zone
    // before it meanwhile; with waitForBosses off only after a lost fight.
    double bossRetryShare = 0.8;
    bool waitForBosses = true;
    // Writable directory of the saves and stored settings; empty keeps the
    // process's one. The local save goes there every save period.
    std::string homeDir;
    // The account the saves belong to.
    int userId = 1;
    // Go on from the local save of userId instead of a new game.
    bool resume = false;
    // The game's clock (vg::WallClock) follows simulated time from this
    // moment, in seconds since the epoch. Unset: the real time at the start,
    // or with resume the moment of the local save, so that no time passes
    // away from the game unless awaySeconds says so.
    std::optional<double> startTime;
    // With resume: seconds the player was away since the save.
    long awaySeconds = 0;
    // Play against this game server: sign in (register, or log in when the
    // account exists), download the saved game and let the model choose
    // between it and the local one, save to the server as the game does.
    // resume and userId are then the server's business.
    std::optional<SimulatorServerOptions> server;
    // The player ascends once no new zone has opened for stallSeconds, at
    // least ascendSouls souls are pending (0 never ascends) and they would
    // raise the hero souls' DPS bonus by soulGain, past the zone the run
    // before reached unless stalled for recordStallSeconds (SimPlayerRules).
    int ascendSouls = 1;
    long stallSeconds = 600;
    double soulGain = 0.25;
    long recordStallSeconds = 10800;

    // What the player goes by.
    SimPlayerRules playerRules() const {
        return {hitsPerSecond, bossRetryShare, waitForBosses, ascendSouls, stallSeconds, soulGain, recordStallSeconds};
    }
};

// Where a run stands.
struct SimulatorProgress {
    long seconds = 0;
    int zone = 1;
    int highestZone = 1;  // the newest zone reached
    clickerNum gold;
    clickerNum dps;
    clickerNum clickDamage;
    int heroesBought = 0;  // heroes with at least one level, the clicking hero included
    int heroLevels = 0;
    int upgradesOwned = 0;
    std::vector<int> levels;  // each hero's level, in hero-panel order
    int heroSouls = 0;
    int pendingSouls = 0;  // souls the next ascension brings
};

// What a run against a game server did there.
struct SimulatorServerReport {
    std::string url;
    std::string user;
    int userId = 0;
    bool registered = false;  // else logged in to an existing account
    // Which game the load took: a new game, the server's copy or this
    // device's copy.
    std::string loadChoice;
    int savesSent = 0;
    int savesAnswered = 0;
    int savesAcknowledged = 0;  // answered "saved"
    int tradeItem = 0;          // 0: no trade made
    std::string tradeResult;
    int diamondsAtStart = 0;
    int diamondsBeforeTrade = 0;
    int diamondsNow = 0;
};

// A run that ended in an ascension.
struct SimulatorRun {
    long endSecond = 0;   // when the ascension came
    int highestZone = 0;  // the newest zone the run reached
    int souls = 0;        // the pending souls the ascension turned into hero souls
};

struct SimulatorTotals {
    int kills = 0;
    int bossKills = 0;
    int bossFails = 0;
    int heroLevelsBought = 0;
    int upgradesBought = 0;
    clickerNum goldGained;
    // Lowest gold seen after every purchase and every second.
    clickerNum lowestGold;
    int ascensions = 0;
    int ancientsSummoned = 0;
    int ancientLevelsBought = 0;
    int ancientRerolls = 0;
    // Skills cast from the bar.
    int skillsCast = 0;
    // The runs that ended; kept by the model-only run only: the longest
    // stretch so far with nothing bought and no ascension.
    std::vector<SimulatorRun> runs;
    long longestQuietSeconds = 0;
};

// Plays the real game model headless: a new game on the given data, driven
// by the battle scene's rules (swipe hits with critical rolls and combo,
// damage per second, kills, zones, the boss timer and the coins' gold) at the
// scene's 0.1 s and 1 s steps of simulated time, with a simple player who
// swipes at a steady rate, buys the best damage per gold each second, moves
// on when a zone is cleared and, after losing to a boss, farms the zone
// before it until the boss looks beatable.
//
// The model saves locally every save period as in the game; a run can go on
// from such a save. With a game server the run signs in, loads and saves
// through the game's own requester; the answers are handled between two
// steps, as the frame loop does. Once progress stalls
// with enough souls pending the player ascends and spends the hero souls on
// ancients, summoning what is offered and then buying the cheapest levels.
//
// The player picks up the coins as they land and casts the skills of the bar
// (the skill bar's timers and effects are played here too) but uses no
// treasures or relics. Changes the process-wide search paths, the writable path (with
// a home), the configured user id and, with a seed, the random source while
// it lives; all are restored by the destructor.
class Simulator {
public:
    explicit Simulator(SimulatorOptions options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Loads the data and starts a new game, or with resume the local save,
    // or with a server what its load chooses; false (see error) when the
    // data or the save does not load or the server refuses or is silent.
    bool start();
    // Saves now, as when the game goes to the background.
    void saveNow();
    // The end of a run: the last save, and with a server a wait (bounded,
    // real time) until every request has been answered. False (see error)
    // when answers are missing or the server ended the game.
    bool leave();
    // With a server: buys an item with diamonds as the store does (the
    // server fixes the price); the answer comes during the next steps.
    // False without a server.
    bool tradeDiamond(int itemId);
    SimulatorServerReport serverReport() const;
    // The game's clock now, seconds since the epoch.
    double clockNow() const { return clockSeconds.load(); }
    const std::string& error() const { return error_; }

    // One 0.1 s step, with the one-second step and the player's turn every tenth.
    void step();
    // Whole seconds of play.
    void runSeconds(long seconds);

    long elapsedTicks() const { return ticks; }
    SimulatorProgress progress() const;
    // ---- Shared with the run through the battle scene ---------------------
    // Points the game at the server and signs in (register, or log in when
    // the account exists); false with the reason in error.
    static bool signIn(SimulatorServerOptions& server, SimulatorServerReport& report, std::string& error);
    // Which copy the model's load took.
    static std::string loadChoiceOf(const SimServerLink& link, Engine& engine);
    // The end of a server run: waits (bounded) until a save may go, saves,
    // waits for every answer. The problem, or empty; nothing more once
    // `ended` says the game ended.
    static std::string leaveServer(Engine& engine, const SimServerLink& link, double waitSeconds,
                                   const std::function<bool()>& ended);
    static SimulatorServerReport serverReportOf(SimulatorServerReport report, const SimServerLink* link,
                                                Engine* engine);
    // When the local save of that account was made (its "offlinetime"),
    // the main file first, else the backup.
    static std::optional<double> localSaveTime(int userId);
    // The game's random source for a seed: a run with it plays the same way
    // every time.
    static std::function<std::uint32_t()> seededSource(std::uint32_t seed);
    // Where a run of that model stands.
    static SimulatorProgress progressOf(Engine& engine, int zone, int frontier, long seconds);
    const SimulatorTotals& totals() const { return totals_; }
    Engine& model() { return *engine; }
    const SimScene& scene() const { return scene_; }
    // A killed monster's death animation is running.
    bool monsterDying() const { return dying; }

private:
    bool startWithServer();
    void setEventTick(double tick);
    void noteEndError();

    // ---- Scene rules ------------------------------------------------------
    void statusTick();
    void oneSecondTick();
    void swipeHit();
    void updateComboBonusRate();
    void hitMonster();
    void applyBlow(float left, bool byClick);
    void showNextMonster();
    void updateLevelInfos();
    void updateMonsterInfos();
    void updateGolds(clickerNum gold);
    void cancelIdle();
    void decayCombo();
    void goToZone(int zone);
    // The skill bar: a cast, and its timers' second.
    void castSkill(int skill);
    void skillSecond();
    void restoreSkillTimers();

    // ---- Player -----------------------------------------------------------
    void playerTurn();
    void buyBest();
    bool buy(const SimPlayer::Offer& offer);
    void noteGold();
    void ascend();
    void sceneBuild();

    SimulatorOptions options;
    std::vector<std::string> savedSearchPaths;
    std::string savedWritablePath;
    std::string savedUserId;
    std::string savedServerUrl;
    // Held by the model too; kept here for its counts.
    std::shared_ptr<SimServerLink> link;
    SimulatorServerReport report;
    double clockStart = 0.0;
    std::atomic<double> clockSeconds{0.0};
    vg::RefPtr<Engine> engine;
    SimScene scene_;
    std::string error_;
    bool started = false;

    // Simulated time in 0.1 s ticks; hits fall at fixed times between ticks.
    long ticks = 0;
    double eventTick = 0.0;
    long nextHit = 1;
    double ticksPerHit = 0.0;

    // The scene's fight state.
    float lifePercent = 100.0f;
    clickerNum monsterMaxLife;
    clickerNum monsterGold;
    int monsterId = 0;
    bool tenfoldGoldMonster = false;
    int zoneKills = 0;
    float bossTimeLeft = 0.0f;
    bool swipesBlocked = false;
    bool dying = false;
    double deathEndsAt = 0.0;
    bool useAutoNext = true;
    bool idle = false;
    int hitsThisSecond = 0;
    int critsThisSecond = 0;
    clickerNum pendingGold;
    std::array<SkillTimer, SkillTimer::kSkillCount> skillTimers;
    std::array<int, 7> skillStates{};

    SimPlayer player_;
    SimulatorTotals totals_;
    long lastActionSecond_ = 0;  // the last purchase or ascension
};
