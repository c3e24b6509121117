// Opening each popup of the table below over the battle scene and drawing its
// first frame, headless; each closed again before the next round. And frames
// of the longest lists: the whole card book paged through, the ranking of
// 1,000 rows scrolled, the message board of 1,000 lines scrolled; the
// barrage's confirmation over its composer. The tasks page made with a full
// band of mercenaries. The relic items page: switching to it with its first
// frame, one frame of a drag over it, and the relic popups opened from it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

#include "BattleBench.h"
#include "battle/GamePlay.h"
#include "model/base/BigNumbers.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/RelicItemHandle.h"
#include "model/taskLogic.h"
#include "model/base/RecordAccess.h"
#include "panels/GamePanels.h"
#include "panels/ExchangeEquipLayer.h"
#include "panels/GamePopups.h"
#include "panels/LeftPanelLayer.h"
#include "panels/MonsterCardLayer.h"
#include "panels/PanelRelicItemLayer.h"
#include "panels/PopupLayer.h"
#include "panels/RecoverEquipItemLayer.h"
#include "panels/RelicItemHelpLayer.h"
#include "panels/TaskLayer.h"
#include "panels/kit/PopupFrame.h"
#include "panels/kit/TextEntry.h"
#include "platform/base/Array.h"
#include "platform/base/Dictionary.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileUtils.h"
#include "platform/system/UserDefault.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TableView.h"
#include "popups/ConfirmSendBarrage.h"
#include "popups/MessageLayer.h"
#include "popups/PopUpSendMsgLayer.h"
#include "popups/RankingLayer.h"
#include "popups/ShareLayer.h"
#include "services/screens/GameApplication.h"

namespace {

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

// The battle scene of a new game with the replies and settings the popups
// below show.
struct Battle : benchbattle::BattleBench {
    Battle() {
        // The book's help page has been seen: the book opens alone.
        vg::UserDefault::getInstance().setBoolForKey(MonsterCardLayer::kExplainedKey, true);
        // The ranking lists its rows from zone 50 on.
        play->engine->highestZone = 120;
        play->engine->getRankData(rankingReply(kRankingRows), "Success");
    }
};

// Every card owned a few times, so each page shows its pictures and stars.
void fillCardBook(GamePlay* play, int copies) {
    for (const auto& item : play->engine->getMonsterCardInfo()->items())
        if (vg::Dictionary* card = recordAccess::asDict(item.get()))
            recordAccess::setNumber(card, "cardNumber", copies);
}

// Four relic items and more, the first one shown in the info popup.
void prepareRelicInfo(GamePlay* play) {
    RelicItemHandle* relics = RelicItemHandle::getInstance();
    while (relics->getEquipCount() + relics->getUnEquipCount() < 6) relics->addRelicItem(120, 120, true, true);
    relics->setSelection(0, false);
    relics->setSelectFromPopup(false);
    play->infoPopupKind = PopupLayer::kRelicItem;
    play->infoPopupIndex = 0;
}

// An ancient with levels to buy, shown in the info popup.
void prepareAncientInfo(GamePlay* play) {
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

// Four items equipped and eight in the bag (two full rows), points for an exchange.
PanelRelicItemLayer* relicPage(GamePlay* play) {
    RelicItemHandle* relics = RelicItemHandle::getInstance();
    while (relics->getEquipCount() + relics->getUnEquipCount() < 12) relics->addRelicItem(150, 150, false, true);
    relics->deductSalvagePoints(3000);
    auto* left = dynamic_cast<LeftPanelLayer*>(play->leftPanel);
    return left ? left->getRelicPanel() : nullptr;
}

// One popup to open: its request, what the game needs first, and what to do
// after each close (nothing when empty).
struct Case {
    std::function<PopupRequest()> request;
    std::function<void(GamePlay*)> prepare;
    std::function<void(GamePlay*)> afterClose;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {[] { return PopupRequest::of(PopupKind::Settings); }, {}, {}},
        {[] { return PopupRequest::of(PopupKind::ExChange); }, {}, {}},
        {[] { return PopupRequest::of(PopupKind::Review); }, {}, {}},
        {[] { return PopupRequest::notice(false, "Servers rest from 3 to 4 tonight for an update."); }, {}, {}},
        {[] { return PopupRequest::offlineGold(bigNumbers::big(123456789), 3725, nullptr); }, {}, {}},
        {[] { return PopupRequest::offlineDiamonds(25); }, {}, {}},
        {[] { return PopupRequest::diamondReminder(36, 1); }, {}, {}},
        {[] {
             PopupRequest reward = PopupRequest::of(PopupKind::Reward);
             reward.text = "A gift from the team";
             reward.rewards = {{3, 2}, {6, 30}, {5, 4}, {2, 5}, {1, 1}};
             return reward;
         },
         {}, {}},
        {[] { return PopupRequest::of(PopupKind::CardBook); }, [](GamePlay* play) { fillCardBook(play, 7); }, {}},
        // Each pack draws from the same book.
        {[] { return PopupRequest::cardPack(0); }, {}, [](GamePlay* play) { fillCardBook(play, 0); }},
        {[] { return PopupRequest::of(PopupKind::Info); }, prepareRelicInfo, {}},
        {[] { return PopupRequest::of(PopupKind::Info); }, prepareAncientInfo, {}},
        {[] { return PopupRequest::of(PopupKind::Ranking); }, {}, {}},
        {[] { return PopupRequest::of(PopupKind::Share); }, {}, {}},
        {[] {
             PopupRequest sheet = PopupRequest::of(PopupKind::ShareMessage);
             sheet.number = ShareLayer::kWeiboChannel;
             return sheet;
         },
         {}, {}},
        {[] { return PopupRequest::of(PopupKind::Wechat); }, {}, {}},
        {[] { return PopupRequest::of(PopupKind::DiamondShop); }, {}, {}},
        {[] { return PopupRequest::of(PopupKind::Gilded); }, {}, {}},
        {[] { return PopupRequest::of(PopupKind::MessageBoard); },
         [](GamePlay* play) { play->engine->getMessageData(messageReply()); }, {}},
        {[] { return PopupRequest::composer(1); }, {}, {}},
        {[] { return PopupRequest::composer(3); }, {}, {}},
        {[] { return PopupRequest::of(PopupKind::Store); }, {}, {}},
    };
    return all;
}

}  // namespace

