// Opening one popup of the settings, redeem-code, review, notice, offline,
// reminder, store and rewards screens, the card book, a card pack and the
// info popup's relic item and ancient over the battle scene and drawing its
// first frame, headless; each closed again before the next round. And the
// frames of the whole card book while it is paged through.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "LateGame.h"
#include "battle/GamePlay.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "panels/MonsterCardLayer.h"
#include "panels/PopupLayer.h"
#include "platform/base/Array.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileUtils.h"
#include "platform/system/UserDefault.h"
#include "platform/widgets/TableView.h"
#include "services/screens/GameApplication.h"

namespace {

constexpr int kCardBook = 8;
constexpr int kCardPack = 9;
constexpr int kRelicInfo = 10;
constexpr int kAncientInfo = 11;
constexpr int kStore = 12;
constexpr int kLastRequest = kStore;

PopupRequest requestFor(int which) {
    switch (which) {
    case 0: return PopupRequest::of(PopupKind::Settings);
    case 1: return PopupRequest::of(PopupKind::ExChange);
    case 2: return PopupRequest::of(PopupKind::Review);
    case 3: return PopupRequest::notice(false, "Servers rest from 3 to 4 tonight for an update.");
    case 4: return PopupRequest::offlineGold(bigNumbers::big(123456789), 3725, nullptr);
    case 5: return PopupRequest::offlineDiamonds(25);
    case 6: return PopupRequest::diamondReminder(36, 1);
    case kCardBook: return PopupRequest::of(PopupKind::CardBook);
    case kCardPack: return PopupRequest::cardPack(0);
    case kRelicInfo:
    case kAncientInfo: return PopupRequest::of(PopupKind::Info);
    case kStore: return PopupRequest::of(PopupKind::Store);
    default: {
        PopupRequest reward = PopupRequest::of(PopupKind::Reward);
        reward.text = "A gift from the team";
        reward.rewards = {{3, 2}, {6, 30}, {5, 4}, {2, 5}, {1, 1}};
        return reward;
    }
    }
}

// The battle scene of a new game, started without a server.
GamePlay* startScene(vg::HeadlessDriver& driver) {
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
    // The book's help page has been seen: the book opens alone.
    vg::UserDefault::getInstance().setBoolForKey(MonsterCardLayer::kExplainedKey, true);
    return play;
}

// Every card owned a few times, so each page shows its pictures and stars.
void fillCardBook(GamePlay* play, int copies) {
    for (const auto& item : play->engine->getMonsterCardInfo()->items())
        if (vg::Dictionary* card = recordAccess::asDict(item.get()))
            recordAccess::setNumber(card, "cardNumber", copies);
}

// What the info popup's kinds need: four relic items, the first one shown,
// and an ancient with levels to buy.
void prepareInfo(GamePlay* play, int which) {
    if (which == kRelicInfo) {
        RelicItemHandle* relics = RelicItemHandle::getInstance();
        while (relics->getEquipCount() + relics->getUnEquipCount() < 6) relics->addRelicItem(120, 120, true, true);
        relics->setSelection(0, false);
        relics->setSelectFromPopup(false);
        play->infoPopupKind = PopupLayer::kRelicItem;
        play->infoPopupIndex = 0;
    } else if (which == kAncientInfo) {
        for (const auto& item : play->engine->ancientTable->items()) {
            vg::Dictionary* ancient = recordAccess::asDict(item.get());
            if (!ancient || recordAccess::intOf(ancient, "id") != PopupLayer::kThousandLevelsAncient) continue;
            recordAccess::setFlag(ancient, "owned", true);
            recordAccess::setNumber(ancient, "level", 5);
        }
        play->engine->addHerosoul(2500);
        play->infoPopupKind = PopupLayer::kAncient;
        play->infoPopupIndex = 0;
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
    GamePlay* play = startScene(driver);
    const int which = static_cast<int>(state.range(0));
    if (which == kCardBook) fillCardBook(play, 7);
    prepareInfo(play, which);
    const PopupRequest request = requestFor(which);
    for (auto _ : state) {
        play->popups().open(request);
        driver.step(1.0 / 60.0);
        state.PauseTiming();
        while (play->popups().closeTop()) {}
        // Each pack draws from the same book.
        if (which == kCardPack) fillCardBook(play, 0);
        driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetLabel(popupKindName(request.kind));
    vg::Director::getInstance().clearScenes();
}
BENCHMARK(BM_PopupOpenAndFirstFrame)->DenseRange(0, kLastRequest)->Unit(benchmark::kMicrosecond);

// One frame of the full card book while it is paged through: a swipe of a
// fifth of the page every 20 frames, forth to the last page and back. The
// slowest frame is reported beside the mean.
static void BM_CardBookPagingFrame(benchmark::State& state) {
    benchlate::useDevelopmentSettings();
    benchlate::ScratchDirectory home;
    vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
    CurrentLanguage::getInstance()->setLanguageType();
    vg::HeadlessDriver driver;
    driver.backend().setKeepDrawList(false);
    GamePlay* play = startScene(driver);
    fillCardBook(play, 7);
    play->popups().open(PopupRequest::of(PopupKind::CardBook));
    driver.step(1.0 / 60.0);
    MonsterCardLayer* book = nullptr;
    for (PopupFrame* popup : PopupFrame::openOn(play))
        if (auto* found = dynamic_cast<MonsterCardLayer*>(popup)) book = found;
    if (!book) {
        state.SkipWithError("the card book did not open");
        return;
    }
    vg::TableView* list = book->getList();
    const vg::Size view = list->getViewSize();
    const vg::Vec2 middle = list->convertToWorldSpace(vg::Vec2(0.5f * view.width, 0.5f * view.height));
    const vg::Vec2 turn(0.2f * view.width, 0);
    int frame = 0;
    int direction = -1;  // a swipe to the left turns to the next page
    // The slowest frame by the wall clock, and by this thread's own time
    // (which a busy machine's other work does not lengthen).
    double slowest = 0;
    double slowestOwn = 0;
    const auto ownMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
    };
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        const double ownBegan = ownMs();
        if (frame % 20 == 0) {
            if (book->getShownPage() >= book->getPages() - 1) direction = 1;
            if (book->getShownPage() <= 0) direction = -1;
            driver.swipe(middle, middle + turn * static_cast<float>(direction), 3);
        }
        driver.step(1.0 / 60.0);
        ++frame;
        slowestOwn = std::max(slowestOwn, ownMs() - ownBegan);
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_cpu_ms"] = slowestOwn;
    state.counters["pages"] = book->getPages();
    vg::Director::getInstance().clearScenes();
}
BENCHMARK(BM_CardBookPagingFrame)->Unit(benchmark::kMicrosecond);
