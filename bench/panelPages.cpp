// The progression screens over the battle scene, headless: the ancients and
// achievements lists at their largest (every ancient summoned, every
// achievement listed) dragged by a finger near their end for one frame
// (goal: under 0.2 ms over the scene's own frame, given as the baseline),
// and each screen of the info popup, the statistics, the summon, the help
// pages, the guide, the tip and the two pages opened with its first frame
// (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "BattleBench.h"
#include "battle/GamePlay.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/RecordAccess.h"
#include "panels/GamePanels.h"
#include "panels/GamePopups.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelAchievementLayer.h"
#include "panels/PanelAncientLayer.h"
#include "panels/PopupLayer.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileUtils.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TableView.h"
#include "services/screens/GameApplication.h"

namespace {

// A battle scene on a new game, the tutorial done, with souls to spend.
class Battle : public benchbattle::BattleBench {
public:
    Battle() {
        Engine& engine = *play->engine;
        // Past the tutorial's digits (hero stages, helps, the ancients guides).
        engine.setCurrenStep(200114 - engine.getCurrenStep());
        engine.addHerosoul(1000000);
        play->UpdateGameInfosFromEngineData();
    }
    LeftPanelLayer* left() const { return dynamic_cast<LeftPanelLayer*>(play->getLeftPanel()); }
    void showTab(int tag) {
        left()->menuButtonsCallback(tag);
        while (play->popups().closeTop()) {
        }
        driver.step();
    }
    // Every ancient summoned, the page listing them.
    void summonAll() {
        Engine& engine = *play->engine;
        for (int n = 0; n < 64; ++n) {
            const vg::Dictionary* offer = recordAccess::dictAt(engine.getAncientCellData(false), 0);
            if (!offer || !engine.setAcceptAncient(recordAccess::intOf(offer, "id"))) break;
        }
        play->UpdateGameInfosFromEngineData();
        play->leftPanel->checkIsOpenAncient();
    }

};

// A finger on the list at its far end (the last rows, the largest offset of
// a list filled top-down), moving half a row a frame over the last six rows
// and back.
void dragNearTheEnd(benchmark::State& state, Battle& battle, vg::ScrollView* table, float rowHeight) {
    const float toWorld = table->getViewRectInWorld().size.height / table->getViewSize().height;
    const float row = rowHeight / toWorld;
    const vg::Vec2 end = table->maxContainerOffset();
    table->setContentOffset(vg::Vec2(end.x, end.y - 3 * row));
    battle.driver.step();
    const vg::Rect view = table->getViewRectInWorld();
    const float x = view.getMidX();
    float y = view.getMidY();
    float direction = 1;
    battle.driver.touchBegan(0, vg::Vec2(x, y));
    for (auto _ : state) {
        y += 0.5f * rowHeight * direction;
        if (y >= view.getMidY() + 2.5f * rowHeight || y <= view.getMidY() - 2.5f * rowHeight) direction = -direction;
        battle.driver.touchMoved(0, vg::Vec2(x, y));
        battle.driver.step(1.0 / 60.0);
    }
    battle.driver.touchEnded(0, vg::Vec2(x, y));
    state.counters["contentHeight"] = table->getContainer()->getContentSize().height;
    state.counters["offsetY"] = table->getContentOffset().y;
    state.counters["nodes"] = static_cast<double>(table->getContainer()->getChildren().size());
}

}  // namespace

// The scene's own frame with the heroes page: the baseline of the two below.
static void BM_SceneFrameBaseline(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) battle.driver.step(1.0 / 60.0);
}
BENCHMARK(BM_SceneFrameBaseline)->Unit(benchmark::kMicrosecond);

static void BM_AncientsListDraggedAtItsEnd(benchmark::State& state) {
    Battle battle;
    battle.summonAll();
    battle.showTab(3);
    PanelAncientLayer* page = battle.left()->getAncientPanel();
    dragNearTheEnd(state, battle, page->getTable(), page->cellSizeForTable(page->getTable()).height * battle.play->uiScale);
}
BENCHMARK(BM_AncientsListDraggedAtItsEnd)->Unit(benchmark::kMicrosecond);

static void BM_AchievementsListDraggedAtItsEnd(benchmark::State& state) {
    Battle battle;
    battle.showTab(1);
    PanelAchievementLayer* page = battle.left()->getAchievementPanel();
    // Its icons stand in rows of a scroll view; a finger step of 60 points.
    dragNearTheEnd(state, battle, page->getScrollView(), 60 * battle.play->uiScale);
}
BENCHMARK(BM_AchievementsListDraggedAtItsEnd)->Unit(benchmark::kMicrosecond);

namespace {

struct Screen {
    const char* name;
    // Opens the screen; close() takes it away again.
    std::function<void(Battle&)> open;
    std::function<void(Battle&)> close;
};

void closePopups(Battle& battle) {
    while (battle.play->popups().closeTop()) {
    }
}

Screen info(const char* name, int kind, int index) {
    return {name,
            [kind, index](Battle& battle) {
                battle.play->infoPopupKind = kind;
                battle.play->infoPopupIndex = index;
                battle.play->popups().open(PopupRequest::of(PopupKind::Info));
            },
            closePopups};
}

Screen popup(const char* name, PopupKind kind) {
    return {name, [kind](Battle& battle) { battle.play->popups().open(PopupRequest::of(kind)); }, closePopups};
}

Screen page(const char* name, int tag) {
    return {name, [tag](Battle& battle) { battle.left()->menuButtonsCallback(tag); },
            [](Battle& battle) {
                closePopups(battle);
                battle.left()->menuButtonsCallback(0);
            }};
}

Screen screenFor(int which) {
    switch (which) {
    case 0: return info("InfoUpgrade", PopupLayer::kUpgrade, 0);
    case 1: return info("InfoAchievement", PopupLayer::kAchievement, 0);
    case 2: return info("InfoSkill", PopupLayer::kSkill, 5);
    case 3: return info("InfoAncientsBonus", PopupLayer::kAncientsBonus, 0);
    case 4: return popup("Statistics", PopupKind::Records);
    case 5: return popup("Summon", PopupKind::AncientSummon);
    case 6: return popup("AncientsHelp", PopupKind::Help);
    case 7: return popup("HeroHelp", PopupKind::HeroHelp);
    case 8: return popup("DreamSkillTip", PopupKind::DreamSkillTip);
    case 9:
        return {"Guide",
                [](Battle& battle) {
                    vg::MenuItemImage* tab = battle.left()->getTab(3);
                    battle.play->popups().open(
                        PopupRequest::guide(tab, tab->convertToWorldSpace(vg::Vec2(0, 0)), false, nullptr));
                },
                closePopups};
    case 10: return page("AncientsPage", 3);
    default: return page("AchievementsPage", 1);
    }
}

}  // namespace

static void BM_ProgressionScreenOpenAndFirstFrame(benchmark::State& state) {
    Battle battle;
    const int which = static_cast<int>(state.range(0));
    // The ancients' screens at their fullest; the summon keeps its offers.
    if (which == 3 || which == 10) battle.summonAll();
    const Screen screen = screenFor(which);
    for (auto _ : state) {
        screen.open(battle);
        battle.driver.step(1.0 / 60.0);
        state.PauseTiming();
        screen.close(battle);
        battle.driver.step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetLabel(screen.name);
}
BENCHMARK(BM_ProgressionScreenOpenAndFirstFrame)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);