static void BM_PopupOpenAndFirstFrame(benchmark::State& state) {
    Battle battle;
    GamePlay* play = battle.play;
    const Case& c = cases()[static_cast<std::size_t>(state.range(0))];
    if (c.prepare) c.prepare(play);
    const PopupRequest request = c.request();
    for (auto _ : state) {
        // The board opens as its reply arrives, and reads it.
        if (request.kind == PopupKind::MessageBoard) {
            play->openMessageLayer();
        } else {
            play->popups().open(request);
        }
        battle.driver.step(1.0 / 60.0);
        state.PauseTiming();
        while (play->popups().closeTop()) {
        }
        if (c.afterClose) c.afterClose(play);
        battle.driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetLabel(popupKindName(request.kind));
}
BENCHMARK(BM_PopupOpenAndFirstFrame)
    ->DenseRange(0, static_cast<int>(cases().size()) - 1)
    ->Unit(benchmark::kMicrosecond);

// One frame of the full card book while it is paged through: a swipe of a
// fifth of the page every 20 frames, forth to the last page and back. The
// slowest frame is reported beside the mean.
static void BM_CardBookPagingFrame(benchmark::State& state) {
    Battle battle;
    GamePlay* play = battle.play;
    fillCardBook(play, 7);
    play->popups().open(PopupRequest::of(PopupKind::CardBook));
    battle.driver.step(1.0 / 60.0);
    MonsterCardLayer* book = battle.shown<MonsterCardLayer>();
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
            battle.driver.swipe(middle, middle + turn * static_cast<float>(direction), 3);
        }
        battle.driver.step(1.0 / 60.0);
        ++frame;
        slowestOwn = std::max(slowestOwn, ownMs() - ownBegan);
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_cpu_ms"] = slowestOwn;
    state.counters["pages"] = book->getPages();
}
BENCHMARK(BM_CardBookPagingFrame)->Unit(benchmark::kMicrosecond);

