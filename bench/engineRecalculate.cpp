// The model's two whole-table recomputations on a late-game state: every
// hero shown at level 1000 or more, every upgrade owned. They run after
// each purchase and each second's gold. Goal: under 100 us each. The plain
// runs repeat an unchanged state (the usual second); the "AfterChange" runs
// change what every hero shows on each pass.
//
// Runs on the shipped data in data/.
#include <benchmark/benchmark.h>

#include <string>

#include "model/Engine.h"
#include "model/RelicItemHandle.h"
#include "platform/AutoreleasePool.h"
#include "platform/Bool.h"
#include "platform/Double.h"
#include "platform/FileUtils.h"

namespace {

vg::Dictionary* rowOf(vg::Array* table, std::size_t index) {
    return dynamic_cast<vg::Dictionary*>(table->objectAtIndex(index));
}

// A run late in the game: every hero at level 1000 + 100 x row with a few
// gilds, every upgrade and achievement owned, ancients and souls levelled.
vg::RefPtr<Engine> lateGame(benchmark::State& state) {
    vg::FileUtils::getInstance().addSearchPath(std::string(SWIPEQUEST_DATA_DIR) + "/", true);
    auto engine = vg::makeRef<Engine>();
    if (!engine->init()) {
        state.SkipWithError(engine->lastLoadError().c_str());
        return nullptr;
    }
    for (std::size_t row = 0; row < engine->heroTable->count(); ++row) {
        vg::Dictionary* hero = rowOf(engine->heroTable.get(), row);
        hero->setObject(vg::Double::create(1000.0 + 100.0 * row), "level");
        hero->setObject(vg::Double::create(static_cast<double>(row % 4)), "gilded");
        hero->setObject(vg::Bool::create(true), "viewState");
        hero->setObject(vg::Bool::create(true), "unlockState");
    }
    for (vg::Array* table : {engine->upgradeTable.get(), engine->achievementTable.get()}) {
        for (std::size_t i = 0; i < table->count(); ++i) rowOf(table, i)->setObject(vg::Bool::create(true), "owned");
    }
    for (std::size_t i = 0; i < engine->ancientTable->count(); ++i) {
        rowOf(engine->ancientTable.get(), i)->setObject(vg::Double::create(25.0), "level");
    }
    engine->heroSouls = 50000;
    engine->boxHeroOwned = true;
    engine->atlasHeroOwned = true;
    engine->currentGold = SpecialCalc::toClickerNum(1e120);
    engine->recalculate();
    engine->changeHeroState();
    vg::AutoreleasePool::getInstance().clear();
    state.SetLabel(std::to_string(engine->heroTable->count()) + " heroes, " +
                   std::to_string(engine->upgradeTable->count()) + " upgrades");
    return engine;
}

void BM_recalculate(benchmark::State& state) {
    vg::RefPtr<Engine> engine = lateGame(state);
    if (!engine) return;
    for (auto _ : state) {
        engine->recalculate();
        benchmark::DoNotOptimize(engine->currentDps);
    }
    vg::AutoreleasePool::getInstance().clear();
    RelicItemHandle::destoryInstance();
}
BENCHMARK(BM_recalculate)->Unit(benchmark::kMicrosecond);

// After a change that moves every hero's DPS (here the hero souls, as after
// an ascension reward), so every DPS text is written anew.
void BM_recalculateAfterChange(benchmark::State& state) {
    vg::RefPtr<Engine> engine = lateGame(state);
    if (!engine) return;
    int souls = 0;
    for (auto _ : state) {
        engine->heroSouls = 50000 + (++souls & 1);
        engine->recalculate();
        benchmark::DoNotOptimize(engine->currentDps);
    }
    vg::AutoreleasePool::getInstance().clear();
    RelicItemHandle::destoryInstance();
}
BENCHMARK(BM_recalculateAfterChange)->Unit(benchmark::kMicrosecond);

void BM_changeHeroState(benchmark::State& state) {
    vg::RefPtr<Engine> engine = lateGame(state);
    if (!engine) return;
    for (auto _ : state) {
        engine->changeHeroState();
        benchmark::DoNotOptimize(engine->getHeroInfos());
    }
    vg::AutoreleasePool::getInstance().clear();
    RelicItemHandle::destoryInstance();
}
BENCHMARK(BM_changeHeroState)->Unit(benchmark::kMicrosecond);

// With the gold swinging so that every buy button flips: every row is new.
void BM_changeHeroStateAfterChange(benchmark::State& state) {
    vg::RefPtr<Engine> engine = lateGame(state);
    if (!engine) return;
    const clickerNum rich = engine->currentGold;
    int swing = 0;
    for (auto _ : state) {
        engine->currentGold = (++swing & 1) ? clickerNum{} : rich;
        engine->changeHeroState();
        benchmark::DoNotOptimize(engine->getHeroInfos());
    }
    vg::AutoreleasePool::getInstance().clear();
    RelicItemHandle::destoryInstance();
}
BENCHMARK(BM_changeHeroStateAfterChange)->Unit(benchmark::kMicrosecond);

}  // namespace
