/*
 * Checks the popup that confirms an ascension: when it lets the player confirm, what confirming
 * resets, and which lines it shows. Cases prepare the engine's zones and pending souls, open the
 * popup through the scene, press a button by its tag and read the result back from engine, scene
 * and alert queue. The zone limit is covered by parameters, the rest by single tests on the same
 * fixture. Zones and souls must be set before the popup opens, as its message and its blocked
 * state are read straight after opening.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/RelicItemHandle.h"
#include "model/base/BigNumbers.h"
#include "panels/PopupFixture.h"
#include "panels/ResetLayer.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItem.h"

namespace {

class ResetLayerTest : public PopupFixture {
protected:
    ResetLayer* openReset() { return dynamic_cast<ResetLayer*>(openThrough(PopupKind::Ascension)); }
    // The queue holds finished messages, not keys, so the key is turned into its text first. The
    // whole queue is searched because other alerts may stand around this one.
    bool alertQueued(const std::string& key) const {
        const std::string message = text(key);
        return std::find(play_->alertQueue.begin(), play_->alertQueue.end(), message) != play_->alertQueue.end();
    }
};

struct ZonesCase {
    const char* name;
    int zones;
    bool ascends;
};

class ResetLayerZonesTest : public ResetLayerTest, public ::testing::WithParamInterface<ZonesCase> {};

// One body serves both outcomes: each expectation picks its value by the ascends flag, so a
// blocked confirm is checked for leaving every one of these values alone.
TEST_P(ResetLayerZonesTest, ConfirmingAscendsOnlyPastZoneOneHundred) {
    ASSERT_NE(start(), nullptr);
    const ZonesCase& c = GetParam();
    openZones(c.zones);
    ASSERT_EQ(play_->unlockedZoneCount, c.zones);
    play_->engine->addAscend(7);
    play_->UpdateGameInfosFromEngineData();
    const int souls = play_->engine->getHeroSouls();
    ResetLayer* popup = openReset();
    ASSERT_NE(popup, nullptr);
    // The second number is ten times the pending souls: 7 gives 70.
    EXPECT_EQ(popup->getMessage()->getString(), vg::formatText(text("ResetLayer_cpp_1"), 7, 70));
    EXPECT_EQ(popup->isConfirmBlocked(), !c.ascends);
    EXPECT_EQ(popup->getBlockText()->isVisible(), !c.ascends);
    EXPECT_EQ(popup->getConfirmButton()->isEnabled(), c.ascends);

    // Pressed in the blocked cases too, where the button is disabled, to show that the press
    // itself has no effect.
    press(popup, ResetLayer::kConfirmTag);
    EXPECT_EQ(play_->engine->worldAscensions, c.ascends ? 1 : 0);
    // The 7 pending souls are paid out on top of those already owned, and only when the ascension
    // happens.
    EXPECT_EQ(play_->engine->getHeroSouls(), souls + (c.ascends ? 7 : 0));
    EXPECT_EQ(play_->unlockedZoneCount, c.ascends ? 1 : c.zones);
    EXPECT_EQ(alertQueued("ResetLayer_cpp_5"), c.ascends);
    EXPECT_EQ(openOfKind(PopupKind::Ascension) != nullptr, !c.ascends) << "a blocked confirm leaves it open";
}

// 100 and 101 stand on either side of the limit: 100 is still blocked and 101 is the first that
// passes. The lambda uses the case name as test suffix, so names must be unique and contain only
// characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(Zones, ResetLayerZonesTest,
                         ::testing::Values(ZonesCase{"Exactly100", 100, false}, ZonesCase{"Zone101", 101, true},
                                           ZonesCase{"OnlyTheFirst", 1, false}),
                         [](const ::testing::TestParamInfo<ZonesCase>& info) { return info.param.name; });

TEST_F(ResetLayerTest, WithNoSoulsPendingItStillOpensAndConfirmingStillResetsTheRun) {
    ASSERT_NE(start(), nullptr);
    openZones(120);
    // Guards the premise: reaching zone 120 alone leaves no souls pending, so the message must
    // read 0 and 0.
    ASSERT_EQ(play_->ascendCount, 0);
    ResetLayer* popup = openReset();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getMessage()->getString(), vg::formatText(text("ResetLayer_cpp_1"), 0, 0));
    // It holds no scene state.
    EXPECT_TRUE(touchEnabled());
    EXPECT_FALSE(play_->popupOpen);
    press(popup, ResetLayer::kConfirmTag);
    EXPECT_EQ(play_->engine->worldAscensions, 1);
    EXPECT_EQ(play_->unlockedZoneCount, 1);
    EXPECT_EQ(play_->currentZone, 1);
}

TEST_F(ResetLayerTest, CancelAndCloseChangeNothing) {
    ASSERT_NE(start(), nullptr);
    // 105 zones would allow the ascension, so unchanged values come from the button pressed and
    // not from a block.
    openZones(105);
    play_->engine->addAscend(3);
    for (int tag : {ResetLayer::kCancelTag, ResetLayer::kCloseTag}) {
        // Measured before opening, so an alert raised by the opening itself would show up too.
        const std::size_t alerts = play_->alertQueue.size();
        ResetLayer* popup = openReset();
        ASSERT_NE(popup, nullptr);
        press(popup, tag);
        EXPECT_EQ(openOfKind(PopupKind::Ascension), nullptr) << tag;
        EXPECT_EQ(play_->engine->worldAscensions, 0) << tag;
        EXPECT_EQ(play_->engine->getAscends(), 3) << tag;
        EXPECT_EQ(play_->unlockedZoneCount, 105) << tag;
        EXPECT_EQ(play_->alertQueue.size(), alerts) << tag;
    }
}

TEST_F(ResetLayerTest, TheSalvageLineShowsOnlyForPointsWithTheEquipmentFeatureOn) {
    ASSERT_NE(start(), nullptr);
    RelicItemHandle& relics = *RelicItemHandle::getInstance();
    EXPECT_EQ(openReset()->getSalvageText(), nullptr) << "an empty bag";
    play_->popups().closeTop();

    // Four go to the equipped slots, the fifth into the bag.
    for (int i = 0; i < 5; ++i) relics.addRelicItem(300, 300, false, true);
    ASSERT_EQ(relics.getUnEquipCount(), 1);
    ASSERT_TRUE(bigNumbers::positive(relics.getAllUnEquipSalvagePoints()));
    ResetLayer* popup = openReset();
    ASSERT_NE(popup->getSalvageText(), nullptr);
    EXPECT_EQ(popup->getSalvageText()->getString(),
              vg::formatText(text("ResetLayer_cpp_6"), play_->bigText(relics.getAllUnEquipSalvagePoints())));
    // Y grows upwards, so the smaller value puts the salvage line below the message.
    EXPECT_LT(popup->getSalvageText()->getPositionY(), popup->getMessage()->getPositionY());
    play_->popups().closeTop();

    // The bag still holds the item with positive points, so the missing line depends on the switch
    // alone.
    setEquipFeature(false);
    EXPECT_EQ(openReset()->getSalvageText(), nullptr) << "the feature off";
    play_->popups().closeTop();
    // Switched back on, or the next check would pass because of the feature and not because of the
    // worthless item.
    setEquipFeature(true);

    // At level 0 the item stays in the bag but is worth no points, which shows that the line
    // depends on the value and not on the item count.
    relics.getRelicItem(0, false)->setLevel(0);
    ASSERT_FALSE(bigNumbers::positive(relics.getAllUnEquipSalvagePoints()));
    EXPECT_EQ(openReset()->getSalvageText(), nullptr) << "an item worth nothing";
}

}  // namespace
