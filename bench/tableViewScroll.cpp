// A 500-row table view (rows of a sprite and two labels, like the hero
// list) scrolled by a finger for one frame: the move, the cells that come
// in and go out, and the frame (update and draw list). Goal: under 0.2 ms.
#include <benchmark/benchmark.h>

#include "bench/EngineAssets.h"
#include "platform/scene/Director.h"
#include "platform/base/TextFormat.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/widgets/TableView.h"

namespace {

struct HeroRows : vg::TableViewDataSource {
    std::size_t numberOfCellsInTableView(vg::TableView*) override { return 500; }
    vg::Size cellSizeForTable(vg::TableView*) override { return vg::Size(400, 90); }
    vg::TableViewCell* tableCellAtIndex(vg::TableView* table, std::size_t idx) override {
        vg::TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = vg::TableViewCell::create();
            auto* picture = vg::Sprite::createWithSpriteFrameName("ui_1_0.png");
            picture->setPosition(45, 45);
            cell->addChild(picture, 0, 1);
            auto* name = vg::Label::createWithTTF("", "W12_0.ttc", 22);
            name->setPosition(200, 60);
            cell->addChild(name, 0, 2);
            auto* level = vg::Label::createWithTTF("", "arial.ttf", 18);
            level->setPosition(200, 25);
            cell->addChild(level, 0, 3);
        }
        static_cast<vg::Label*>(cell->getChildByTag(2))->setString(vg::formatText("Hero %d", static_cast<int>(idx)));
        static_cast<vg::Label*>(cell->getChildByTag(3))->setString(vg::formatText("Lv %d", static_cast<int>(idx * 7)));
        return cell;
    }
};

void BM_tableViewScrollOneFrame(benchmark::State& state) {
    TempPictures dir;
    benchassets::writeSheet(dir, "ui_1", 16, 256);
    vg::HeadlessDriver driver;
    vg::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui_1.plist");
    auto* scene = vg::Scene::create();
    vg::Director::getInstance().runWithScene(scene);
    HeroRows rows;
    auto* table = vg::TableView::create(&rows, vg::Size(400, 450));
    table->setPosition(100, 100);
    scene->addChild(table);
    table->reloadData();
    driver.step();
    driver.touchBegan(0, vg::Vec2(300, 300));
    float y = 300;
    float direction = 1;
    for (auto _ : state) {
        // Half a row a frame, up and back over 40 rows.
        y += 45 * direction;
        if (y > 300 + 45 * 80 || y < 300) direction = -direction;
        driver.touchMoved(0, vg::Vec2(300, y));
        driver.step();
    }
    driver.touchEnded(0, vg::Vec2(300, y));
    state.counters["liveCells"] = static_cast<double>(table->getLiveCellCount());
    vg::SpriteFrameCache::getInstance().removeAll();
}
BENCHMARK(BM_tableViewScrollOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