// One frame of the ranking's 1,000 rows scrolling: a step of the list, the
// rows that come into view built, the frame drawn.
static void BM_RankingScrollFrame(benchmark::State& state) {
    Battle battle;
    battle.play->popups().open(PopupRequest::of(PopupKind::Ranking));
    RankingLayer* ranking = battle.shown<RankingLayer>();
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

static void BM_RelicPageOpenAndFirstFrame(benchmark::State& state) {
    Battle battle;
    GamePlay* play = battle.play;
    PanelRelicItemLayer* page = relicPage(play);
    auto* left = dynamic_cast<LeftPanelLayer*>(play->leftPanel);
    for (auto _ : state) {
        left->getTab(2)->activate();
        battle.driver.step(1.0 / 60.0);
        state.PauseTiming();
        left->getTab(0)->activate();
        battle.driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetLabel(page ? page->className() : "no page");
}
BENCHMARK(BM_RelicPageOpenAndFirstFrame)->Unit(benchmark::kMicrosecond);

// One frame of a bag item dragged over the page.
static void BM_RelicPageDragFrame(benchmark::State& state) {
    Battle battle;
    GamePlay* play = battle.play;
    PanelRelicItemLayer* page = relicPage(play);
    dynamic_cast<LeftPanelLayer*>(play->leftPanel)->getTab(2)->activate();
    battle.driver.step();
    const vg::Vec2 from = page->bagPoint(5);
    const vg::Vec2 to = page->slotPoint(1);
    battle.driver.touchBegan(0, from);
    battle.driver.step();
    int n = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(n++ % 32) / 32.0f;
        battle.driver.touchMoved(0, from + (to - from) * t);
        battle.driver.step(1.0 / 60.0);
    }
    state.SetLabel(page->getDragIcon() ? "dragging" : "no drag");
    battle.driver.touchEnded(0, from);
    battle.driver.step();
}
BENCHMARK(BM_RelicPageDragFrame)->Unit(benchmark::kMicrosecond);

// The relic popups: the obtained items (one new item), the salvage-all and
// the exchange questions, the relic help.
static void BM_RelicPopupOpenAndFirstFrame(benchmark::State& state) {
    Battle battle;
    GamePlay* play = battle.play;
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
        battle.driver.step(1.0 / 60.0);
        state.PauseTiming();
        while (play->popups().closeTop()) {
        }
        // The bag keeps its size from round to round.
        RelicItemHandle* relics = RelicItemHandle::getInstance();
        while (relics->getUnEquipCount() > 8) {
            relics->setSelection(relics->getUnEquipCount() - 1, false);
            relics->delSelectRelicItem();
        }
        battle.driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetLabel(label);
}
BENCHMARK(BM_RelicPopupOpenAndFirstFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The barrage's confirmation over its composer, with its first frame.
static void BM_BarrageConfirmationOpen(benchmark::State& state) {
    Battle battle;
    battle.play->popups().open(PopupRequest::composer(3));
    auto* composer = battle.shown<PopUpSendMsgLayer>();
    if (!composer) {
        state.SkipWithError("the composer did not open");
        return;
    }
    composer->getEntry()->setText("Zone five!");
    for (auto _ : state) {
        composer->send();
        battle.driver.step(1.0 / 60.0);
        state.PauseTiming();
        if (ConfirmSendBarrage* confirmation = composer->getConfirmation()) confirmation->close();
        battle.driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BarrageConfirmationOpen)->Unit(benchmark::kMicrosecond);

// One frame of the board while its big list of 1,000 lines scrolls.
static void BM_MessageBoardScrollFrame(benchmark::State& state) {
    benchbattle::BattleBench battle;
    battle.play->popups().open(PopupRequest::of(PopupKind::MessageBoard));
    auto* board = battle.shown<MessageLayer>();
    if (!board) {
        state.SkipWithError("the board did not open");
        return;
    }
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
        battle.driver.step(1.0 / 60.0);
    }
    state.SetLabel(std::to_string(board->lines(MessageLayer::kBigTag).size()) + " lines");
}
BENCHMARK(BM_MessageBoardScrollFrame)->Unit(benchmark::kMicrosecond);

// The tasks page made and shown with five mercenaries, three of them on
// tasks, and its first frame drawn (the rows and their countdowns included).
static void BM_TaskPageOpenAndFirstFrame(benchmark::State& state) {
    Battle battle;
    GamePlay* play = battle.play;
    Engine& engine = *play->engine;
    for (int zone = static_cast<int>(engine.getZoneList()->count()); zone <= TaskLayer::kUnlockZones; ++zone)
        engine.addZoneList(zone);
    play->UpdateGameInfosFromEngineData();
    for (int i = 0; i < TaskLayer::kMaxMercenaries; ++i) {
        vg::Dictionary* record = taskLogic::getInstance()->addOneMercenary();
        if (i < 3) {
            recordAccess::setText(record, "taskId", std::to_string(i + 1));
            recordAccess::setText(record, "time", std::to_string(600 * (i + 1)));
        }
    }
    vg::RefPtr<vg::Node> parent(vg::Node::create());
    play->addChild(parent.get(), 8);
    for (auto _ : state) {
        auto page = vg::makeRef<TaskLayer>();
        page->initWithSuperScene(play, parent.get());
        page->showLayer(true);
        battle.driver.step(1.0 / 60.0);
        state.PauseTiming();
        page.reset();
        battle.driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetLabel("TaskLayer");
}
BENCHMARK(BM_TaskPageOpenAndFirstFrame)->Unit(benchmark::kMicrosecond);
