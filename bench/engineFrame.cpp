// One frame of a busy scene: 2,000 sprites, 500 of them running actions,
// a few timers; actions, timers, transforms and the draw list.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene/Director.h"
#include "platform/actions/MoveBy.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/RotateBy.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Spawn.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

// Builds the whole node tree once, then times driver.step with a fixed 1/60 s, so an iteration
// simulates the same slice of game time however fast the machine runs. The scene is handed to the
// Director first and then filled panel by panel; the flat sprites list lets the action loop reach
// sprites across the panels by index.
static void BM_FrameOf2000SpritesAnd500Actions(benchmark::State& state) {
    vg::HeadlessDriver driver;
    driver.backend().setKeepDrawList(false);
    vg::Scene* scene = vg::Scene::create();
    vg::Director::getInstance().runWithScene(scene);
    auto texture = vg::makeRef<vg::Texture2D>("bench.png", "", vg::Size(64, 64));
    // Sprites in 20 panels of 100, as the game's rows and popups nest them.
    std::vector<vg::Sprite*> sprites;
    for (int panel = 0; panel < 20; ++panel) {
        vg::Node* holder = vg::Node::create();
        holder->setPosition(static_cast<float>(panel * 40), 0);
        scene->addChild(holder);
        for (int i = 0; i < 100; ++i) {
            vg::Sprite* sprite = vg::Sprite::createWithTexture(texture.get());
            sprite->setPosition(static_cast<float>(i * 9), static_cast<float>(panel * 30));
            holder->addChild(sprite, i % 3);
            sprites.push_back(sprite);
        }
    }
    for (int i = 0; i < 500; ++i) {
        // Both moves take 0.5 + 0.001 * i seconds and cancel out, so a sprite ends each round
        // where it began. Their sum equals the rotation's time: for i = 100, 0.6 + 0.6 = 1.2 s.
        auto* there = vg::MoveBy::create(0.5f + 0.001f * i, vg::Vec2(20, 10));
        auto* back = vg::MoveBy::create(0.5f + 0.001f * i, vg::Vec2(-20, -10));
        // Takes one sprite in four: the last index is 499 * 4 = 1996, inside the 2,000.
        sprites[static_cast<std::size_t>(i * 4)]->runAction(vg::RepeatForever::create(
            vg::Spawn::create({vg::Sequence::create({there, back}), vg::RotateBy::create(1.0f + 0.002f * i, 360)})));
    }
    for (int i = 0; i < 10; ++i) scene->schedule([](float) {}, 0.1f, "tick" + std::to_string(i));
    // An untimed step keeps first-frame work out of the measurement.
    driver.step();
    for (auto _ : state) {
        driver.step(1.0 / 60.0);
        benchmark::DoNotOptimize(vg::Director::getInstance().getDrawList().size());
    }
    state.counters["commands"] = static_cast<double>(vg::Director::getInstance().getDrawList().size());
}
BENCHMARK(BM_FrameOf2000SpritesAnd500Actions)->Unit(benchmark::kMicrosecond);
