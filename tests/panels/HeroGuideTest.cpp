/*
 * Plays the hero page's tutorial with real gold, levels and touches, and checks which button is
 * spotlit and where the step goes. The helpers put the engine in a state, and advance() then lets
 * time pass so the page's tick can react. Order matters: the step is parked at 4 while gold and
 * levels are prepared, and the step under test is set last. Otherwise a tick could act on a
 * half-prepared state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "model/base/SpecialCalc.h"
#include "panels/GuideLayer.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelHeroLayer.h"
#include "panels/PopupFixture.h"
#include "panels/PopupLayer.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using namespace bigNumbers;
using recordAccess::dictAt;
using recordAccess::flagOf;
using recordAccess::intOf;

namespace {

// The hero page's tutorial on the real scene: its 0.1 s tick runs the
// checks, which advance the step and open the guide on the button to press.
class HeroGuideTest : public PopupFixture {
protected:
    PanelHeroLayer* heroPanel() const {
        auto* panel = dynamic_cast<LeftPanelLayer*>(play_->getLeftPanel());
        return panel ? panel->getHeroPanel() : nullptr;
    }
    GuideLayer* guide() const { return dynamic_cast<GuideLayer*>(openOfKind(PopupKind::Guide)); }
    int step() const { return play_->engine->getCurrenStep(); }
    // The engine's setter adds to the step, so the difference is passed. The parameter hides the
    // method of the same name, hence this->.
    void setStep(int step) { play_->engine->setCurrenStep(step - this->step()); }
    void setGold(double gold) {
        // The scene's method takes the change in gold, so the gold already held is subtracted from
        // the wanted amount.
        play_->UpdateTotalGold(sub(big(gold), play_->engine->getCurrentGold()));
        driver_.step();
    }
    // Hero ids start at 1 and the list at 0.
    int heroLevel(int id) const { return intOf(dictAt(play_->engine->getHeroInfos(), id - 1), "level"); }
    // Hero 1 at level 10 with its first upgrade buyable; the step left where
    // no check matches.
    void raiseFirstHero() {
        setStep(4);
        setGold(1e6);
        play_->engine->setHeroLevelUp(1, 1);
        // The model lists a hero's reachable upgrades in its next second.
        advance(1.1);
        // Refreshes the page after the model has listed the upgrade. Done earlier, the rows would
        // be built without its button.
        play_->changedHeroIndex = -1;
        play_->UpdateGameInfosFromEngineData();
        play_->UpdateLeftPanel(false);
        driver_.step();
    }
    // The first unowned, enabled upgrade of hero 1; -1 when none.
    int buyableUpgrade() const {
        // The list of upgrades comes from the scene's copy of the heroes and the records from the
        // engine, so the scene must have been refreshed before this is called.
        vg::Array* upgrades = recordAccess::asArray(recordAccess::valueOf(dictAt(play_->heroInfos.get(), 0), "upgrades"));
        for (std::size_t i = 0; upgrades && i < upgrades->count(); ++i) {
            const int index = recordAccess::intOfValue(upgrades->objectAtIndex(i));
            vg::Dictionary* upgrade = play_->engine->getUpgradeInfoByIndex(index);
            if (upgrade && !flagOf(upgrade, "owned") && flagOf(upgrade, "enabled")) return index;
        }
        return -1;
    }
    static vg::Vec2 middle(const vg::Rect& box) { return vg::Vec2(box.getMidX(), box.getMidY()); }
};

enum class Spot { None, Hero1, Hero2, Upgrade };

struct GuideCase {
    const char* name;
    int step;
    // Gold to hold; kUpgradePrice: the upgrade's price (at least 100).
    double gold;
    // Levels of hero 1 bought first: 10 lists its first upgrade.
    int heroLevels;
    int stepAfter;
    Spot spot;
    const char* caption;
};
// A marker that no real amount of gold can equal, as gold held is not negative. The test replaces
// it with the price once the upgrade is known.
constexpr double kUpgradePrice = -1;

class HeroGuideStepTest : public HeroGuideTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(HeroGuideStepTest, EachTutorialDigitSpotlightsItsButton) {
    const GuideCase& c = GetParam();
    ASSERT_NE(start(), nullptr);
    // Another page shows: the tutorial brings the heroes back.
    play_->openPanelIndex = 2;
    int upgrade = -1;
    double gold = c.gold;
    if (c.heroLevels >= 10) {
        raiseFirstHero();
        upgrade = buyableUpgrade();
        ASSERT_GE(upgrade, 0);
        if (gold == kUpgradePrice) {
            // The price is found at run time, and a cheaper upgrade is still given 100 gold.
            gold = std::max(100.0, SpecialCalc::toDouble(recordAccess::bigOf(play_->engine->getUpgradeInfoByIndex(upgrade), "cost")));
        }
    } else {
        setStep(4);
        if (c.heroLevels > 0) {
            setGold(1e3);
            play_->engine->setHeroLevelUp(1, 0);
            play_->changedHeroIndex = -1;
            play_->UpdateGameInfosFromEngineData();
        }
    }
    setGold(gold);
    // Longer than a second, so the model works through the new gold before the step is set.
    advance(1.1);
    setStep(c.step);
    // Time for at least two ticks of 0.1 s, so a check that matches has surely run.
    advance(0.25);
    // The step can advance without a guide: the rich player goes from 3 to 4 and sees nothing.
    EXPECT_EQ(step(), c.stepAfter);
    PanelHeroLayer* panel = heroPanel();
    ASSERT_NE(panel, nullptr);
    // Looked up after the ticks, since a refresh may have replaced the buttons.
    vg::Node* expected = c.spot == Spot::Hero1     ? panel->getHeroBtnTag(1)
                         : c.spot == Spot::Hero2   ? panel->getHeroBtnTag(2)
                         : c.spot == Spot::Upgrade ? panel->getSkillBtnTag(upgrade)
                                                   : nullptr;
    if (c.spot == Spot::None) {
        EXPECT_EQ(guide(), nullptr);
        return;
    }
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getTarget(), expected);
    ASSERT_NE(guide()->getCaption(), nullptr);
    EXPECT_EQ(guide()->getCaption()->getString(), text(c.caption));
    EXPECT_EQ(play_->openPanelIndex, 0) << "the hero page came up";
    EXPECT_TRUE(guide()->inHole(middle(guide()->getHole())));
}

// The two heroes are tested on both sides of their price: 5 gold opens the first guide and 4 does
// not, 50 opens the second and 49 does not. The function at the end puts the case's name in the
// test's name, so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    ByDigit, HeroGuideStepTest,
    ::testing::Values(GuideCase{"FirstHeroAffordable", 1, 5, 0, 2, Spot::Hero1, "GuideLayer_cpp_1"},
                      GuideCase{"FirstHeroTooDear", 1, 4, 0, 1, Spot::None, nullptr},
                      GuideCase{"SecondHeroAffordable", 2, 50, 1, 3, Spot::Hero2, "GuideLayer_cpp_2"},
                      GuideCase{"SecondHeroTooDear", 2, 49, 1, 2, Spot::None, nullptr},
                      GuideCase{"FirstUpgrade", 3, kUpgradePrice, 10, 4, Spot::Upgrade, "GuideLayer_cpp_3"},
                      GuideCase{"FirstUpgradeRichPlayer", 3, 12000, 10, 4, Spot::None, nullptr},
                      GuideCase{"FirstUpgradeHeroBelowTen", 3, 150, 1, 3, Spot::None, nullptr},
                      GuideCase{"TutorialOver", 4, kUpgradePrice, 10, 4, Spot::None, nullptr},
                      GuideCase{"BeforeTheSwipeHint", 0, 150, 0, 0, Spot::None, nullptr}),
    [](const ::testing::TestParamInfo<GuideCase>& info) { return std::string(info.param.name); });

TEST_F(HeroGuideTest, OnlyTheSpotlitLevelButtonTakesATouchEvenAfterItsRowIsRebuilt) {
    ASSERT_NE(start(), nullptr);
    setStep(4);
    setGold(5);
    setStep(1);
    advance(0.25);
    vg::RefPtr<GuideLayer> open(guide());
    ASSERT_NE(open, nullptr);
    // Saved now, because the button behind the hole is about to be replaced.
    const vg::Vec2 hole = middle(open->getHole());
    const int before = heroLevel(1);

    // The hero's picture (which opens the level-up popup) and the monster: swallowed.
    PanelHeroLayer* panel = heroPanel();
    ASSERT_NE(panel, nullptr);
    vg::Node* icon = nullptr;
    for (const auto& node : panel->heroIcons())
        if (node->getTag() == 1) icon = node.get();
    ASSERT_NE(icon, nullptr);
    driver_.tap(icon);
    const int hitsBefore = play_->hitsThisSecond;
    driver_.swipe(inBox(0.5f * play_->visibleSize.width), inBox(0.5f * play_->visibleSize.width + 150));
    EXPECT_TRUE(open->isOpen());
    EXPECT_EQ(openOfKind(PopupKind::LevelUp), nullptr);
    EXPECT_EQ(play_->hitsThisSecond, hitsBefore);
    EXPECT_EQ(heroLevel(1), before);

    // A refresh rebuilds the rows under the guide: the hole still works.
    play_->changedHeroIndex = -1;
    play_->UpdateLeftPanel(false);
    driver_.step();
    // The guide still refers to the old button, which has left the scene. The tap below must
    // therefore reach the new button by its place.
    EXPECT_FALSE(open->getTarget()->isRunning());
    driver_.tap(hole);
    EXPECT_FALSE(open->isOpen());
    EXPECT_EQ(heroLevel(1), before + 1) << "the touch went on to the button";
    EXPECT_EQ(step(), 2);
    open.reset();
    // The level was paid from the 5 gold, so the 50 for the second hero are not there and the step
    // stays at 2.
    advance(0.25);
    EXPECT_EQ(guide(), nullptr) << "no new guide until the second hero is affordable";
}

TEST_F(HeroGuideTest, TheSpotlitUpgradeOpensItsInfoPopup) {
    ASSERT_NE(start(), nullptr);
    raiseFirstHero();
    const int upgrade = buyableUpgrade();
    ASSERT_GE(upgrade, 0);
    // Enough gold for the upgrade but no fortune: a player far richer than this is moved on
    // without a guide.
    setGold(std::max(100.0, SpecialCalc::toDouble(recordAccess::bigOf(play_->engine->getUpgradeInfoByIndex(upgrade), "cost"))));
    advance(1.1);
    setStep(3);
    advance(0.25);
    vg::RefPtr<GuideLayer> open(guide());
    ASSERT_NE(open, nullptr);
    driver_.tap(middle(open->getHole()));
    EXPECT_FALSE(open->isOpen());
    EXPECT_NE(openOfKind(PopupKind::Info), nullptr);
    EXPECT_EQ(play_->infoPopupKind, PopupLayer::kUpgrade);
    // The popup must show the very upgrade that was spotlit, not merely some upgrade.
    EXPECT_EQ(play_->infoPopupIndex, upgrade);
}

}  // namespace

namespace {

TEST_F(HeroGuideTest, TheTutorialWaitsWhileAPopupIsOpen) {
    ASSERT_NE(start(), nullptr);
    setStep(4);
    setGold(5);
    advance(1.1);
    play_->popups().open(PopupRequest::of(PopupKind::Settings));
    setStep(1);
    // Five gold would be enough for the first guide, so the open popup is what holds the step at
    // 1. Once it closes, the next ticks go on without any further help.
    advance(0.25);
    EXPECT_EQ(step(), 1) << "no spotlight over the settings";
    EXPECT_EQ(guide(), nullptr);
    play_->popups().close(PopupKind::Settings);
    advance(0.25);
    EXPECT_EQ(step(), 2);
    EXPECT_NE(guide(), nullptr);
}

}  // namespace
