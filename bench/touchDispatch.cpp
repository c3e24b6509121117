// One touch event routed over 300 one-by-one listeners in a nested tree.
#include <benchmark/benchmark.h>

#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/input/TouchAllAtOnceListener.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Scene.h"

static void BM_TouchDispatchOver300Listeners(benchmark::State& state) {
    // Argument 1: a node comes and goes before every event (floating damage texts), so the
    // listener order is recomputed each time, in a scene of 2,000 other nodes.
    const bool churn = state.range(0) != 0;
    vg::HeadlessDriver driver;
    vg::Scene* scene = vg::Scene::create();
    vg::Director::getInstance().runWithScene(scene);
    vg::EventDispatcher& dispatcher = vg::Director::getInstance().getEventDispatcher();
    int heard = 0;
    for (int panel = 0; panel < 30; ++panel) {
        vg::Node* holder = vg::Node::create();
        scene->addChild(holder, panel % 4);
        for (int i = 0; i < 10; ++i) {
            vg::Node* node = vg::Node::create();
            holder->addChild(node, i % 3);
            auto* listener = vg::TouchOneByOneListener::create();
            // Every listener looks and lets the touch through: the worst case.
            listener->onTouchBegan = [&heard](vg::Touch*, vg::Event*) {
                ++heard;
                return false;
            };
            dispatcher.addEventListenerWithSceneGraphPriority(listener, node);
        }
    }
    auto* all = vg::TouchAllAtOnceListener::create();
    all->onTouchesBegan = [&heard](const std::vector<vg::Touch*>&, vg::Event*) { ++heard; };
    dispatcher.addEventListenerWithSceneGraphPriority(all, scene);
    for (int i = 0; i < 2000; ++i) scene->getChildren()[static_cast<std::size_t>(i % 30)]->addChild(vg::Node::create());
    driver.step();
    for (auto _ : state) {
        if (churn) {
            vg::Node* text = vg::Node::create();
            scene->addChild(text);
            text->removeFromParent();
        }
        dispatcher.dispatchTouch(vg::InputEventType::TouchBegan, 0, vg::Vec2(100, 100));
        dispatcher.dispatchTouch(vg::InputEventType::TouchEnded, 0, vg::Vec2(100, 100));
    }
    // Two events an iteration.
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["us_per_event"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_TouchDispatchOver300Listeners)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
