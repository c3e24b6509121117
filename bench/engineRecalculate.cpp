// The model's two whole-table recomputations on the shared late-game state
// (bench/LateGame.h): every hero shown at level 1000 or more, every upgrade
// owned, every ancient summoned. They run after
// each purchase and each second's gold. Goal: under 100 us each. The plain
// runs repeat an unchanged state (the usual second); the "AfterChange" runs
// change what every hero shows on each pass.
//
// Runs on the shipped data in data/.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/LateGame.h"
#include "model/Engine.h"
#include "platform/base/AutoreleasePool.h"

namespace {

using benchlate::ScratchDirectory;

// The shared late game (one zone), with the souls and special heroes these
// runs have always measured.
vg::RefPtr<Engine> lateGame(benchmark::State& state) {
    std::string error;
    vg::RefPtr<Engine> engine = benchlate::lateGame(1, error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    engine->heroSouls = 50000;
    engine->boxHeroOwned = true;
    engine->atlasHeroOwned = true;
    engine->recalculate();
    engine->changeHeroState();
    vg::AutoreleasePool::getInstance().clear();
    state.SetLabel(std::to_string(engine->heroTable->count()) + " heroes, " +
                   std::to_string(engine->upgradeTable->count()) + " upgrades");
    return engine;
}

void BM_recalculate(benchmark::State& state) {
    ScratchDirectory directory;
    vg::RefPtr<Engine> engine = lateGame(state);
    if (!engine) return;
    for (auto _ : state) {
        engine->recalculate();
        benchmark::DoNotOptimize(engine->currentDps);
    }
    vg::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_recalculate)->Unit(benchmark::kMicrosecond);

// After a change that moves every hero's DPS (here the hero souls, as after
// an ascension reward), so every DPS text is written anew.
void BM_recalculateAfterChange(benchmark::State& state) {
    ScratchDirectory directory;
    vg::RefPtr<Engine> engine = lateGame(state);
    if (!engine) return;
    int souls = 0;
    for (auto _ : state) {
        engine->heroSouls = 50000 + (++souls & 1);
        engine->recalculate();
        benchmark::DoNotOptimize(engine->currentDps);
    }
    vg::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_recalculateAfterChange)->Unit(benchmark::kMicrosecond);

void BM_changeHeroState(benchmark::State& state) {
    ScratchDirectory directory;
    vg::RefPtr<Engine> engine = lateGame(state);
    if (!engine) return;
    for (auto _ : state) {
        engine->changeHeroState();
        benchmark::DoNotOptimize(engine->getHeroInfos());
    }
    vg::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_changeHeroState)->Unit(benchmark::kMicrosecond);

// With the gold swinging so that every buy button flips: every row is new.
void BM_changeHeroStateAfterChange(benchmark::State& state) {
    ScratchDirectory directory;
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
}
BENCHMARK(BM_changeHeroStateAfterChange)->Unit(benchmark::kMicrosecond);

}  // namespace
