// One simulated hour of play on the shipped data. The model alone: the
// battle scene's 36000 ticks with hits, kills, zone changes and the player's
// purchases; goal under 1 s of wall time (3600x real time) on one core.
// Through the battle scene on the headless backend (216000 frames of 1/60 s,
// swipes and taps): goal under 10 s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "LateGame.h"
#include "tools/SceneSimulator.h"
#include "tools/Simulator.h"

namespace {

void BM_simulatorHour(benchmark::State& state) {
    SimulatorOptions options;
    options.dataDir = std::string(SWIPEQUEST_DATA_DIR) + "/";
    options.seed = 1;
    int zone = 0;
    for (auto _ : state) {
        // Loading the data is not part of the hour.
        state.PauseTiming();
        auto simulator = std::make_unique<Simulator>(options);
        const bool started = simulator->start();
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError(simulator->error().c_str());
            break;
        }
        simulator->runSeconds(3600);
        zone = simulator->progress().highestZone;
        benchmark::DoNotOptimize(zone);
        state.PauseTiming();
        simulator.reset();
        state.ResumeTiming();
    }
    state.counters["zoneReached"] = zone;
    state.counters["speedUp"] = benchmark::Counter(3600.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_simulatorHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_sceneSimulatorHour(benchmark::State& state) {
    benchlate::useDevelopmentSettings();
    int zone = 0;
    for (auto _ : state) {
        // A new game in a home of its own; making the scene is not part of the hour.
        state.PauseTiming();
        auto home = std::make_unique<benchlate::ScratchDirectory>();
        SceneSimulatorOptions options;
        options.play.dataDir = std::string(SWIPEQUEST_DATA_DIR) + "/";
        options.play.seed = 1;
        options.play.homeDir = home->path();
        options.resourceRoot = SWIPEQUEST_ART_ROOT;
        auto simulator = std::make_unique<SceneSimulator>(options);
        const bool started = simulator->start();
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError(simulator->error().c_str());
            break;
        }
        simulator->runSeconds(3600);
        zone = simulator->progress().highestZone;
        benchmark::DoNotOptimize(zone);
        state.PauseTiming();
        simulator.reset();
        home.reset();
        state.ResumeTiming();
    }
    state.counters["zoneReached"] = zone;
    state.counters["speedUp"] = benchmark::Counter(3600.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_sceneSimulatorHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
