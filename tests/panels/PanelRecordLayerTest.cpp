/*
 * Checks the record page in its two homes: as the third tab of the left panel when the equipment
 * feature is off, and as a popup opened from the settings when it is on. Both show the same rows,
 * and a one-second tick refills them from the model. The tests therefore change the gold or the
 * hero levels, let a little over a second pass and read the labels. The feature has to be set
 * before the game starts, since that decides which home is built.
 */
#include <gtest/gtest.h>

#include "battle/SceneButtons.h"
#include "model/base/BigNumbers.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelRecordLayer.h"
#include "panels/PanelRecordPopup.h"
#include "panels/PopupFixture.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"
#include "popups/SettingsLayer.h"

namespace {

using Panel = PanelRecordLayer;

class PanelRecordLayerTest : public PopupFixture {
protected:
    // Null when the equipment feature is on, so value may only be used with it off.
    Panel* page() const { return dynamic_cast<LeftPanelLayer*>(play_->leftPanel)->getRecordPanel(); }
    std::string value(int row) const { return page()->values()[static_cast<std::size_t>(row)]->getString(); }
};

TEST_F(PanelRecordLayerTest, PlayTimesGoBySecondsMinutesHoursAndDays) {
    ASSERT_NE(start(), nullptr);
    // The largest unit that fits is shown, rounded down: 3599 seconds are 59 minutes and 86399 are
    // 23 hours. A negative time shows as 0 seconds.
    const struct {
        double seconds;
        int key;
        int shown;
    } cases[] = {{0, 27, 0}, {59, 27, 59}, {59.9, 27, 59}, {60, 28, 1}, {3599, 28, 59},
                 {3600, 29, 1}, {86399, 29, 23}, {86400, 30, 1}, {-5, 27, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Panel::timeText(c.seconds, 27),
                  vg::formatText(text(vg::formatText("PanelRecordLayer_cpp_%d", c.key)), c.shown))
            << c.seconds;
    }
    // The second argument is the key for seconds, with minutes, hours and days on the next three.
    // An hour counted from 31 therefore uses key 33.
    EXPECT_EQ(Panel::timeText(3600, 31), vg::formatText(text("PanelRecordLayer_cpp_33"), 1));
    EXPECT_EQ(Panel::nameKey(0), "PanelRecordLayer_cpp_1");
    EXPECT_EQ(Panel::nameKey(23), "PanelRecordLayer_cpp_24");
    // Name keys are the row plus one up to row 23; row 24 breaks the run and uses 36.
    EXPECT_EQ(Panel::nameKey(24), "PanelRecordLayer_cpp_36");
}

TEST_F(PanelRecordLayerTest, WithTheEquipmentOffItIsThePageOfTheThirdTabAndTheTickRefreshesIt) {
    setEquipFeature(true);
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(page(), nullptr) << "the relics take the tab";
    // The first game's scene goes before a second one is started with the feature the other way.
    vg::Director::getInstance().clearScenes();

    setEquipFeature(false);
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(page(), nullptr);
    driver_.tap(dynamic_cast<LeftPanelLayer*>(play_->leftPanel)->getTab(2));
    EXPECT_EQ(play_->openPanelIndex, Panel::kPanelIndex);
    EXPECT_EQ(page()->values().size(), static_cast<std::size_t>(Panel::kRows));
    EXPECT_FALSE(page()->getBonusLine()->isVisible()) << "no hero-soul bonus yet";

    Engine& engine = *play_->engine;
    // The bonus grows by one for every 2000 levels in whole division, so 1999 gives 0 and 2000
    // gives 1.
    for (const int levels : {1999, 2000}) {
        // addHeroLevel adds to the total, so it gets the difference to the wanted number.
        engine.addHeroLevel(levels - engine.totalHeroLevels);
        // No time passes in this loop, so the page is refreshed by hand and not by the tick.
        page()->updateRecordPanel();
        EXPECT_EQ(value(9), std::to_string(levels));
        EXPECT_EQ(value(10), vg::formatText(text("PanelRecordLayer_cpp_26"), levels / 2000));
    }
    play_->UpdateTotalGold(bigNumbers::big(12345));
    // Just over one second, enough for the tick to fire once.
    advance(1.1);
    EXPECT_EQ(value(2), " " + play_->bigText(play_->currentGold)) << "the one-second tick refreshed it";
}

TEST_F(PanelRecordLayerTest, WithTheEquipmentOnThePopupOpensFromTheSettingsRefreshesEachSecondAndCloses) {
    setEquipFeature(true);
    ASSERT_NE(start(), nullptr);
    // Goes the way a player does, from the scene's settings button to the records button, so both
    // links are covered as well.
    driver_.tap(play_->sceneButtons->button(SceneButtons::Settings)->getPosition());
    auto* settings = dynamic_cast<SettingsLayer*>(openOfKind(PopupKind::Settings));
    ASSERT_NE(settings, nullptr);
    press(settings, SettingsLayer::kRecordsTag);
    auto* popup = dynamic_cast<PanelRecordPopup*>(openOfKind(PopupKind::Records));
    ASSERT_NE(popup, nullptr) << "the real popup, not a stand-in";
    EXPECT_STREQ(popup->className(), "PanelRecordLayer");
    ASSERT_EQ(popup->valueLabels().size(), static_cast<std::size_t>(Panel::kRows));
    const auto shown = [&](int row) { return popup->valueLabels()[static_cast<std::size_t>(row)]->getString(); };
    EXPECT_EQ(shown(0), " " + play_->bigText(play_->currentDps));
    EXPECT_EQ(shown(9), std::to_string(play_->engine->totalHeroLevels));
    EXPECT_EQ(shown(24), std::to_string(play_->getCardCount()));
    EXPECT_TRUE(shows(popup->getBackground(), text(Panel::nameKey(0))));
    EXPECT_FALSE(popup->getBonusLine()->isVisible()) << "no hero-soul bonus yet";

    play_->UpdateTotalGold(bigNumbers::big(12345));
    play_->engine->addHeroLevel(7);
    advance(1.1);
    EXPECT_EQ(shown(2), " " + play_->bigText(play_->currentGold)) << "the one-second tick refreshed it";
    EXPECT_EQ(shown(9), std::to_string(play_->engine->totalHeroLevels));

    press(popup, PanelRecordPopup::kCloseTag);
    EXPECT_EQ(openOfKind(PopupKind::Records), nullptr);
    EXPECT_NE(openOfKind(PopupKind::Settings), nullptr) << "the settings stay under it";
    // With no records popup open, update reports false and does not open one.
    EXPECT_FALSE(play_->popups().update(PopupRequest::of(PopupKind::Records)));
    advance(2.1);  // the tick finds no popup to refresh
    EXPECT_EQ(openOfKind(PopupKind::Records), nullptr);
}

}  // namespace
