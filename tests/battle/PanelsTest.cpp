/*
 * Drives the battle's side panels and popups as a player would and checks the game state behind
 * them. Each test starts the game through BattleFixture, acts by touches from driver_ or by
 * calling a callback directly, lets time run, and then reads play_, its engine or the panel. The
 * zone tests open zones by setting the kill count one short and showing the next monster. The hero
 * tests first need gold in the total and a panel updated from it. Stepping the driver matters
 * throughout: closing popups and rebuilt rows are checked only after time has run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/BattleFixture.h"
#include "battle/LevelLayer.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "panels/LeftPanelLayer.h"
#include "panels/LevelupPopLayer.h"
#include "panels/PanelHeroLayer.h"
#include "panels/PopupLayer.h"
#include "panels/kit/StandInPopup.h"
#include "platform/system/NotificationCenter.h"
#include "platform/base/TextFormat.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Label.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"

using namespace bigNumbers;

namespace {

// The helpers read play_, so they may be called only after start() has succeeded.
class PanelsTest : public BattleFixture {
public:
    // Null when the left panel is missing or of another type, so callers assert on the result
    // before using it.
    PanelHeroLayer* heroPanel() const {
        auto* panel = dynamic_cast<LeftPanelLayer*>(play_->getLeftPanel());
        return panel ? panel->getHeroPanel() : nullptr;
    }
    // The hero tutorial's spotlights stay away.
    void finishTutorial() { play_->engine->setCurrenStep(4 - play_->engine->getCurrenStep()); }
    // Adds to the player's total and runs one step, so the panel has had a chance to react before
    // a button is looked at.
    void giveGold(double gold) {
        play_->UpdateTotalGold(big(gold));
        driver_.step();
    }
    // The node's centre in screen coordinates, ready for a touch. It goes stale as soon as a list
    // scrolls, so it has to be worked out again after each move.
    static vg::Vec2 centreOf(vg::Node* node) {
        const vg::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(vg::Vec2(box.getMidX(), box.getMidY()));
    }
    // Ids count from 1 and the list from 0, so hero 1 is entry 0. The level comes from the engine,
    // not from what the panel shows.
    int heroLevel(int id) const {
        return recordAccess::intOf(recordAccess::dictAt(play_->engine->getHeroInfos(), id - 1), "level");
    }
};

// ---- Zones strip -------------------------------------------------------

struct NewZoneCase {
    const char* name;
    bool autoNext;
    int zoneAfter;
    // Whether the strip should carry its mark for a new zone that the player has not entered.
    bool marked;
};

class NewZoneTest : public PanelsTest, public ::testing::WithParamInterface<NewZoneCase> {};

// Completes zone 1 with its last kill. Zone 2 opens in both cases; auto-next decides only whether
// the player moves there or stays and gets the mark. The game and the engine must agree on the
// zone.
TEST_P(NewZoneTest, CompletingTheFrontierOpensTheNextZone) {
    ASSERT_NE(start(), nullptr);
    const NewZoneCase& c = GetParam();
    play_->useAutoNext = c.autoNext;
    // One kill short of complete, so the single call below finishes the zone.
    play_->zoneKills = play_->zoneMonsterCount - 1;
    play_->ShowNextMonster();
    driver_.step();
    driver_.step();
    EXPECT_EQ(play_->unlockedZoneCount, 2) << c.name;
    EXPECT_EQ(play_->currentZone, c.zoneAfter) << c.name;
    EXPECT_EQ(play_->engine->getCurrentLevel(), c.zoneAfter) << c.name;
    EXPECT_EQ(play_->levelLayer->getNewZoneMark() != nullptr, c.marked) << c.name;
    // Moving on starts a fresh count for zone 2, while staying keeps zone 1's full count of 100.
    EXPECT_EQ(play_->zoneKills, c.autoNext ? 0 : 100) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Steps, NewZoneTest,
                         ::testing::Values(NewZoneCase{"AutoNextMovesOn", true, 2, false},
                                           NewZoneCase{"WithoutAutoNextTheCellIsMarked", false, 1, true}),
                         [](const ::testing::TestParamInfo<NewZoneCase>& info) { return info.param.name; });

TEST_F(PanelsTest, TouchingACellMovesThereAndTheCurrentCellDoesNothing) {
    ASSERT_NE(start(), nullptr);
    // With auto-next off, zone 2 opens while the player stays on zone 1, so there is a second cell
    // to touch.
    play_->useAutoNext = false;
    play_->zoneKills = play_->zoneMonsterCount - 1;
    play_->ShowNextMonster();
    driver_.step();
    LevelLayer& strip = *play_->levelLayer;
    vg::TableView* table = strip.getTable();
    // Forgets the sounds made so far, so that what is recorded below comes from the touches alone.
    services_->effects.clear();
    // Cells count from 0, so cell 0 is zone 1, where the player already stands. Neither the zone
    // changes nor a sound plays.
    strip.tableCellTouched(table, table->cellAtIndex(0));
    EXPECT_EQ(play_->currentZone, 1);
    EXPECT_TRUE(services_->effects.empty());
    strip.tableCellTouched(table, table->cellAtIndex(1));
    EXPECT_EQ(play_->currentZone, 2);
    // Entering the new zone takes its mark away.
    EXPECT_EQ(strip.getNewZoneMark(), nullptr);
    EXPECT_EQ(services_->effects, std::vector<int>{5});
    // Steps go by number.
    strip.GoToPrevLevel();
    EXPECT_EQ(play_->currentZone, 1);
    // Zone 1 is the lowest, so a further step back stays there.
    strip.GoToPrevLevel();
    EXPECT_EQ(play_->currentZone, 1);
    strip.GoToLastLevel();
    EXPECT_EQ(play_->currentZone, 2);
    // Zone 2 is the last one open, so a step forward can't go past it.
    strip.GoToNextLevel();
    EXPECT_EQ(play_->currentZone, 2);
}

// Opens zones with auto-next on until `zones` are reached (the player stands on the last).
void reachZone(BattleFixture& fixture, GamePlay& play, int zones) {
    // Each pass completes the zone at the frontier and lets 0.1 seconds run. The loop ends only
    // because every pass opens another zone. Auto-next stays on afterwards, so a test that needs
    // it off has to switch it off again.
    play.useAutoNext = true;
    while (play.unlockedZoneCount < zones) {
        play.zoneKills = play.zoneMonsterCount - 1;
        play.ShowNextMonster();
        fixture.advance(0.1);
    }
}

// Each row: zones opened, then a way the current zone changes.
struct StripCase {
    const char* name;
    int zones;
    // Runs once the zones are open and must leave the player on zoneAfter.
    std::function<void(BattleFixture&, GamePlay&)> change;
    int zoneAfter;
};

// GoogleTest finds this function by the type's namespace and prints the name; for a struct it
// can't print it would show raw bytes. It must stay in the same namespace as StripCase.
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class StripViewTest : public PanelsTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripViewTest, AfterAZoneChangeTheCurrentCellIsInView) {
    const StripCase& c = GetParam();
    ASSERT_NE(start(), nullptr);
    reachZone(*this, *play_, c.zones);
    LevelLayer& strip = *play_->levelLayer;
    // The strip shows about three cells, fewer than the zones opened.
    const float shown = strip.getTable()->getViewSize().height / strip.cellSizeForTable(strip.getTable()).height;
    // If every zone fitted in the view, the current cell would be visible without any scrolling
    // and the case would prove nothing.
    ASSERT_LT(shown, static_cast<float>(c.zones)) << c.name;
    c.change(*this, *play_);
    // Gives the strip time to scroll before its position is judged.
    advance(0.5);
    EXPECT_EQ(play_->currentZone, c.zoneAfter) << c.name;
    EXPECT_TRUE(strip.isCurrentZoneInView()) << c.name;
}

// Leaves the boss 0.05 seconds and runs 0.3, so the time is up well before the end. The player
// must stand on a boss zone, as on 5 and 10 in the cases below; losing there leads one zone back.
void loseBoss(BattleFixture& fixture, GamePlay& play) {
    play.useAutoNext = true;
    play.bossTimeLeft = 0.05f;
    fixture.advance(0.3);
}

INSTANTIATE_TEST_SUITE_P(Changes, StripViewTest,
                         ::testing::Values(StripCase{"ALostBossOnZone5GoesBackTo4", 5, loseBoss, 4},
                                           StripCase{"ALostBossOnZone10GoesBackTo9", 10, loseBoss, 9},
                                           StripCase{"SteppingBackTwice", 7,
                                                     [](BattleFixture&, GamePlay& play) {
                                                         play.levelLayer->GoToPrevLevel();
                                                         play.levelLayer->GoToPrevLevel();
                                                     },
                                                     5},
                                           StripCase{"BackToTheFirstZoneThenToTheLast", 8,
                                                     [](BattleFixture& fixture, GamePlay& play) {
                                                         // Seven steps lead from zone 8 to zone 1. The view
                                                         // is checked there as well, before the jump over the
                                                         // whole strip.
                                                         for (int i = 0; i < 7; ++i) play.levelLayer->GoToPrevLevel();
                                                         fixture.advance(0.5);
                                                         EXPECT_TRUE(play.levelLayer->isCurrentZoneInView());
                                                         play.levelLayer->GoToLastLevel();
                                                     },
                                                     8},
                                           StripCase{"ANewZoneWithoutAutoNextWhileFarmingLow", 6,
                                                     [](BattleFixture& fixture, GamePlay& play) {
                                                         // Four steps lead from zone 6 to zone 2, far from
                                                         // the end where the new cell appears.
                                                         for (int i = 0; i < 4; ++i) play.levelLayer->GoToPrevLevel();
                                                         play.useAutoNext = false;
                                                         fixture.advance(0.5);
                                                         // Tells only the strip about zone 7, with no kill
                                                         // behind it. The player stays on 2, and the view
                                                         // must not be left at the new cell.
                                                         play.levelLayer->addNewLevel(7);
                                                     },
                                                     2},
                                           StripCase{"FoldingAndUnfoldingTheBar", 9,
                                                     [](BattleFixture&, GamePlay& play) {
                                                         play.levelLayer->GoToPrevLevel();
                                                         // The end callbacks of both movements are called
                                                         // directly, folding before unfolding, so no
                                                         // animation has to run. Zone 8 must still be in view
                                                         // afterwards.
                                                         play.levelLayer->moveUpEndCallBack();
                                                         play.levelLayer->moveDownEndCallBack();
                                                     },
                                                     8}),
                         [](const ::testing::TestParamInfo<StripCase>& info) { return info.param.name; });

TEST_F(PanelsTest, ANewZoneOpenedWithoutAutoNextShowsBesideTheCurrentOne) {
    ASSERT_NE(start(), nullptr);
    reachZone(*this, *play_, 6);
    // reachZone() leaves auto-next on, and with it the next kill would carry the player on to zone
    // 7.
    play_->useAutoNext = false;
    play_->zoneKills = play_->zoneMonsterCount - 1;
    play_->ShowNextMonster();
    advance(0.5);
    ASSERT_EQ(play_->unlockedZoneCount, 7);
    LevelLayer& strip = *play_->levelLayer;
    EXPECT_EQ(play_->currentZone, 6);
    EXPECT_TRUE(strip.isCurrentZoneInView());
    ASSERT_NE(strip.getNewZoneMark(), nullptr);
    // The new cell has to be visible together with the current one, so the strip can't simply
    // centre on either without regard to the other.
    EXPECT_TRUE(strip.getTable()->isNodeVisible(strip.cellOf(7)->getParent()));
}

TEST_F(PanelsTest, BelowTheFrontierAKillFarmsOrJumpsBack) {
    ASSERT_NE(start(), nullptr);
    play_->useAutoNext = false;
    play_->zoneKills = play_->zoneMonsterCount - 1;
    play_->ShowNextMonster();
    driver_.step();
    // Farming zone 1 (below the frontier): every kill completes it again.
    play_->ShowNextMonster();
    EXPECT_EQ(play_->currentZone, 1);
    // With auto-next on again, the next kill below the frontier leads on to zone 2, which is
    // already open.
    play_->useAutoNext = true;
    play_->ShowNextMonster();
    EXPECT_EQ(play_->currentZone, 2);
}

// ---- Hero panel --------------------------------------------------------

TEST_F(PanelsTest, ATapOnALevelButtonBuysAndAScrollEndingOnItDoesNot) {
    ASSERT_NE(start(), nullptr);
    finishTutorial();
    giveGold(1000);
    PanelHeroLayer* panel = heroPanel();
    ASSERT_NE(panel, nullptr);
    vg::Sprite* button = panel->getHeroBtnTag(1);
    ASSERT_NE(button, nullptr);
    // Full opacity means the level can be paid. A greyed button would ignore the presses and make
    // the tap cases fail for the wrong reason.
    ASSERT_EQ(button->getOpacity(), 255);
    // The first level adds a row: the next press only slides the list.
    const int before = heroLevel(1);
    driver_.tap(centreOf(button));
    // Lets the new row arrive and the list come to rest; the check below makes sure no hero is
    // still pending before the real presses start.
    driver_.advance(3);
    ASSERT_EQ(heroLevel(1), before + 1);
    ASSERT_FALSE(panel->isNewHeroPending());
    // Fetched again rather than kept, as the row may have been built anew after the purchase.
    button = panel->getHeroBtnTag(1);
    ASSERT_NE(button, nullptr);
    // The starting points are fixed from this place, while each press ends on the button's centre
    // at that moment.
    const vg::Vec2 at = centreOf(button);
    const struct {
        const char* name;
        vg::Vec2 from;
        bool buys;
    } presses[] = {{"Tap", at, true},
                   {"EightPointsAway", vg::Vec2(at.x - 8, at.y + 8), true},
                   {"ScrollDownOntoIt", vg::Vec2(at.x, at.y + 30), false},
                   {"ScrollLeftOntoIt", vg::Vec2(at.x + 30, at.y), false}};
    // Two of the four presses buy, so the level goes from before + 1 to before + 3 and stays there
    // through both scrolls. With the first purchase, the 1000 gold has to pay for three levels.
    int expected = before + 1;
    for (const auto& press : presses) {
        button = panel->getHeroBtnTag(1);
        ASSERT_NE(button, nullptr);
        // Scrolls move the list, so the press ends on the button's new place.
        driver_.touchBegan(0, press.from);
        // The centre is worked out after the touch began, so the distance between start and end
        // decides: 8 points still count as a tap, 30 do not.
        driver_.touchEnded(0, centreOf(button));
        driver_.advance(3);
        if (press.buys) ++expected;
        EXPECT_EQ(heroLevel(1), expected) << press.name;
    }
}

TEST_F(PanelsTest, AGreyedLevelButtonCannotBePressed) {
    ASSERT_NE(start(), nullptr);
    PanelHeroLayer* panel = heroPanel();
    ASSERT_NE(panel, nullptr);
    vg::Sprite* button = panel->getHeroBtnTag(1);
    ASSERT_NE(button, nullptr);
    // A new game cannot pay the first level yet.
    if (button->getOpacity() == 255) GTEST_SKIP() << "the first hero is affordable at the start";
    // Not affordable means drawn at the disabled opacity, and the tap below must leave the level
    // alone.
    EXPECT_EQ(button->getOpacity(), PanelHeroLayer::kDisabledOpacity);
    const int before = heroLevel(1);
    driver_.tap(centreOf(button));
    EXPECT_EQ(heroLevel(1), before);
}

// The limit is 10 on each axis separately: (10, 10) is a tap although it is about 14.1 away in a
// straight line, and 11 on one axis is not. The negative cases make sure that the size of the
// difference is compared, not its sign.
TEST_F(PanelsTest, TheTapTestComparesDistancesBothWays) {
    const struct {
        float dx, dy;
        bool tap;
    } cases[] = {{0, 0, true}, {10, 10, true}, {-10, -10, true}, {11, 0, false}, {-11, 0, false}, {0, -30, false},
                 {0, 30, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(PanelHeroLayer::isTap(vg::Vec2(100, 100), vg::Vec2(100 + c.dx, 100 + c.dy)), c.tap) << c.dx << "," << c.dy;
    }
}

TEST_F(PanelsTest, TheLevelUpPopupBuysWhatTheGoldAllowsAndClosesCleanly) {
    ASSERT_NE(start(), nullptr);
    PanelHeroLayer* panel = heroPanel();
    ASSERT_NE(panel, nullptr);
    vg::Node* icon = nullptr;
    for (const auto& item : panel->heroIcons()) {
        // An icon's tag is the hero's id, the same number that infoPopupIndex holds once the popup
        // is open.
        if (item->getTag() == 1) icon = item.get();
    }
    ASSERT_NE(icon, nullptr);
    driver_.tap(centreOf(icon));
    LevelupPopLayer* pop = panel->getLevelupPop();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(play_->levelupPopOpen);
    EXPECT_EQ(play_->infoPopupIndex, 1);
    ASSERT_NE(pop->getBuyButton(0), nullptr);
    // No gold for one level: every button is off.
    for (int tag = 0; tag < 3; ++tag) EXPECT_FALSE(pop->getBuyButton(tag)->isEnabled()) << tag;
    const int before = heroLevel(1);
    // Calling the callback goes around the disabled button, so the callback itself has to refuse a
    // level that can't be paid.
    pop->menuButtonsCallback(0);
    EXPECT_EQ(heroLevel(1), before);

    giveGold(1e9);
    // The popup is told to look at the gold again before its buttons are read.
    pop->updateAllStatus(true);
    for (int tag = 0; tag < 3; ++tag) EXPECT_TRUE(pop->getBuyButton(tag)->isEnabled()) << tag;
    pop->menuButtonsCallback(1);
    // The middle button buys 25 levels at once, and the popup stays open for more.
    EXPECT_EQ(heroLevel(1), before + 25);
    EXPECT_TRUE(pop->isOpen());

    pop->menuButtonsCallback(LevelupPopLayer::kCloseTag);
    driver_.step();
    EXPECT_FALSE(play_->levelupPopOpen);
    // Only the panel is asked here. `pop` may be gone after the step and must not be used any
    // more.
    EXPECT_EQ(panel->getLevelupPop(), nullptr);
}

TEST_F(PanelsTest, TheLevelUpPopupOfAnUnboughtClickerShowsItsNextDamagePlusOne) {
    ASSERT_NE(start(), nullptr);
    // Set before open(), because the popup takes its hero from this index, here hero 1 and so
    // entry 0 of heroInfos.
    play_->infoPopupIndex = 1;
    PanelHeroLayer* panel = heroPanel();
    ASSERT_NE(panel, nullptr);
    LevelupPopLayer* pop = LevelupPopLayer::open(play_, nullptr);
    vg::Dictionary* hero = recordAccess::dictAt(play_->heroInfos.get(), 0);
    ASSERT_EQ(recordAccess::intOf(hero, "level"), 0);
    // The shown number is the next level's click damage plus one: a nextClickDamage of 4 would be
    // shown as 5. It is formatted by the game's own bigText(), so the check doesn't depend on the
    // notation.
    const std::string next = play_->bigText(add(recordAccess::bigOf(hero, "nextClickDamage"), big(1)));
    EXPECT_EQ(pop->getNextLabel()->getString(), vg::formatText(CurrentLanguage::getInstance()->getStringForKey("LevelupPopLayer_cpp_2"), next));
    // At level 0 there is no current damage to show.
    EXPECT_FALSE(pop->getCurrentLabel()->isVisible());
    pop->close();
}

TEST_F(PanelsTest, TheHeroTabNoticeClosesTheLevelUpPopup) {
    ASSERT_NE(start(), nullptr);
    auto* panel = dynamic_cast<LeftPanelLayer*>(play_->getLeftPanel());
    ASSERT_NE(panel, nullptr);
    vg::Node* icon = nullptr;
    for (const auto& item : panel->getHeroPanel()->heroIcons()) {
        if (item->getTag() == 1) icon = item.get();
    }
    ASSERT_NE(icon, nullptr);
    driver_.tap(centreOf(icon));
    ASSERT_NE(panel->getHeroPanel()->getLevelupPop(), nullptr);
    panel->menuButtonsCallback(1);
    // The name has to match the one the observer was registered with. Whatever page the tab call
    // before it left open, page 0 must be the open one afterwards, with its list visible and the
    // popup gone.
    vg::NotificationCenter::getInstance().postNotification("HeroButtonCallBack");
    driver_.step();
    EXPECT_EQ(panel->getHeroPanel()->getLevelupPop(), nullptr);
    EXPECT_FALSE(play_->levelupPopOpen);
    EXPECT_EQ(play_->openPanelIndex, 0);
    EXPECT_TRUE(panel->getHeroPanel()->getContainer()->isVisible());
}

TEST_F(PanelsTest, TabsSwitchPagesOnlyWhileTheGateIsOpen) {
    ASSERT_NE(start(), nullptr);
    auto* panel = dynamic_cast<LeftPanelLayer*>(play_->getLeftPanel());
    ASSERT_NE(panel, nullptr);
    panel->menuButtonsCallback(1);
    EXPECT_EQ(play_->openPanelIndex, 1);
    EXPECT_FALSE(panel->getHeroPanel()->getContainer()->isVisible());
    panel->menuButtonsCallback(3);
    // A button's tag is not always its page's index: tag 3 opens page 4.
    EXPECT_EQ(play_->openPanelIndex, 4);
    {
        // The hold closes the gate for as long as it lives, and the inner block limits that. The
        // tab press inside changes nothing; after the block the same press works.
        ModalGate::Hold gate = play_->closeTouchGate();
        panel->menuButtonsCallback(0);
        EXPECT_EQ(play_->openPanelIndex, 4);
    }
    panel->menuButtonsCallback(0);
    EXPECT_EQ(play_->openPanelIndex, 0);
    EXPECT_TRUE(panel->getHeroPanel()->getContainer()->isVisible());
    EXPECT_EQ(panel->getPanelBtnPos(7).x, 0.0f);
    EXPECT_EQ(panel->getPanelBtnPos(7).y, 0.0f);
}

// ---- Popup frames ------------------------------------------------------

TEST_F(PanelsTest, TwoGatePopupsKeepTheSceneBlockedUntilBothClose) {
    ASSERT_NE(start(), nullptr);
    StandInPopup* first = StandInPopup::open(play_, PopupFrame::Variant::Gate, "alert_board.png", "one");
    StandInPopup* second = StandInPopup::open(play_, PopupFrame::Variant::Gate, "alert_board.png", "two");
    EXPECT_FALSE(play_->touchListener->isEnabled());
    first->close();
    driver_.step();
    // Each Gate popup holds the scene on its own, so closing one of two must not let touches
    // through.
    EXPECT_FALSE(play_->touchListener->isEnabled());
    second->close();
    driver_.step();
    EXPECT_TRUE(play_->touchListener->isEnabled());

    StandInPopup* upper = StandInPopup::open(play_, PopupFrame::Variant::SecondLevel, "setting_background.png", "x");
    EXPECT_TRUE(play_->popupOpen);
    // A SecondLevel popup is tracked by popupOpen instead and leaves the scene's listener on.
    EXPECT_TRUE(play_->touchListener->isEnabled());
    upper->close();
    driver_.step();
    EXPECT_FALSE(play_->popupOpen);
}

TEST_F(PanelsTest, APopupSwallowsTouchesOutsideItsButtons) {
    ASSERT_NE(start(), nullptr);
    play_->monsterMaxLife = big(1e12);
    // Both swipe positions are set to the starting x, so the distance swiped counts from 500.
    play_->swipeAnchorX = play_->swipeLastX = 500;
    // Held: the swipe that ends on it closes the stand-in.
    vg::RefPtr<StandInPopup> popup(StandInPopup::open(play_, PopupFrame::Variant::Standard, "setting_background.png", "x"));
    const vg::Vec2 inside = inBox(500);
    driver_.touchBegan(0, inside);
    driver_.touchMoved(0, inBox(600));
    driver_.touchEnded(0, inBox(600));
    EXPECT_EQ(play_->hitsThisSecond, 0);
    popup->close();
    driver_.step();
    // The same movement without the popup scores one hit. That shows the 0 above came from the
    // popup and not from a swipe that was too short.
    driver_.touchBegan(0, inside);
    driver_.touchMoved(0, inBox(600));
    EXPECT_EQ(play_->hitsThisSecond, 1);
}

}  // namespace

namespace {

TEST_F(PanelsTest, AnUpgradeTapOpensItsPopupWhoseButtonBuysIt) {
    ASSERT_NE(start(), nullptr);
    finishTutorial();
    giveGold(1e6);
    play_->engine->setHeroLevelUp(1, 1);
    // The model lists a hero's reachable upgrades in its next second.
    driver_.advance(1.1);
    // Brings the engine's upgrades into the panel: infos first, then the panel, then a step. Only
    // after that are there buttons to search.
    play_->changedHeroIndex = -1;
    play_->UpdateGameInfosFromEngineData();
    play_->UpdateLeftPanel(false);
    driver_.step();
    PanelHeroLayer* panel = heroPanel();
    ASSERT_NE(panel, nullptr);
    vg::Node* upgrade = nullptr;
    for (const auto& item : panel->upgradeButtons()) {
        vg::Dictionary* info = play_->engine->getUpgradeInfoByIndex(item->getTag());
        // Picks an upgrade that is reachable but not bought yet. If several qualify, the last one
        // is kept.
        if (!recordAccess::flagOf(info, "owned") && recordAccess::flagOf(info, "enabled")) upgrade = item.get();
    }
    ASSERT_NE(upgrade, nullptr) << "level " << heroLevel(1) << ", " << panel->upgradeButtons().size() << " upgrade buttons";
    // Copied before the tap, so the later checks don't need the button, which may be replaced once
    // the upgrade is bought.
    const int index = upgrade->getTag();
    driver_.tap(centreOf(upgrade));
    EXPECT_TRUE(play_->popupOpen);
    // Kind 0 goes with an upgrade's index here, while the level-up popup puts a hero's id in the
    // same index field.
    EXPECT_EQ(play_->infoPopupKind, 0);
    EXPECT_EQ(play_->infoPopupIndex, index);

    // Its buy button buys it once and closes it.
    // Held: the popup lets go of itself when its button closes it.
    vg::RefPtr<PopupLayer> popup(dynamic_cast<PopupLayer*>(PopupFrame::openOn(play_).back()));
    // Null if the popup opened last is of another type, for which the buy button's position could
    // not be asked.
    ASSERT_NE(popup, nullptr);
    driver_.tap(popup->buttonPoint(PopupLayer::kBuyTag));
    driver_.step();
    EXPECT_TRUE(recordAccess::flagOf(play_->engine->getUpgradeInfoByIndex(index), "owned"));
    EXPECT_FALSE(popup->isOpen());
    EXPECT_FALSE(play_->popupOpen);
}

}  // namespace
