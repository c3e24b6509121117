/*
 * Drives the info popup for upgrades, achievements, skills and the ancients bonus against the
 * engine's own tables. A test first puts the model into a state (hero level, gold, zones, owned
 * flags), then writes the kind and index into the scene and opens the popup, which reads them from
 * there. It then checks lines, colours and buttons, presses a button and looks at the model, the
 * alert queue and the open popups. The order matters: the popup shows the state found when it
 * opens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/TreasuresLayer.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "panels/PopupLayer.h"
#include "panels/PopupFixture.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItem.h"
#include "platform/widgets/ScrollView.h"

using namespace recordAccess;

namespace {

class PopupLayerTest : public PopupFixture {
protected:
    // The request names just the popup kind, so what to show travels in these two scene fields and
    // must be set before opening. The result is null when no info popup is open afterwards.
    PopupLayer* openInfo(int kind, int index) {
        play_->infoPopupKind = kind;
        play_->infoPopupIndex = index;
        return dynamic_cast<PopupLayer*>(openThrough(PopupKind::Info));
    }
    // The first upgrade of the hero with that id that is not the ascension.
    int upgradeOf(int heroId) const {
        // Returns the row in the upgrade table, not the upgrade's id, because the row is what
        // openInfo and getUpgradeInfoByIndex take; -1 when the hero has none.
        vg::Array* table = play_->engine->upgradeTable.get();
        for (long i = 0; i < static_cast<long>(table->count()); ++i) {
            const vg::Dictionary* upgrade = dictAt(table, i);
            if (intOf(upgrade, "heroId") == heroId && !Engine::getAsecensionState(intOf(upgrade, "id"))) return int(i);
        }
        return -1;
    }
    // Turns an upgrade id into its row in the table, or -1 when no row has it.
    int upgradeWithId(int id) const {
        vg::Array* table = play_->engine->upgradeTable.get();
        for (long i = 0; i < static_cast<long>(table->count()); ++i)
            if (intOf(dictAt(table, i), "id") == id) return int(i);
        return -1;
    }
    vg::Dictionary* upgrade(int index) const { return play_->engine->getUpgradeInfoByIndex(index); }
    void setHeroLevel(int heroId, int level) {
        // The scene's list and the model's gilded list both carry hero levels. The level goes into
        // both, so that they agree whichever one is read.
        for (vg::Array* heroes : {play_->heroInfos.get(), play_->engine->getGildedInfos()})
            for (const auto& item : heroes->items())
                if (intOf(asDict(item.get()), "id") == heroId) setNumber(asDict(item.get()), "level", level);
    }
    // The model's gold, and its next second to mark what it affords.
    void setGold(clickerNum gold) {
        // The order counts: the gold first, then the model marks what it affords, then the scene
        // takes over the result.
        play_->engine->currentGold = gold;
        play_->engine->changeHeroState();
        play_->UpdateGameInfosFromEngineData();
    }
    bool alertQueued(const std::string& message) const {
        return std::find(play_->alertQueue.begin(), play_->alertQueue.end(), message) != play_->alertQueue.end();
    }
};

// One purchase attempt: how far the gold is from the price, whether the hero has the level, and
// whether the button must buy.
struct PurchaseCase {
    const char* name;
    double goldOverCost;  // gold = cost + this
    bool levelReached;
    bool buys;
};

class PopupLayerPurchaseTest : public PopupLayerTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PopupLayerPurchaseTest, TheBuyButtonBuysOnlyWithTheGoldAndTheLevel) {
    ASSERT_NE(start(), nullptr);
    const PurchaseCase& c = GetParam();
    const int heroId = intOf(dictAt(play_->engine->getHeroInfos(), 0), "id");
    const int index = upgradeOf(heroId);
    ASSERT_GE(index, 0);
    vg::Dictionary* info = upgrade(index);
    const int needed = intOf(info, "level");
    const clickerNum cost = bigOf(info, "cost");
    // The failing case is one level short, the closest miss: for a needed level of 10 the hero
    // gets 9.
    setHeroLevel(heroId, c.levelReached ? needed : needed - 1);
    setGold(bigNumbers::add(cost, bigNumbers::big(c.goldOverCost)));
    // Read back from the model after it was set, so the later comparison starts from what the
    // model really holds.
    const clickerNum goldBefore = play_->engine->currentGold;

    PopupLayer* popup = openInfo(PopupLayer::kUpgrade, index);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(play_->popupOpen);
    ASSERT_NE(popup->line("name"), nullptr);
    EXPECT_EQ(popup->line("name")->getString(), textOf(info, "name"));
    ASSERT_NE(popup->line("cost"), nullptr);
    EXPECT_EQ(popup->line("cost")->getString(), vg::formatText(text("PopupLayer_cpp_1"), play_->bigText(cost)));
    const bool affordable = c.goldOverCost >= 0;
    // The colour of the cost follows the gold alone: in the LevelTooLow row it is still 255,
    // although the button is off. Green 51 marks a price out of reach.
    EXPECT_EQ(popup->line("cost")->getTextColor().g, affordable ? 255 : 51);
    // The level line is there only as a notice of a level not yet reached.
    EXPECT_EQ(popup->line("level") != nullptr, !c.levelReached);
    ASSERT_NE(popup->getBuyButton(), nullptr);
    EXPECT_EQ(popup->getBuyButton()->isEnabled(), c.buys);

    press(popup, PopupLayer::kBuyTag);
    EXPECT_EQ(flagOf(info, "owned"), c.buys);
    EXPECT_EQ(alertQueued(vg::formatText(text("PopupLayer_cpp_3"), textOf(info, "name"))), c.buys);
    // atLeast holds while nothing was spent. A buy leaves less than before, for ExactlyTheCost
    // nothing at all, so it must then be false.
    EXPECT_EQ(bigNumbers::atLeast(play_->engine->currentGold, goldBefore), !c.buys) << "the gold went only for a buy";
    EXPECT_EQ(openOfKind(PopupKind::Info) != nullptr, !c.buys) << "a greyed button leaves it open";
    // A buy has already closed the popup, so its pointer is used again only in this branch, where
    // it is still open.
    if (!c.buys) {
        press(popup, PopupLayer::kCloseTag);
        EXPECT_EQ(openOfKind(PopupKind::Info), nullptr);
    }
    EXPECT_FALSE(play_->popupOpen);
}

// Each refusing row fails on one condition alone: OneGoldShort has the level and LevelTooLow has
// gold to spare.
INSTANTIATE_TEST_SUITE_P(Gold, PopupLayerPurchaseTest,
                         ::testing::Values(PurchaseCase{"ExactlyTheCost", 0, true, true},
                                           PurchaseCase{"MoreThanTheCost", 1e6, true, true},
                                           PurchaseCase{"OneGoldShort", -1, true, false},
                                           PurchaseCase{"LevelTooLow", 1e6, false, false}),
                         [](const ::testing::TestParamInfo<PurchaseCase>& info) { return info.param.name; });

TEST_F(PopupLayerTest, AnOwnedUpgradeShowsNoCostNoButtonAndATallerView) {
    ASSERT_NE(start(), nullptr);
    const int index = upgradeOf(2);
    // Set before opening, since the popup leaves out the cost line and the buy button when it is
    // built.
    setFlag(upgrade(index), "owned", true);
    PopupLayer* popup = openInfo(PopupLayer::kUpgrade, index);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->line("cost"), nullptr);
    EXPECT_EQ(popup->getBuyButton(), nullptr);
    ASSERT_NE(popup->getScrollView(), nullptr);
    // With neither cost nor button below it the view takes nine tenths of the board: 360 of a
    // height of 400.
    EXPECT_FLOAT_EQ(popup->getScrollView()->getViewSize().height, 0.9f * popup->getBackgroundSize().height);
    // The stack runs bottom-up and the name tops it.
    vg::Label* name = popup->line("name");
    ASSERT_NE(name, nullptr);
    // The description is optional, so its place is checked only where there is one.
    if (vg::Label* description = popup->line("description")) {
        EXPECT_LT(description->getPositionY(), name->getPositionY());
    }
}

struct AscensionCase {
    const char* name;
    int zones;
    bool opensAscension;
};

class PopupLayerAscensionTest : public PopupLayerTest, public ::testing::WithParamInterface<AscensionCase> {};

TEST_P(PopupLayerAscensionTest, TheAscensionUpgradeNeedsOneHundredZonesAndOpensTheAscension) {
    ASSERT_NE(start(), nullptr);
    const AscensionCase& c = GetParam();
    const int index = upgradeWithId(Engine::kAscensionUpgradeId);
    ASSERT_GE(index, 0);
    vg::Dictionary* info = upgrade(index);
    // Level and gold are both met, with 10 gold to spare, so the zone count is the one thing left
    // to decide: 99 refuses and 100 opens.
    setHeroLevel(intOf(info, "heroId"), intOf(info, "level"));
    openZones(c.zones);
    setGold(bigNumbers::add(bigOf(info, "cost"), bigNumbers::big(10)));
    // The hero page would list it: the model takes it as buyable.
    setFlag(info, "enabled", true);
    PopupLayer* popup = openInfo(PopupLayer::kUpgrade, index);
    ASSERT_NE(popup->line("ascension"), nullptr);
    EXPECT_EQ(popup->line("ascension")->getTextColor().g, c.opensAscension ? 255 : 51);
    EXPECT_EQ(popup->getBuyButton()->isEnabled(), c.opensAscension);
    // Counted once the popup is open, so that a difference after the press can only come from the
    // press.
    const std::size_t alerts = play_->alertQueue.size();
    press(popup, PopupLayer::kBuyTag);
    EXPECT_EQ(openOfKind(PopupKind::Ascension) != nullptr, c.opensAscension);
    EXPECT_EQ(play_->alertQueue.size(), alerts) << "no purchase alert for the ascension";
    // Even with 100 zones the press only leads on to the ascension popup; it does not mark the
    // upgrade as owned.
    EXPECT_FALSE(flagOf(info, "owned"));
}

INSTANTIATE_TEST_SUITE_P(Zones, PopupLayerAscensionTest,
                         ::testing::Values(AscensionCase{"NinetyNine", 99, false}, AscensionCase{"OneHundred", 100, true}),
                         [](const ::testing::TestParamInfo<AscensionCase>& info) { return info.param.name; });

TEST_F(PopupLayerTest, TheTreasureUpgradesForceTheirTreasureOnlyWhenBought) {
    ASSERT_NE(start(), nullptr);
    for (int id : {PopupLayer::kRandomBoxUpgrade, PopupLayer::kFlyingChestUpgrade}) {
        const int index = upgradeWithId(id);
        ASSERT_GE(index, 0) << id;
        vg::Dictionary* info = upgrade(index);
        setHeroLevel(intOf(info, "heroId"), intOf(info, "level"));
        TreasuresLayer& treasures = *play_->treasuresLayer;
        // Both flags are cleared in each round, because the first round ends with its own flag
        // set.
        treasures.forceRandomBox = treasures.forceFlyChest = false;
        // A reference to the flag that belongs to this upgrade, so the checks below read its
        // present value and serve both upgrades.
        bool& forced = id == PopupLayer::kRandomBoxUpgrade ? treasures.forceRandomBox : treasures.forceFlyChest;
        // Short of gold the model refuses, and nothing is forced.
        setGold(bigNumbers::big(0));
        PopupLayer* popup = openInfo(PopupLayer::kUpgrade, index);
        // With no gold the button would not take the tap. Enabling it by hand lets the press
        // through, so the refusal tested is the model's and not the button's.
        popup->getBuyButton()->setEnabled(true);
        press(popup, PopupLayer::kBuyTag);
        EXPECT_FALSE(forced) << id;
        EXPECT_FALSE(flagOf(info, "owned")) << id;
        // Clears the way for the next opening, which must build a popup from the new gold and not
        // leave this one in place.
        play_->popups().close(PopupKind::Info);

        setGold(bigNumbers::add(bigOf(info, "cost"), bigNumbers::big(1)));
        setFlag(info, "enabled", true);
        PopupLayer* buying = openInfo(PopupLayer::kUpgrade, index);
        // The number after the id is 1 when the level line shows, which tells a missing level from
        // missing gold if this fails.
        ASSERT_TRUE(buying->getBuyButton()->isEnabled()) << id << " " << (buying->line("level") != nullptr);
        press(buying, PopupLayer::kBuyTag);
        EXPECT_TRUE(forced) << id;
        EXPECT_TRUE(flagOf(info, "owned")) << id;
    }
}

TEST_F(PopupLayerTest, AnAchievementShowsItsOptionalLinesAndMovesTheFlavourUp) {
    ASSERT_NE(start(), nullptr);
    PopupLayer* popup = openInfo(PopupLayer::kAchievement, 0);
    ASSERT_NE(popup, nullptr);
    const vg::Dictionary* achievement = dictAt(play_->engine->getAchievementInfos(), 0);
    EXPECT_EQ(popup->line("name")->getString(), textOf(achievement, "name"));
    EXPECT_EQ(popup->line("description")->getString(), textOf(achievement, "description"));
    const bool progress = !textOf(achievement, "progress").empty();
    EXPECT_EQ(popup->line("progress") != nullptr, progress);
    if (vg::Label* flavour = popup->line("flavour")) {
        // The flavour text sits at 0.15 of the height when there is a progress line and at 0.25
        // when there is none: 60 or 100 on a board 400 high.
        EXPECT_FLOAT_EQ(flavour->getPositionY(), (progress ? 0.15f : 0.25f) * popup->getBackgroundSize().height);
    }
    EXPECT_EQ(popup->getBuyButton(), nullptr);
    press(popup, PopupLayer::kCloseTag);
    EXPECT_FALSE(play_->popupOpen);
}

TEST_F(PopupLayerTest, ASkillShowsItsLockTextAndTheDpsBonusGained) {
    ASSERT_NE(start(), nullptr);
    vg::Array* skills = play_->engine->getSkillInfos();
    struct Case {
        int skill;
        bool owned;
    } cases[] = {{2, false}, {2, true}, {PopupLayer::kDpsSkill, true}};
    // The same skill runs locked and then owned, so the lock line and the place of the description
    // can only differ because of the flag.
    for (const Case& c : cases) {
        setFlag(dictAt(skills, c.skill), "owned", c.owned);
        PopupLayer* popup = openInfo(PopupLayer::kSkill, c.skill);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->line("lock") != nullptr, !c.owned) << c.skill;
        vg::Label* description = popup->line("description");
        ASSERT_NE(description, nullptr);
        // The lock line pushes the description down from the middle to 0.4 of the height.
        EXPECT_FLOAT_EQ(description->getPositionY(), (c.owned ? 0.5f : 0.4f) * popup->getBackgroundSize().height);
        if (c.skill == PopupLayer::kDpsSkill) {
            // The bonus is the part of the factor above 1, as a whole percentage with the fraction
            // cut off: a factor of 1.5 gives 50.
            const int percent = static_cast<int>((play_->engine->getDpsCoefficient() - 1.0) * 100);
            EXPECT_EQ(description->getString(), vg::formatText(textOf(dictAt(skills, c.skill), "description"), percent));
        }
        play_->popups().close(PopupKind::Info);
    }
}

TEST_F(PopupLayerTest, TheAncientsBonusShowsTheSoulsAndItsOkCloses) {
    ASSERT_NE(start(), nullptr);
    play_->engine->addHerosoul(12);
    // The expected text uses the scene's soul count, so the scene must take over the 12 new souls
    // before the popup opens.
    play_->UpdateGameInfosFromEngineData();
    PopupLayer* popup = openInfo(PopupLayer::kAncientsBonus, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->line("souls")->getString(),
              vg::formatText(text("PopupLayer_cpp_8"), play_->bigText(bigNumbers::big(play_->heroSouls))));
    EXPECT_EQ(popup->line("ascend")->getString(), vg::formatText(text("PopupLayer_cpp_23"), play_->ascendCount));
    press(popup, PopupLayer::kOkTag);
    EXPECT_EQ(openOfKind(PopupKind::Info), nullptr);
    EXPECT_FALSE(play_->popupOpen);
}

TEST_F(PopupLayerTest, UnknownKindsAndMissingEntriesShowOnlyTheFrame) {
    ASSERT_NE(start(), nullptr);
    struct Case {
        int kind, index;
    } cases[] = {{2, 0}, {5, 0}, {PopupLayer::kUpgrade, 100000}, {PopupLayer::kSkill, 42}, {PopupLayer::kAchievement, -1}};
    // Two kinds with nothing to show, then rows past the end of a table and below zero. In all of
    // them the frame must still open, stay without name and buy button, and close normally.
    for (const Case& c : cases) {
        PopupLayer* popup = openInfo(c.kind, c.index);
        ASSERT_NE(popup, nullptr) << c.kind;
        EXPECT_EQ(popup->line("name"), nullptr) << c.kind;
        EXPECT_EQ(popup->getBuyButton(), nullptr) << c.kind;
        press(popup, PopupLayer::kCloseTag);
        EXPECT_EQ(openOfKind(PopupKind::Info), nullptr) << c.kind;
    }
    EXPECT_FALSE(play_->popupOpen);
}

}  // namespace
