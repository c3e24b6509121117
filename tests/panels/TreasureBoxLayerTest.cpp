/*
 * Checks the popup that hands out gilds waiting from zone milestones. Each test starts the scene,
 * sets the number of pending gilds and the latest milestone straight in the engine, and then opens
 * the popup through the scene. Opening it already draws a hero and uses up one gild, so the
 * engine's counts are read right after that, and closing changes just the popup and the touch
 * gate. Where the drawn hero matters, the random roll is scripted before the popup opens.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/base/RecordAccess.h"
#include "panels/PopupFixture.h"
#include "panels/TreasureBoxLayer.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"

namespace {

using namespace recordAccess;

class TreasureBoxLayerTest : public PopupFixture {
protected:
    // Writing the engine's fields does not touch the scene, so the button is shown or hidden here
    // to match the count.
    void pending(int gilds, int latestMilestone) {
        play_->engine->treasureGildedCount = gilds;
        play_->engine->gildedMaxLevel = latestMilestone;
        play_->treasureBoxButton->setVisible(gilds > 0);
    }
    TreasureBoxLayer* openBox() { return dynamic_cast<TreasureBoxLayer*>(openThrough(PopupKind::TreasureBox)); }
    // Looks the hero up by id. -1 means no such hero, which keeps that apart from a hero with 0
    // gilds.
    int gildsOf(int heroId) const {
        vg::Array* heroes = play_->engine->getGildedInfos();
        for (std::size_t row = 0; row < heroes->count(); ++row) {
            const vg::Dictionary* hero = dictAt(heroes, static_cast<long>(row));
            if (intOf(hero, "id") == heroId) return intOf(hero, "gilded");
        }
        return -1;
    }
    int idAtRow(std::size_t row) const { return intOf(dictAt(play_->engine->getGildedInfos(), static_cast<long>(row)), "id"); }
};

TEST_F(TreasureBoxLayerTest, TheTitleNamesTheOldestPendingZoneAndOneGildIsTaken) {
    ASSERT_NE(start(), nullptr);
    // Three gilds up to zone 130 belong to the zones 110, 120 and 130, so the title has to name
    // 110. A single one at zone 100 names 100 itself.
    pending(3, 130);
    TreasureBoxLayer* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle()->getString(), vg::formatText(text("TreasureBoxLayer_cpp_1"), 110));
    EXPECT_EQ(play_->engine->getTreasureGildedInfos(), 2);
    EXPECT_TRUE(play_->treasureBoxButton->isVisible());
    EXPECT_FALSE(touchEnabled()) << "it holds the touch gate";
    // The gild was taken when the box opened, so the count is still 2 after closing.
    press(box, TreasureBoxLayer::kCloseTag);
    EXPECT_EQ(PopupFrame::openOn(play_).size(), 0u) << "the close button only closes";
    EXPECT_EQ(play_->engine->getTreasureGildedInfos(), 2);
    EXPECT_TRUE(touchEnabled());
}

TEST_F(TreasureBoxLayerTest, TheLastPendingGildHidesTheButton) {
    ASSERT_NE(start(), nullptr);
    pending(1, 100);
    TreasureBoxLayer* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle()->getString(), vg::formatText(text("TreasureBoxLayer_cpp_1"), 100));
    EXPECT_EQ(play_->engine->getTreasureGildedInfos(), 0);
    EXPECT_FALSE(play_->treasureBoxButton->isVisible());
}

// The draw is 1 + random % (n - 1): the first hero is never drawn.
TEST_F(TreasureBoxLayerTest, TheFirstHeroNeverGetsTheGild) {
    ASSERT_NE(start(), nullptr);
    const std::size_t heroes = play_->engine->getGildedInfos()->count();
    ASSERT_GE(heroes, 3u);
    // With 5 heroes, roll 0 gives row 1, roll 3 gives row 4, the last, and roll 4 wraps round to
    // row 1 again.
    const struct {
        std::uint32_t roll;
        std::size_t row;
    } cases[] = {{0, 1}, {static_cast<std::uint32_t>(heroes - 2), heroes - 1}, {static_cast<std::uint32_t>(heroes - 1), 1}};
    for (const auto& c : cases) {
        // Set again for each case, since every opened box takes one gild away.
        pending(2, 120);
        scriptRandom({c.roll});
        const int heroId = idAtRow(c.row);
        // Row 1 is drawn in two of the cases, so the check is for one more than before and not for
        // a fixed count.
        const int before = gildsOf(heroId);
        TreasureBoxLayer* box = openBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getHeroId(), heroId) << c.roll;
        EXPECT_EQ(gildsOf(heroId), before + 1) << c.roll;
        EXPECT_EQ(gildsOf(idAtRow(0)), 0) << c.roll;
        EXPECT_TRUE(shows(box->getBackground(), textOf(dictAt(play_->engine->getGildedInfos(), static_cast<long>(c.row)), "name")));
        box->close();
    }
}

TEST_F(TreasureBoxLayerTest, AOneHeroTableDrawsNobody) {
    ASSERT_NE(start(), nullptr);
    vg::Array* heroes = play_->engine->getGildedInfos();
    while (heroes->count() > 1) heroes->removeObjectAtIndex(heroes->count() - 1);
    // With one hero the draw would divide by n - 1 = 0. The box still opens, but with hero id 0
    // and with both gilds left pending.
    pending(2, 120);
    TreasureBoxLayer* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getHeroId(), 0);
    EXPECT_EQ(gildsOf(idAtRow(0)), 0);
    EXPECT_EQ(play_->engine->getTreasureGildedInfos(), 2) << "nothing taken";
    press(box, TreasureBoxLayer::kCloseTag);
    EXPECT_TRUE(touchEnabled());
}

TEST_F(TreasureBoxLayerTest, TheGildedButtonOpensTheGildedHeroesAndClosesTheBox) {
    ASSERT_NE(start(), nullptr);
    pending(2, 120);
    TreasureBoxLayer* box = openBox();
    ASSERT_NE(box, nullptr);
    press(box, TreasureBoxLayer::kGildedTag);
    EXPECT_EQ(openOfKind(PopupKind::TreasureBox), nullptr);
    EXPECT_NE(openOfKind(PopupKind::Gilded), nullptr);
    // The touch gate the box held is free again although the gilded heroes are now open.
    EXPECT_TRUE(touchEnabled());
}

}  // namespace
