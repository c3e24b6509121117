// A battle left alone in the window: a new game's battle scene on the SDL
// backend through the offscreen driver, which draws with SDL's software
// renderer as a window without a graphics card does, paced at 60 frames a
// second for five seconds with nothing touched. Reports the share of one
// core the program used meanwhile (processor time over wall time; goal
// under 15 %) and how many of the frames had to be drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "LateGame.h"
#include "battle/GamePlay.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileUtils.h"
#include "services/screens/GameApplication.h"

namespace {

double processSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// state.range(0): 1 takes over what the last frame drew, 0 draws every frame whole.
void BM_IdleBattleInTheWindow(benchmark::State& state) {
    benchlate::useDevelopmentSettings();
    benchlate::ScratchDirectory home;
    vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
    CurrentLanguage::getInstance()->setLanguageType();
    vg::SdlBackend::Options options;
    options.offscreen = true;
    options.reuseFrames = state.range(0) != 0;
    options.fontMapPath = SWIPEQUEST_SOURCE_DIR "/config/fonts.json";
    std::shared_ptr<vg::SdlBackend> backend = vg::SdlBackend::create(options);
    if (!backend) {
        state.SkipWithError("no SDL backend");
        return;
    }
    vg::Director& director = vg::Director::getInstance();
    director.setBackend(backend);

    GamePlay::Wiring wiring;
    wiring.panels = std::make_shared<GamePanels>();
    wiring.popups = std::make_shared<GamePopups>();
    wiring.server = Engine::ServerFactory{};
    vg::Scene* scene = GamePlay::scene(std::move(wiring));
    director.runWithScene(scene);
    director.stepFrame(1.0 / 60.0);
    auto* play = dynamic_cast<GamePlay*>(scene->getChildren().front().get());
    ConfigData::getInstance()->userId = "4711";
    play->engine->getCheckData("{\"errorcode\":\"0\",\"errorstr\":\"NoData\",\"result\":\"4711\"}", "NoData", 0,
                               Engine::localCheckValue("4711"));
    // The scene's entrance settles.
    for (int frame = 0; frame < 300; ++frame) director.stepFrame(1.0 / 60.0);

    using Clock = std::chrono::steady_clock;
    double busy = 0;
    double wall = 0;
    std::size_t frames = 0;
    std::size_t drawn = 0;
    for (auto _ : state) {
        const std::size_t presentsBefore = backend->presentCount();
        const std::size_t drawnBefore = backend->drawnCount();
        const double cpuStart = processSeconds();
        const auto start = Clock::now();
        director.runUntilEnded([start] { return Clock::now() - start >= std::chrono::seconds(5); });
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        busy += processSeconds() - cpuStart;
        frames += backend->presentCount() - presentsBefore;
        drawn += backend->drawnCount() - drawnBefore;
    }
    state.counters["corePercent"] = wall > 0 ? 100.0 * busy / wall : 0.0;
    state.counters["framesPerSecond"] = wall > 0 ? static_cast<double>(frames) / wall : 0.0;
    state.counters["drawnPercent"] =
        frames > 0 ? 100.0 * static_cast<double>(drawn) / static_cast<double>(frames) : 0.0;
    if (const char* shot = std::getenv("SWIPEQUEST_BENCH_SCREENSHOT")) backend->saveScreenshot(shot);
    director.clearScenes();
    director.setBackend(nullptr);
}
BENCHMARK(BM_IdleBattleInTheWindow)
    ->ArgName("reuseFrames")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
