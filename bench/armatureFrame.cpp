// 200 armatures of 12 bones playing their looping movement: one frame of the
// director (movement clocks, events, bone poses and the draw list). Goal:
// under 1 ms.
#include <benchmark/benchmark.h>

#include "bench/EngineAssets.h"
#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Scene.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/ArmatureDataManager.h"

namespace {

// The library may call this function several times while it settles on an iteration count, so the
// whole setup is repeated and must leave nothing behind in the singletons.
void BM_armaturesOneFrame(benchmark::State& state) {
    TempPictures dir;
    for (int i = 0; i < 8; ++i) benchassets::writeArmature(dir, "monster" + std::to_string(i));
    vg::HeadlessDriver driver;
    auto& manager = vg::ArmatureDataManager::getInstance();
    for (int i = 0; i < 8; ++i) manager.addArmatureFileInfo("monster" + std::to_string(i) + ".ExportJson");
    auto* scene = vg::Scene::create();
    vg::Director::getInstance().runWithScene(scene);
    const int count = static_cast<int>(state.range(0));
    int events = 0;
    for (int i = 0; i < count; ++i) {
        // Eight definitions serve all the armatures: with 200, each name is used 25 times.
        auto* armature = vg::Armature::create("monster" + std::to_string(i % 8));
        // Rows of 20, so armature 199 lands in column 19, row 9, at (875, 560).
        armature->setPosition(static_cast<float>(20 + (i % 20) * 45), static_cast<float>(20 + (i / 20) * 60));
        armature->setScale(0.3f);
        armature->getAnimation()->setMovementEventCallFunc(
            [&events](vg::Armature*, vg::MovementEventType, const std::string&) { ++events; });
        armature->getAnimation()->play("wait", -1);
        scene->addChild(armature);
    }
    // The first frame runs before timing starts, which keeps its one-off work out of the result.
    driver.step();
    // A fixed step makes runs comparable; the 1.2 second "wait" movement loops every 72 steps.
    for (auto _ : state) driver.step(1.0 / 60.0);
    state.counters["drawCommands"] = static_cast<double>(vg::Director::getInstance().getDrawList().size());
    benchmark::DoNotOptimize(events);
    manager.removeAll();
}
BENCHMARK(BM_armaturesOneFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
