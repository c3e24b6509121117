#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/GamePlay.h"
#include "battle/SpecialFuncLayer.h"
#include "model/FileOperation.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "model/base/SpecialCalc.h"
#include "platform/TempWritableDir.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Label.h"
#include "platform/system/FileUtils.h"
#include "platform/system/Random.h"
#include "tools/SceneSimulator.h"
#include "tools/Simulator.h"

namespace {

// Sanitized builds run the scene many times slower; their check plays
// coarser frames (the hits keep their own times).
#if defined(__SANITIZE_ADDRESS__)
constexpr double kFrameSeconds = 0.1;
#else
constexpr double kFrameSeconds = 1.0 / 60.0;
#endif

class SceneSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { savedSearchPaths = vg::FileUtils::getInstance().getSearchPaths(); }
    void TearDown() override {
        vg::Random::setSourceForTesting({});
        vg::FileUtils::getInstance().setSearchPaths(savedSearchPaths);
        vg::AutoreleasePool::getInstance().clear();
    }

    static SimulatorOptions shipped(std::uint32_t seed, const std::string& home) {
        SimulatorOptions options;
        options.dataDir = std::string(SWIPEQUEST_DATA_DIR) + "/";
        options.seed = seed;
        options.homeDir = home;
        return options;
    }
    static SceneSimulatorOptions scene(const SimulatorOptions& play) {
        SceneSimulatorOptions options;
        options.play = play;
        options.resourceRoot = SWIPEQUEST_ART_ROOT;
        options.frameSeconds = kFrameSeconds;
        return options;
    }

    // What the ascension asks of a run: that many zones open and the
    // ascension upgrade's hero levelled, with the gold its button wants
    // (again before each of the player's turns).
    static void openTheWayToAscend(GamePlay& play, int zones) {
        Engine& engine = *play.engine;
        for (int zone = static_cast<int>(engine.getZoneList()->count()); zone < zones; ++zone) engine.addZoneList(zone);
        int heroId = 0;
        for (int index = 0; const vg::Dictionary* upgrade = engine.getUpgradeInfoByIndex(index); ++index) {
            if (!Engine::getAsecensionState(recordAccess::intOf(upgrade, "id"))) continue;
            heroId = recordAccess::intOf(upgrade, "heroId");
            // The player saved up for it (they spend every coin otherwise).
            const clickerNum cost = recordAccess::bigOf(upgrade, "cost");
            if (SpecialCalc::compareTwoNum(engine.getCurrentGold(), cost) < 0) engine.checkCurrentGold(cost, 0);
        }
        vg::Array* heroes = engine.getGildedInfos();
        for (std::size_t row = 0; row < heroes->count(); ++row) {
            vg::Dictionary* hero = recordAccess::dictAt(heroes, static_cast<long>(row));
            if (recordAccess::intOf(hero, "id") != heroId || recordAccess::intOf(hero, "level") >= 10) continue;
            recordAccess::setNumber(hero, "level", 10);
            recordAccess::setFlag(hero, "viewState", true);
            recordAccess::setFlag(hero, "unlockState", true);
        }
        engine.calculateHeroData();
        engine.changeHeroState();
        play.UpdateGameInfosFromEngineData();
        // The hero's new level shows in a whole reload of the rows.
        play.changedHeroIndex = -1;
        play.UpdateLeftPanel(false);
    }

    TempWritableDir modelHome;
    TempWritableDir sceneHome;

private:
    std::vector<std::string> savedSearchPaths;
};

