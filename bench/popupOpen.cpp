// Opening one popup of the settings, redeem-code, review, notice, offline,
// reminder, rewards, message board and composer screens over the battle
// scene and drawing its first frame, headless; each closed again before the
// next round. The barrage's confirmation opens over its composer; the board
// with 1,000 lines scrolls one frame at a time.
#include <benchmark/benchmark.h>

#include "LateGame.h"
#include "battle/GamePlay.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "panels/kit/TextEntry.h"
#include "platform/widgets/ScrollView.h"
#include "popups/ConfirmSendBarrage.h"
#include "popups/MessageLayer.h"
#include "popups/PopUpSendMsgLayer.h"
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
    case 8: return PopupRequest::of(PopupKind::MessageBoard);
    case 9: return PopupRequest::composer(1);
    case 10: return PopupRequest::composer(3);
    default: {
        PopupRequest reward = PopupRequest::of(PopupKind::Reward);
        reward.text = "A gift from the team";
        reward.rewards = {{3, 2}, {6, 30}, {5, 4}, {2, 5}, {1, 1}};
        return reward;
    }
    }
}

// A full message reply: 100 big-board and 40 whisper records.
std::string messageReply() {
    std::string big, small;
    for (int i = 1; i <= 100; ++i)
        big += std::string(i > 1 ? "," : "") + R"({"mid":)" + std::to_string(i) +
               R"(,"name":"Player)" + std::to_string(i) + R"(","memo":"Hello from the big board","mcolor":11})";
    for (int i = 1; i <= 40; ++i)
        small += std::string(i > 1 ? "," : "") + R"({"mid":)" + std::to_string(i) + R"(,"name":"P","memo":"psst","mcolor":12})";
    return R"({"errorcode":"0","dzb":[)" + big + R"(],"xdxx":[)" + small + "]}";
}

// The battle scene with its saved game, the first frame drawn.
struct BattleBench {
    benchlate::ScratchDirectory home;
    vg::HeadlessDriver driver;
    GamePlay* play = nullptr;

    BattleBench() {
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
    }
    ~BattleBench() { vg::Director::getInstance().clearScenes(); }
};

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
    play->engine->getMessageData(messageReply());
    for (auto _ : state) {
        // The board opens as its reply arrives, and reads it.
        if (request.kind == PopupKind::MessageBoard) {
            play->openMessageLayer();
        } else {
            play->popups().open(request);
        }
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
BENCHMARK(BM_PopupOpenAndFirstFrame)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

// The barrage's confirmation over its composer, with its first frame.
static void BM_BarrageConfirmationOpen(benchmark::State& state) {
    BattleBench bench;
    bench.play->popups().open(PopupRequest::composer(3));
    auto* composer = dynamic_cast<PopUpSendMsgLayer*>(PopupFrame::openOn(bench.play).back());
    composer->getEntry()->setText("Zone five!");
    for (auto _ : state) {
        composer->send();
        bench.driver.step(1.0 / 60.0);
        state.PauseTiming();
        if (ConfirmSendBarrage* confirmation = composer->getConfirmation()) confirmation->close();
        bench.driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BarrageConfirmationOpen)->Unit(benchmark::kMicrosecond);

// One frame of the board while its big list of 1,000 lines scrolls.
static void BM_MessageBoardScrollFrame(benchmark::State& state) {
    BattleBench bench;
    bench.play->popups().open(PopupRequest::of(PopupKind::MessageBoard));
    auto* board = dynamic_cast<MessageLayer*>(PopupFrame::openOn(bench.play).back());
    for (int i = 0; i < 1000; ++i) {
        MessageLayer::Message message;
        message.name = "Player" + std::to_string(i);
        message.memo = "Line " + std::to_string(i) + " of the big board";
        message.colour = 10 + i % 4;
        board->updateMessageData(MessageLayer::kBigTag, message);
    }
    vg::ScrollView* scroll = board->getScroll(MessageLayer::kBigTag);
    const float lowest = scroll->minContainerOffset().y;
    float offset = 0;
    for (auto _ : state) {
        offset -= 7.0f;
        if (offset < lowest) offset = 0;
        scroll->setContentOffset(vg::Vec2(0, offset));
        bench.driver.step(1.0 / 60.0);
    }
    state.SetLabel(std::to_string(board->lines(MessageLayer::kBigTag).size()) + " lines");
}
BENCHMARK(BM_MessageBoardScrollFrame)->Unit(benchmark::kMicrosecond);
