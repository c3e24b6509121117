// The loading layer's work after login: the textures of the battle scene's
// 10 sheets and the 8 death armatures ("die1".."die8", each with its sheet),
// all asked for at once and loaded off the main thread, timed until the
// 18th completion has reached the main thread. Goal: under 300 ms.
#include <benchmark/benchmark.h>

#include <thread>

#include "bench/EngineAssets.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/async/TextureLoader.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/skeleton/ArmatureDataManager.h"

namespace {

void BM_asyncLoadBattleResources(benchmark::State& state) {
    TempPictures dir;
    for (const auto& sheet : benchassets::battleSheets()) benchassets::writeSheet(dir, sheet, 200, 1024);
    for (int i = 1; i <= 8; ++i) benchassets::writeArmature(dir, "die" + std::to_string(i));
    auto& queue = vg::MainThreadQueue::getInstance();
    for (auto _ : state) {
        int completed = 0;
        for (const auto& sheet : benchassets::battleSheets()) {
            vg::TextureLoader::getInstance().addImageAsync(sheet + ".png", [&completed](vg::Texture2D*) { ++completed; });
        }
        for (int i = 1; i <= 8; ++i) {
            vg::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(
                "die" + std::to_string(i) + ".ExportJson", [&completed](float) { ++completed; });
        }
        // The main thread's frame loop, as the loading layer sees it.
        while (completed < 18) {
            if (queue.runPending() == 0) std::this_thread::yield();
        }
        state.PauseTiming();
        vg::ArmatureDataManager::getInstance().removeAll();
        vg::SpriteFrameCache::getInstance().removeAll();
        vg::TextureCache::getInstance().removeAllTextures();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_asyncLoadBattleResources)->Unit(benchmark::kMillisecond);

}  // namespace