// The scene plays the model-only run's player: half an hour of swipes and
// taps gets within a tenth of its zone with the same seed.
TEST_F(SceneSimulatorTest, HalfAnHourThroughTheSceneReachesTheModelOnlyZone) {
    int modelZone = 0;
    {
        Simulator model(shipped(1, modelHome.path()));
        ASSERT_TRUE(model.start()) << model.error();
        model.runSeconds(1800);
        modelZone = model.progress().highestZone;
    }
    SceneSimulator simulator(scene(shipped(1, sceneHome.path())));
    ASSERT_TRUE(simulator.start()) << simulator.error();
    simulator.runSeconds(1800);
    ASSERT_TRUE(simulator.error().empty()) << simulator.error();
    const SimulatorProgress now = simulator.progress();
    EXPECT_EQ(now.seconds, 1800);
    EXPECT_LE(std::abs(now.highestZone - modelZone), std::lround(0.1 * modelZone))
        << "scene " << now.highestZone << ", model only " << modelZone;
    EXPECT_GT(modelZone, 10);

    // Everything came through the scene's own buttons: taps bought every hero
    // level and upgrade, the rows below the view reached by dragging the table.
    const SimulatorTotals& totals = simulator.totals();
    EXPECT_EQ(now.heroLevels, totals.heroLevelsBought);
    EXPECT_EQ(now.upgradesOwned, totals.upgradesBought);
    EXPECT_GT(totals.upgradesBought, 0);
    EXPECT_GE(now.heroesBought, 5);
    EXPECT_GE(totals.bossKills, 2);
    EXPECT_FALSE(SpecialCalc::compareTwoNum(totals.lowestGold, 0.0) < 0);
    EXPECT_GT(simulator.tableDrags(), 0);
    EXPECT_GT(simulator.zoneTaps(), 0) << "back to the boss after a lost fight";
    EXPECT_EQ(simulator.zoneTapsMissed(), 0);
    EXPECT_EQ(simulator.scene()->openPanelIndex, 0);
}

// Two places where play stopped for good: past zone 35 the zone reminder
// opened a stand-in that held the touch input (a tap now closes it); past
// zone 50 the boss grant's busy overlay waited for a server answer.
TEST_F(SceneSimulatorTest, TheRunGoesOnPastZoneFortyAndTheZoneFiftyGrant) {
    SceneSimulator simulator(scene(shipped(1, sceneHome.path())));
    ASSERT_TRUE(simulator.start()) << simulator.error();
    simulator.runSeconds(3600);
    ASSERT_TRUE(simulator.error().empty()) << simulator.error();
    EXPECT_GE(simulator.progress().highestZone, 40);
    simulator.runSeconds(700);
    ASSERT_GE(simulator.progress().highestZone, 52);
    // The heroes alone would still climb a little; the player still buys.
    const int bought = simulator.totals().heroLevelsBought;
    simulator.runSeconds(200);
    EXPECT_GT(simulator.totals().heroLevelsBought, bought);
    EXPECT_TRUE(simulator.scene()->touchListener->isEnabled());
}

// Played as an attentive player plays (skills cast as they come ready,
// purchases made at once unless waiting pays), two hours through the scene
// reach the ascension; the souls then go through the ancients page.
TEST_F(SceneSimulatorTest, TwoHoursThroughTheSceneAscendAndBuyAncients) {
    SceneSimulator simulator(scene(shipped(1, sceneHome.path())));
    ASSERT_TRUE(simulator.start()) << simulator.error();
    simulator.runSeconds(3600);
    // Every skill owned by now went by a tap on the bar onto its cool-down.
    const SpecialFuncLayer& bar = *simulator.scene()->specialFuncLayer;
    vg::Array* skills = simulator.scene()->engine->getSkillInfos();
    int owned = 0;
    for (int skill : SimPlayer::kSkillsCast) {
        if (!recordAccess::flagOf(recordAccess::dictAt(skills, skill), "owned")) continue;
        ++owned;
        EXPECT_TRUE(bar.skillTimers[static_cast<std::size_t>(skill)].running()) << "skill " << skill;
    }
    EXPECT_GT(owned, 0);
    EXPECT_GE(simulator.totals().skillsCast, owned);
    simulator.runSeconds(3600);
    ASSERT_TRUE(simulator.error().empty()) << simulator.error();
    const SimulatorTotals& totals = simulator.totals();
    ASSERT_GE(totals.ascensions, 1) << "zone " << simulator.progress().highestZone;
    ASSERT_EQ(totals.runs.size(), static_cast<std::size_t>(totals.ascensions));
    EXPECT_GT(totals.runs[0].highestZone, 100);
    EXPECT_GE(totals.ancientsSummoned, 1);
    EXPECT_GT(totals.ancientLevelsBought, 0);
    EXPECT_EQ(simulator.ancientTaps(), totals.ancientLevelsBought);
    Engine& engine = *simulator.scene()->engine;
    EXPECT_EQ(engine.ancientLevel(SimPlayer::kDpsAncientId - 1), 1 + totals.ancientLevelsBought);
    EXPECT_TRUE(simulator.scene()->touchListener->isEnabled());
}

