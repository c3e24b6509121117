// One simulated hour of play on the shipped data. The model alone: the
// battle scene's 36000 ticks with hits, kills, zone changes and the player's
// purchases, its local saves written to a scratch folder on disk
// ($SWIPEQUEST_BENCH_DIR, else /tmp); goal under 0.5 s of wall time on one core.
// Through the battle scene on the headless backend (216000 frames of 1/60 s,
// swipes and taps): goal under 10 s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "LateGame.h"
#include "platform/system/FileUtils.h"
#include "tools/SceneSimulator.h"
#include "tools/Simulator.h"

namespace {

// Plays one hour per iteration; making the player (data, scene, home) and
// tearing it down are not part of the hour.
template <typename Make>
void playHours(benchmark::State& state, Make make) {
    int zone = 0;
    const vg::FileUtils& files = vg::FileUtils::getInstance();
    std::size_t flushes = 0;
    std::size_t lookups = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto player = make();
        const bool started = player.simulator->start();
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError(player.simulator->error().c_str());
            break;
        }
        const std::size_t flushesBefore = files.getDiskFlushCount();
        const std::size_t lookupsBefore = files.getLookupCount();
        player.simulator->runSeconds(3600);
        flushes += files.getDiskFlushCount() - flushesBefore;
        lookups += files.getLookupCount() - lookupsBefore;
        zone = player.simulator->progress().highestZone;
        benchmark::DoNotOptimize(zone);
        state.PauseTiming();
        { auto done = std::move(player); }  // the player goes before its home
        state.ResumeTiming();
    }
    state.counters["zoneReached"] = zone;
    // Per simulated hour.
    state.counters["diskFlushes"] = benchmark::Counter(static_cast<double>(flushes), benchmark::Counter::kAvgIterations);
    state.counters["fileLookups"] = benchmark::Counter(static_cast<double>(lookups), benchmark::Counter::kAvgIterations);
    state.counters["speedUp"] = benchmark::Counter(3600.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

struct ModelPlayer {
    // A new game in a home of its own, never the player's.
    std::unique_ptr<benchlate::ScratchDirectory> home;
    std::unique_ptr<Simulator> simulator;
};

struct ScenePlayer {
    // A new game in a home of its own.
    std::unique_ptr<benchlate::ScratchDirectory> home;
    std::unique_ptr<SceneSimulator> simulator;
};

void BM_simulatorHour(benchmark::State& state) {
    playHours(state, [] {
        ModelPlayer player;
        player.home = std::make_unique<benchlate::ScratchDirectory>();
        SimulatorOptions options;
        options.dataDir = std::string(SWIPEQUEST_DATA_DIR) + "/";
        options.seed = 1;
        options.homeDir = player.home->path();
        player.simulator = std::make_unique<Simulator>(options);
        return player;
    });
}
BENCHMARK(BM_simulatorHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_sceneSimulatorHour(benchmark::State& state) {
    benchlate::useDevelopmentSettings();
    playHours(state, [] {
        ScenePlayer player;
        player.home = std::make_unique<benchlate::ScratchDirectory>();
        SceneSimulatorOptions options;
        options.play.dataDir = std::string(SWIPEQUEST_DATA_DIR) + "/";
        options.play.seed = 1;
        options.play.homeDir = player.home->path();
        options.resourceRoot = SWIPEQUEST_ART_ROOT;
        player.simulator = std::make_unique<SceneSimulator>(options);
        return player;
    });
}
BENCHMARK(BM_sceneSimulatorHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
