#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vec2.h"
#include "tools/SimPlayer.h"
#include "tools/Simulator.h"

class GamePlay;
class PanelAncientLayer;
class PanelHeroLayer;
class SelectAncientLayer;
class SimServerLink;
namespace vg {
class HeadlessDriver;
class Node;
class Sprite;
}  // namespace vg

struct SceneSimulatorOptions {
    // Data, rates, seed, home, account, server and ascension as the
    // model-only run takes them (its death length does not apply: the
    // monster's armature decides).
    SimulatorOptions play;
    // Holds data/, images/, sounds/ and the fonts the scene draws with.
    std::string resourceRoot;
    // Simulated seconds a frame lasts.
    double frameSeconds = 1.0 / 60.0;
};

// Plays through the real battle scene on the headless backend: GamePlay with
// its panels, driven frame by frame in simulated time. The hits are swipes
// across the monster's hit box, the purchases are taps on the hero panel's
// buttons (the table scrolled by a drag, as a player would, to reach a row;
// an upgrade through its popup's buy button), moving on is a tap on the
// zones strip, a skill is cast by a tap on its button of the skills bar;
// what to buy, what to cast and when to move on is the same SimPlayer as the
// model-only run's. Popups that stop play are closed as a player would.
// The ascension goes through its popups with taps (which lets it happen only
// past zone 100, as in the game), the hero souls through the ancients page
// and its summon popup with taps.
//
// Changes the search paths, the writable path (with a home), the configured
// user id, the game's clock and, with a seed, the random source while it
// lives; all are restored by the destructor.
class SceneSimulator {
public:
    explicit SceneSimulator(SceneSimulatorOptions options);
    ~SceneSimulator();
    SceneSimulator(const SceneSimulator&) = delete;
    SceneSimulator& operator=(const SceneSimulator&) = delete;

    // Makes the scene and hands it the saved game (a new one, or the local
    // save with resume); with a server it signs in first and the scene's
    // model loads as in the game. False (see error) when that fails.
    bool start();
    // The last save; with a server a bounded wait for every answer.
    bool leave();
    // With a server: buys an item with diamonds as the store does; false
    // without one.
    bool tradeDiamond(int itemId);
    const std::string& error() const { return error_; }

    // One frame.
    void step();
    void runSeconds(long seconds);

    long elapsedSeconds() const;
    SimulatorProgress progress() const;
    const SimulatorTotals& totals() const { return totals_; }
    SimulatorServerReport serverReport() const;
    GamePlay* scene() const { return play_; }
    // What the player's hands did: drags of the hero table, taps on the
    // zones strip, zone moves a tap could not make, popups closed.
    int tableDrags() const { return tableDrags_; }
    int zoneTaps() const { return zoneTaps_; }
    int zoneTapsMissed() const { return zoneTapsMissed_; }
    int popupsClosed() const { return popupsClosed_; }
    // Taps on an ancient's +1 button that bought a level.
    int ancientTaps() const { return ancientTaps_; }

private:
    bool arriveLocally();
    bool arriveFromServer();
    void setClock(double seconds);
    void noteEndError();
    void queueStroke();

    // ---- The player's hands ---------------------------------------------
    void playerTurn();
    bool buy(const SimPlayer::Offer& offer);
    bool buyHeroLevel(int heroId);
    bool buyUpgrade(int upgradeIndex);
    // Taps the upgrade's button and its popup's buy button; false when there
    // was no buy button to tap (the popup is closed again).
    bool pressUpgradeBuy(int upgradeIndex);
    PanelHeroLayer* heroPage();
    // The row's button in view, the table dragged there if needed.
    vg::Sprite* revealHeroButton(PanelHeroLayer& page, int heroId);
    void dragTable(PanelHeroLayer& page, float dy);
    void tap(vg::Vec2 point);
    bool tapNode(const vg::Node* node);
    // Taps the skills bar's buttons of the skills the player casts (the
    // upper row opened by its arrow first).
    void castSkills();
    void goToFrontier();
    void closeBlockingPopups();
    bool ascend();
    // ---- The souls' hands: the ancients page, shown by its tab, and its
    // summon popup. A summon taps the offer and its accept button, a reroll
    // the popup's reroll button, a level the ancient's +1 button (not while
    // the short busy overlay after the last one shows).
    void spendSouls(bool afterAscension);
    PanelAncientLayer* ancientsPage();
    SelectAncientLayer* openSummon();
    void closeSummon();
    bool tapSummon(int ancientId);
    bool tapReroll();
    int tapAncientLevel(int ancientId);
    void noteGold();

    SceneSimulatorOptions options_;
    SimPlayer player_;
    std::unique_ptr<vg::HeadlessDriver> driver_;
    std::vector<std::string> savedSearchPaths_;
    std::string savedWritablePath_;
    std::string savedUserId_;
    std::string savedServerUrl_;
    bool savedAutoNext_ = false;
    std::shared_ptr<SimServerLink> link_;
    SimulatorServerReport report_;
    GamePlay* play_ = nullptr;
    std::string error_;
    bool started_ = false;

    double clockStart_ = 0.0;
    long frames_ = 0;
    long framesPerSecond_ = 30;
    long hitsDone_ = 0;
    int strokeDirection_ = 1;
    bool autoNextSeen_ = true;
    clickerNum goldAtStart_;
    clickerNum lastTotalGold_;
    SimulatorTotals totals_;
    int tableDrags_ = 0;
    int zoneTaps_ = 0;
    int zoneTapsMissed_ = 0;
    int popupsClosed_ = 0;
    int ancientTaps_ = 0;
    // Souls left to level the ancients with after an ascension.
    bool soulsToSpend_ = false;
};
