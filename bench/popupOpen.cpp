// Opening one popup of the settings, redeem-code, review, notice, offline,
// reminder, store and rewards screens over the battle scene and drawing its first
// frame, headless; each closed again before the next round.
#include <benchmark/benchmark.h>

#include "LateGame.h"
#include "battle/GamePlay.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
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
    case 7: return PopupRequest::of(PopupKind::Store);
    default: {
        PopupRequest reward = PopupRequest::of(PopupKind::Reward);
        reward.text = "A gift from the team";
        reward.rewards = {{3, 2}, {6, 30}, {5, 4}, {2, 5}, {1, 1}};
        return reward;
    }
    }
}

}  // namespace

static void BM_PopupOpenAndFirstFrame(benchmark::State& state) {
    benchlate::useDevelopmentSettings();
    benchlate::ScratchDirectory home;
    vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
    CurrentLanguage::getInstance()->setLanguageType();
    vg::HeadlessDriver driver;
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
BENCHMARK(BM_PopupOpenAndFirstFrame)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);
