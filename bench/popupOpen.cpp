// Opening one popup of the settings, redeem-code, review, notice, offline,
// reminder, rewards, ranking, share and WeChat screens over the battle scene
// and drawing its first frame, headless; each closed again before the next
// round. And the ranking of 1,000 rows scrolled frame by frame.
#include <benchmark/benchmark.h>

#include "LateGame.h"
#include "battle/GamePlay.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "panels/kit/PopupFrame.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileUtils.h"
#include "popups/RankingLayer.h"
#include "popups/ShareLayer.h"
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
    case 7: {
        PopupRequest reward = PopupRequest::of(PopupKind::Reward);
        reward.text = "A gift from the team";
        reward.rewards = {{3, 2}, {6, 30}, {5, 4}, {2, 5}, {1, 1}};
        return reward;
    }
    case 8: return PopupRequest::of(PopupKind::Ranking);
    case 9: return PopupRequest::of(PopupKind::Share);
    case 10: {
        PopupRequest sheet = PopupRequest::of(PopupKind::ShareMessage);
        sheet.number = ShareLayer::kWeiboChannel;
        return sheet;
    }
    default: return PopupRequest::of(PopupKind::Wechat);
    }
}

constexpr int kRankingRows = 1000;

// A ranking reply of that many rows, the player's own among them.
std::string rankingReply(int rows) {
    const char* countries[] = {"USA", "CHN", "JPN", "KOR", "FRA", "GER", "U.N.", "???"};
    std::string body = R"({"errorcode":"0","errorstr":"Success","group":"Gold","result":[)";
    for (int i = 0; i < rows; ++i) {
        body += (i ? "," : "") + std::string(R"({"type":")") + (i == 42 ? "owner" : "other") + R"(","rank":")" +
                std::to_string(i + 1) + R"(","nickname":"Player)" + std::to_string(i) + R"(","country":")" +
                countries[i % 8] + R"(","highestzone":")" + std::to_string(5000 - i) + R"("})";
    }
    return body + R"(],"resultme":[]})";
}

// The battle scene with a new game, headless, for the benchmarks below.
struct Battle {
    Battle() {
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
        play = dynamic_cast<GamePlay*>(scene->getChildren().front().get());
        ConfigData::getInstance()->userId = "4711";
        play->engine->getCheckData("{\"errorcode\":\"0\",\"errorstr\":\"NoData\",\"result\":\"4711\"}", "NoData",
                                   0, Engine::localCheckValue("4711"));
        driver.step();
        // The ranking lists its rows from zone 50 on.
        play->engine->highestZone = 120;
        play->engine->getRankData(rankingReply(kRankingRows), "Success");
    }
    ~Battle() { vg::Director::getInstance().clearScenes(); }

    benchlate::ScratchDirectory home;
    vg::HeadlessDriver driver;
    GamePlay* play = nullptr;
};

}  // namespace

static void BM_PopupOpenAndFirstFrame(benchmark::State& state) {
    Battle battle;
    GamePlay* play = battle.play;
    const PopupRequest request = requestFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        play->popups().open(request);
        battle.driver.step(1.0 / 60.0);
        state.PauseTiming();
        while (play->popups().closeTop()) {
        }
        battle.driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetLabel(popupKindName(request.kind));
}
BENCHMARK(BM_PopupOpenAndFirstFrame)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

// One frame of the ranking's 1,000 rows scrolling: a step of the list, the
// rows that come into view built, the frame drawn.
static void BM_RankingScrollFrame(benchmark::State& state) {
    Battle battle;
    battle.play->popups().open(PopupRequest::of(PopupKind::Ranking));
    RankingLayer* ranking = nullptr;
    for (PopupFrame* popup : PopupFrame::openOn(battle.play))
        if (auto* found = dynamic_cast<RankingLayer*>(popup)) ranking = found;
    if (!ranking || ranking->getList()->getNumberOfCells() + 1 != kRankingRows) {
        state.SkipWithError("the ranking did not open with its rows");
        return;
    }
    vg::TableView* list = ranking->getList();
    battle.driver.step(1.0 / 60.0);
    const float top = list->getContentOffset().y;
    // Top-down: the first rows show at the lowest offset, the last ones at 0.
    const float length = -top;
    float scrolled = 0;
    for (auto _ : state) {
        // About a row every three frames, back to the top at the end.
        scrolled += 17;
        if (scrolled > length) scrolled = 0;
        list->setContentOffset(vg::Vec2(0, top + scrolled));
        battle.driver.step(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("offset range " + std::to_string(static_cast<int>(length)));
}
BENCHMARK(BM_RankingScrollFrame)->Unit(benchmark::kMicrosecond);