// The ascension goes through its popup; the rebuilt panel still buys.
TEST_F(SceneSimulatorTest, AStalledRunAscendsThroughTheSceneAndPlaysOn) {
    SimulatorOptions options = shipped(4, sceneHome.path());
    options.ascendSouls = 5;
    options.stallSeconds = 3;  // the first zone alone takes longer
    SceneSimulator simulator(scene(options));
    ASSERT_TRUE(simulator.start()) << simulator.error();
    GamePlay& play = *simulator.scene();
    play.engine->addAscend(4);
    simulator.runSeconds(8);
    EXPECT_EQ(simulator.totals().ascensions, 0);  // below the threshold
    play.engine->addAscend(400);
    for (int second = 0; second < 30 && simulator.totals().ascensions == 0; ++second) {
        openTheWayToAscend(play, 101);
        simulator.runSeconds(1);
    }
    ASSERT_EQ(simulator.totals().ascensions, 1);
    EXPECT_EQ(simulator.progress().pendingSouls, 0);
    EXPECT_EQ(simulator.progress().zone, 1);
    EXPECT_EQ(simulator.progress().highestZone, 1);
    EXPECT_GT(simulator.totals().ancientsSummoned + simulator.totals().ancientLevelsBought, 0);
    // A +1 tap a turn goes on with the souls left.
    const int soulsAfter = simulator.progress().heroSouls;
    const int tapsAfter = simulator.ancientTaps();
    simulator.runSeconds(5);
    EXPECT_GE(simulator.ancientTaps(), tapsAfter + 4);
    EXPECT_LT(simulator.progress().heroSouls, soulsAfter);
    // The souls went by taps: the DPS ancient's offer and accept button, one
    // +1 tap a level.
    EXPECT_EQ(simulator.ancientTaps(), simulator.totals().ancientLevelsBought);
    if (simulator.totals().ancientsSummoned > 0) {
        EXPECT_EQ(play.engine->ancientLevel(SimPlayer::kDpsAncientId - 1), 1 + simulator.totals().ancientLevelsBought);
        EXPECT_EQ(play.engine->getAncientInfos()->count(), 1u) << "only the DPS ancient";
    }
    EXPECT_TRUE(play.useAutoNext);
    // A guide may leave another page of the left panel open; the player goes
    // back by the heroes tab.
    play.forceOpenAncinetLayer();
    ASSERT_NE(play.openPanelIndex, 0);
    const int bought = simulator.totals().heroLevelsBought;
    simulator.runSeconds(20);
    ASSERT_TRUE(simulator.error().empty()) << simulator.error();
    EXPECT_GT(simulator.totals().heroLevelsBought, bought) << "the rebuilt hero panel buys";
    EXPECT_EQ(play.openPanelIndex, 0);
}

// The player ascends with taps: the upgrade, its popup's buy button and the
// ascension popup's confirm button, which opens only past zone 100; the
// popup's message follows.
TEST_F(SceneSimulatorTest, TheAscensionGoesThroughItsPopupPastZoneOneHundred) {
    SimulatorOptions options = shipped(6, sceneHome.path());
    options.ascendSouls = 5;
    options.stallSeconds = 3;
    SceneSimulator simulator(scene(options));
    ASSERT_TRUE(simulator.start()) << simulator.error();
    GamePlay& play = *simulator.scene();
    play.engine->addAscend(50);
    for (int second = 0; second < 8; ++second) {
        openTheWayToAscend(play, 100);
        simulator.runSeconds(1);
    }
    EXPECT_EQ(simulator.totals().ascensions, 0) << "blocked at 100 zones";
    EXPECT_EQ(play.engine->worldAscensions, 0);
    EXPECT_TRUE(play.popups().openPopups().empty());

    const std::string message = CurrentLanguage::getInstance()->getStringForKey("ResetLayer_cpp_5");
    for (int second = 0; second < 20 && simulator.totals().ascensions == 0; ++second) {
        openTheWayToAscend(play, 101);
        simulator.runSeconds(1);
    }
    ASSERT_EQ(simulator.totals().ascensions, 1);
    EXPECT_EQ(play.engine->worldAscensions, 1);
    EXPECT_EQ(play.unlockedZoneCount, 1);
    const bool queued = std::find(play.alertQueue.begin(), play.alertQueue.end(), message) != play.alertQueue.end();
    EXPECT_TRUE(queued || (play.alertLabel && play.alertLabel->getString() == message));
    simulator.runSeconds(5);
    EXPECT_TRUE(simulator.error().empty()) << simulator.error();
    EXPECT_TRUE(play.touchListener->isEnabled());
}

