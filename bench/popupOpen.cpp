// Opening one popup of the settings, redeem-code, review, notice, offline,
// reminder and rewards screens over the battle scene and drawing its first
// frame, headless; each closed again before the next round. The relic items
// page: switching to it with its first frame, and one frame of a drag over
// it; the relic popups opened from it.
#include <benchmark/benchmark.h>

#include "LateGame.h"
#include "battle/GamePlay.h"
#include "model/RelicItemHandle.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelRelicItemLayer.h"
#include "panels/ExchangeEquipLayer.h"
#include "panels/RecoverEquipItemLayer.h"
#include "panels/RelicItemHelpLayer.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileUtils.h"
#include "services/screens/GameApplication.h"

namespace {

PopupRequest requestFor(int which) {
    switch (which) {
    case 0: return PopupRequest::of(PopupKind::Settings);
    case 1: return PopupRequest::of(PopupKind::ExChange);
    case 2: return PopupRequest::of(PopupKind::Review);
    case 3: return PopupRequest::notice(false, "Servers rest from 3 to 4 tonight for an update.");
    case 4: return PopupRequest::offlineGold(bigNumbers::big(123456789), 3725, nullptr);
    case 5: return PopupRequest::offlineDiamonds(25);
    case 6: return PopupRequest::diamondReminder(36, 1);
    default: {
        PopupRequest reward = PopupRequest::of(PopupKind::Reward);
        reward.text = "A gift from the team";
        reward.rewards = {{3, 2}, {6, 30}, {5, 4}, {2, 5}, {1, 1}};
        return reward;
    }
    }
}

// The battle scene of a new account, headless, without a server.
GamePlay* startScene(vg::HeadlessDriver& driver) {
    benchlate::useDevelopmentSettings();
    vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
    CurrentLanguage::getInstance()->setLanguageType();
    driver.backend().setKeepDrawList(false);
    GamePlay::Wiring wiring;
    wiring.panels = std::make_shared<GamePanels>();
    wiring.popups = std::make_shared<GamePopups>();
    wiring.server = Engine::ServerFactory{};
    vg::Scene* scene = GamePlay::scene(std::move(wiring));
    vg::Director::getInstance().runWithScene(scene);
    driver.step();
    auto* play = dynamic_cast<GamePlay*>(scene->getChildren().front().get());
    ConfigData::getInstance()->userId = "4711";
    play->engine->getCheckData("{\"errorcode\":\"0\",\"errorstr\":\"NoData\",\"result\":\"4711\"}", "NoData", 0,
                               Engine::localCheckValue("4711"));
    driver.step();
    return play;
}

// Four items equipped and eight in the bag (two full rows), points for an exchange.
PanelRelicItemLayer* relicPage(GamePlay* play) {
    RelicItemHandle* relics = RelicItemHandle::getInstance();
    while (relics->getEquipCount() + relics->getUnEquipCount() < 12) relics->addRelicItem(150, 150, false, true);
    relics->deductSalvagePoints(3000);
    auto* left = dynamic_cast<LeftPanelLayer*>(play->leftPanel);
    return left ? left->getRelicPanel() : nullptr;
}

}  // namespace

static void BM_PopupOpenAndFirstFrame(benchmark::State& state) {
    benchlate::ScratchDirectory home;
    vg::HeadlessDriver driver;
    GamePlay* play = startScene(driver);
    const PopupRequest request = requestFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        play->popups().open(request);
        driver.step(1.0 / 60.0);
        state.PauseTiming();
        while (play->popups().closeTop()) {
        }
        driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetLabel(popupKindName(request.kind));
    vg::Director::getInstance().clearScenes();
}
BENCHMARK(BM_PopupOpenAndFirstFrame)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

static void BM_RelicPageOpenAndFirstFrame(benchmark::State& state) {
    benchlate::ScratchDirectory home;
    vg::HeadlessDriver driver;
    GamePlay* play = startScene(driver);
    PanelRelicItemLayer* page = relicPage(play);
    auto* left = dynamic_cast<LeftPanelLayer*>(play->leftPanel);
    for (auto _ : state) {
        left->getTab(2)->activate();
        driver.step(1.0 / 60.0);
        state.PauseTiming();
        left->getTab(0)->activate();
        driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetLabel(page ? page->className() : "no page");
    vg::Director::getInstance().clearScenes();
}
BENCHMARK(BM_RelicPageOpenAndFirstFrame)->Unit(benchmark::kMicrosecond);

// One frame of a bag item dragged over the page.
static void BM_RelicPageDragFrame(benchmark::State& state) {
    benchlate::ScratchDirectory home;
    vg::HeadlessDriver driver;
    GamePlay* play = startScene(driver);
    PanelRelicItemLayer* page = relicPage(play);
    dynamic_cast<LeftPanelLayer*>(play->leftPanel)->getTab(2)->activate();
    driver.step();
    const vg::Vec2 from = page->bagPoint(5);
    const vg::Vec2 to = page->slotPoint(1);
    driver.touchBegan(0, from);
    driver.step();
    int n = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(n++ % 32) / 32.0f;
        driver.touchMoved(0, from + (to - from) * t);
        driver.step(1.0 / 60.0);
    }
    state.SetLabel(page->getDragIcon() ? "dragging" : "no drag");
    driver.touchEnded(0, from);
    driver.step();
    vg::Director::getInstance().clearScenes();
}
BENCHMARK(BM_RelicPageDragFrame)->Unit(benchmark::kMicrosecond);

// The relic popups: the obtained items (one new item), the salvage-all and
// the exchange questions, the relic help.
static void BM_RelicPopupOpenAndFirstFrame(benchmark::State& state) {
    benchlate::ScratchDirectory home;
    vg::HeadlessDriver driver;
    GamePlay* play = startScene(driver);
    relicPage(play);
    const int which = static_cast<int>(state.range(0));
    const char* label = "";
    for (auto _ : state) {
        switch (which) {
        case 0:
            play->popups().open(PopupRequest::relicItems(PopupRequest::kRelicRewarded, true));
            label = "BuyRelicItemLayer";
            break;
        case 1:
            RecoverEquipItemLayer::create(play, nullptr);
            label = "RecoverEquipItemLayer";
            break;
        case 2:
            ExchangeEquipLayer::create(play);
            label = "ExchangeEquipLayer";
            break;
        default:
            RelicItemHelpLayer::open(play);
            label = "RelicItemHelpLayer";
            break;
        }
        driver.step(1.0 / 60.0);
        state.PauseTiming();
        while (play->popups().closeTop()) {
        }
        // The bag keeps its size from round to round.
        RelicItemHandle* relics = RelicItemHandle::getInstance();
        while (relics->getUnEquipCount() > 8) {
            relics->setSelection(relics->getUnEquipCount() - 1, false);
            relics->delSelectRelicItem();
        }
        driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetLabel(label);
    vg::Director::getInstance().clearScenes();
}
BENCHMARK(BM_RelicPopupOpenAndFirstFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
