// 100 labels given new text and laid out again with the headless metrics.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"

// Times giving every label a new string and reading its size back; the driver is never stepped, so
// no frame is drawn in the loop.
static void BM_Relayout100Labels(benchmark::State& state) {
    vg::HeadlessDriver driver;
    vg::Scene* scene = vg::Scene::create();
    vg::Director::getInstance().runWithScene(scene);
    std::vector<vg::Label*> labels;
    for (int i = 0; i < 100; ++i) {
        // Half boxed and wrapped (popup texts), half free (counters).
        vg::Label* label = i % 2 ? vg::Label::createWithTTF("", "W12_0.ttc", 24, vg::Size(400, 120),
                                                            vg::TextHAlign::Center, vg::TextVAlign::Center)
                                 : vg::Label::createWithTTF("", "W12_0.ttc", 24);
        scene->addChild(label);
        labels.push_back(label);
    }
    const std::string texts[2] = {"Gold 1.234e56 per second, hero level 1250 bought for 3.5e40",
                                  "默认 发弹幕 大字报 小道消息: the monster drops 12 coins and a chest"};
    float total = 0;
    int round = 0;
    for (auto _ : state) {
        // The passes alternate 0, 1, 0, so a label is never handed the text it already holds,
        // which might need no layout.
        const std::string& text = texts[round++ & 1];
        for (vg::Label* label : labels) {
            label->setString(text);
            // Reading the size right after the change brings in any layout that is put off until
            // asked for.
            total += label->getContentSize().width;
        }
    }
    // Using the sum keeps the reads from being optimised away.
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_Relayout100Labels)->Unit(benchmark::kMicrosecond);
