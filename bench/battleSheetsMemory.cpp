// Resident memory of a scene holding every battle sheet: the ten sheets'
// frames registered and one sprite per frame on screen, with a frame drawn.
// Counters: the process's resident set (rssMB) and what the ten textures
// take once decoded by a window (texturesMB, 4 bytes a pixel), which the
// headless backend does not hold. Goal: under 200 MB.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/EngineAssets.h"
#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"

namespace {

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_battleSheetsResident(benchmark::State& state) {
    TempPictures dir;
    const int side = static_cast<int>(state.range(0));
    const int frames = (side / 64) * (side / 64);
    for (const auto& sheet : benchassets::battleSheets()) benchassets::writeSheet(dir, sheet, frames, side);
    vg::HeadlessDriver driver;
    double rss = 0, textureBytes = 0;
    for (auto _ : state) {
        auto* scene = vg::Scene::create();
        vg::Director::getInstance().runWithScene(scene);
        for (const auto& sheet : benchassets::battleSheets()) {
            vg::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet + ".plist");
            for (int i = 0; i < frames; ++i) {
                auto* sprite = vg::Sprite::createWithSpriteFrameName(sheet + "_" + std::to_string(i) + ".png");
                sprite->setPosition(static_cast<float>(i % 960), static_cast<float>(i % 640));
                scene->addChild(sprite);
            }
        }
        driver.step();
        rss = residentMegabytes();
        textureBytes = 0;
        for (const auto& sheet : benchassets::battleSheets()) {
            if (auto* t = vg::TextureCache::getInstance().getTextureForKey(sheet + ".png")) {
                textureBytes += 4.0 * t->getPixelsWide() * t->getPixelsHigh();
            }
        }
        state.PauseTiming();
        vg::Director::getInstance().clearScenes();
        vg::SpriteFrameCache::getInstance().removeAll();
        vg::TextureCache::getInstance().removeAllTextures();
        state.ResumeTiming();
    }
    state.counters["rssMB"] = rss;
    state.counters["texturesMB"] = textureBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_battleSheetsResident)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