TEST_F(SceneSimulatorTest, ALeftRunGoesOnFromItsLocalSave) {
    int zone = 0;
    int levels = 0;
    {
        SceneSimulator first(scene(shipped(5, sceneHome.path())));
        ASSERT_TRUE(first.start()) << first.error();
        first.runSeconds(180);
        ASSERT_TRUE(first.leave()) << first.error();
        zone = first.progress().highestZone;
        levels = first.progress().heroLevels;
    }
    ASSERT_GT(zone, 1);
    SimulatorOptions options = shipped(5, sceneHome.path());
    options.resume = true;
    SceneSimulator again(scene(options));
    ASSERT_TRUE(again.start()) << again.error();
    EXPECT_EQ(again.progress().highestZone, zone);
    EXPECT_EQ(again.progress().heroLevels, levels);
    again.runSeconds(30);
    EXPECT_TRUE(again.error().empty()) << again.error();
    EXPECT_GE(again.progress().highestZone, zone);
}

TEST_F(SceneSimulatorTest, RunsThatCannotStartSayWhy) {
    {
        // A save to go on from.
        SceneSimulator first(scene(shipped(2, sceneHome.path())));
        ASSERT_TRUE(first.start()) << first.error();
        first.runSeconds(5);
        ASSERT_TRUE(first.leave());
    }
    struct Case {
        const char* what;
        bool resume;
        int userId;
        bool server;
        const char* says;
    };
    const Case cases[] = {
        {"a new game over a save", false, 1, false, "local save of user 1"},
        {"resuming an account without a save", true, 77, false, "no valid local save of user 77"},
        {"a game server that is not there", false, 1, true, "127.0.0.1:9"},
    };
    for (const Case& c : cases) {
        SimulatorOptions options = shipped(2, sceneHome.path());
        options.resume = c.resume;
        options.userId = c.userId;
        if (c.server) options.server = SimulatorServerOptions{"http://127.0.0.1:9/", "someone", "secret", 1.0};
        SceneSimulator simulator(scene(options));
        EXPECT_FALSE(simulator.start()) << c.what;
        EXPECT_NE(simulator.error().find(c.says), std::string::npos) << c.what << ": " << simulator.error();
        simulator.runSeconds(1);  // nothing to play
        EXPECT_EQ(simulator.progress().seconds, 0) << c.what;
    }
    // The save is still there.
    EXPECT_FALSE(FileOperation::readFile(1).empty());
}

// The barrage guide of zone 72 lets only the barrage button through; the
// player taps it, then closes the composer it opens, and play goes on.
TEST_F(SceneSimulatorTest, ThePlayerFollowsATutorialSpotlight) {
    SceneSimulator simulator(scene(shipped(3, sceneHome.path())));
    ASSERT_TRUE(simulator.start()) << simulator.error();
    simulator.runSeconds(5);
    GamePlay* play = simulator.scene();
    play->highestZone = 72;
    play->furnitureSecond();
    ASSERT_NE(play->guideTarget(), nullptr);
    simulator.runSeconds(5);
    EXPECT_EQ(play->guideTarget(), nullptr);
    EXPECT_EQ(play->getChildByName("Barrage"), nullptr);
    EXPECT_TRUE(play->touchListener->isEnabled());
    EXPECT_TRUE(simulator.error().empty()) << simulator.error();
}

}  // namespace
