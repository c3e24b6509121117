// One frame of the battle scene late in a run: every hero bought and shown
// in the hero panel, coins flying, alerts queued, both ticks running.
#include <benchmark/benchmark.h>

#include "BattleBench.h"
#include "battle/GamePlay.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/SpecialCalc.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/ProgressBar.h"
#include "platform/scene/Scene.h"
#include "services/screens/GameApplication.h"

static void BM_BattleFrameLateGame(benchmark::State& state) {
    benchbattle::BattleBench battle;
    GamePlay* play = battle.play;
    vg::HeadlessDriver& driver = battle.driver;

    // Every hero bought: a fortune, then levels until the model says no.
    play->UpdateTotalGold(SpecialCalc::toClickerNum(1e300));
    for (int round = 0; round < 40; ++round) {
        vg::Array* heroes = play->engine->getGildedInfos();
        for (std::size_t id = 1; heroes && id <= heroes->count(); ++id) play->engine->setHeroLevelUp(static_cast<int>(id), 3);
    }
    play->changedHeroIndex = -1;
    play->UpdateGameInfosFromEngineData();
    play->UpdateLeftPanel(false);
    driver.step();

    long frame = 0;
    for (auto _ : state) {
        if (frame % 30 == 0) {
            // A kill every half second keeps the ground covered with coins.
            play->monsterGold = SpecialCalc::toClickerNum(1000.0);
            play->lifeBar->setPercentage(100);
            play->UpdateMonsterLifeTimer(0, SpecialCalc::toClickerNum(1.0), true, false);
            for (int i = 0; i < 3; ++i) play->ShowAlertMessage("An achievement: well done");
        }
        driver.step(1.0 / 60.0);
        ++frame;
    }
    state.counters["heroes"] = play->heroInfos ? static_cast<double>(play->heroInfos->count()) : 0.0;
    state.counters["liveCoins"] = play->liveCoins;
    state.counters["alerts"] = static_cast<double>(play->alertQueue.size());
}
BENCHMARK(BM_BattleFrameLateGame)->Unit(benchmark::kMicrosecond);
