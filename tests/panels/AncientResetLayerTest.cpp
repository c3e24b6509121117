/*
 * Checks the popup that gives back the souls spent on ancients: the refund and fee it announces,
 * what confirming changes, and that cancelling or closing changes nothing. An ancient is summoned
 * straight through the engine first, because without one there is nothing to refund. Confirming
 * has to reach both the engine and the play layer's copy of the souls. The last test comes to the
 * same popup from the ancients page.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/base/RecordAccess.h"
#include "panels/AncientResetLayer.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PopupFixture.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"

namespace {

// Skips the summon popup, since only its result, an owned ancient with a refund, is needed here.
class AncientResetLayerTest : public PopupFixture {
protected:
    // Summons the first ancient offered; the refund it makes.
    int summonAnAncient() {
        Engine& engine = *play_->engine;
        engine.addHerosoul(500);
        // The view data and the offers have to be built before an offer can be read from the list.
        engine.makeAncientViewData();
        engine.ReUpdateAncientCellData();
        const vg::Dictionary* offer = recordAccess::dictAt(engine.getAncientCellData(false), 0);
        // A missing offer fails the check without a null record being read, because && stops at
        // the first false.
        EXPECT_TRUE(offer && engine.setAcceptAncient(recordAccess::intOf(offer, "id")));
        play_->UpdateGameInfosFromEngineData();
        return engine.getRespecHeroSouls();
    }
    AncientResetLayer* openRespec() {
        return dynamic_cast<AncientResetLayer*>(openThrough(PopupKind::AncientRespec));
    }
};

// respecsDone is the count before the popup opens; feeKept tells whether this respec costs a
// share.
struct RespecCase {
    int respecsDone;
    bool feeKept;
};

class RespecCountTest : public AncientResetLayerTest, public ::testing::WithParamInterface<RespecCase> {};

TEST_P(RespecCountTest, TheRefundTheFeeAndTheFreeRespecsLeft) {
    ASSERT_NE(start(), nullptr);
    const RespecCase& c = GetParam();
    const int full = summonAnAncient();
    ASSERT_GT(full, 0);
    Engine& engine = *play_->engine;
    // Set before the popup opens, so that its texts and refund are worked out from this count.
    engine.respacCount = c.respecsDone;
    AncientResetLayer* popup = openRespec();
    ASSERT_NE(popup, nullptr);
    // The first three respecs are free. After that three quarters come back, rounded down, so the
    // fee takes the fraction: of 10 souls 7 return and 3 are kept. The free text counts the
    // present respec too, showing 3, 2 and 1 for 0, 1 and 2 done.
    const int refund = c.feeKept ? static_cast<int>(std::floor(0.75 * full)) : full;
    const int fee = c.feeKept ? full - refund : 0;
    EXPECT_EQ(popup->getRefund(), refund);
    EXPECT_EQ(popup->getMessage()->getString(), vg::formatText(text("AncientResetLayer_cpp_1"), fee, refund));
    if (c.feeKept) {
        EXPECT_EQ(popup->getFreeText(), nullptr);
    } else {
        ASSERT_NE(popup->getFreeText(), nullptr);
        EXPECT_EQ(popup->getFreeText()->getString(),
                  vg::formatText(text("AncientResetLayer_cpp_4"), 3 - c.respecsDone));
    }
    EXPECT_FALSE(touchEnabled()) << "it holds the touch gate";

    const int souls = engine.getHeroSouls();
    // A combo above zero is set so that the reset by the confirm can be seen.
    play_->comboCount = 12;
    press(popup, AncientResetLayer::kConfirmTag);
    EXPECT_EQ(engine.getHeroSouls(), souls + refund);
    EXPECT_EQ(engine.getAncientInfos()->count(), 0u);
    EXPECT_EQ(engine.respacCount, c.respecsDone + 1);
    EXPECT_EQ(play_->comboCount, 0);
    // The play layer keeps its own copy of the souls, which has to follow the engine's.
    EXPECT_EQ(play_->heroSouls, souls + refund);
    EXPECT_TRUE(touchEnabled());
    EXPECT_EQ(openOfKind(PopupKind::AncientRespec), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Respecs, RespecCountTest,
                         ::testing::Values(RespecCase{0, false}, RespecCase{1, false}, RespecCase{2, false},
                                           RespecCase{3, true}),
                         [](const ::testing::TestParamInfo<RespecCase>& info) {
                             // Gives the tests the names Done0 to Done3, one for each count.
                             return "Done" + std::to_string(info.param.respecsDone);
                         });

TEST_F(AncientResetLayerTest, CancelAndCloseChangeNothing) {
    ASSERT_NE(start(), nullptr);
    summonAnAncient();
    Engine& engine = *play_->engine;
    const int souls = engine.getHeroSouls();
    // The popup is opened anew for each button, and the second round starts from the state the
    // first one left. That works only if the first changed nothing.
    for (int tag : {AncientResetLayer::kCancelTag, AncientResetLayer::kCloseTag}) {
        press(openRespec(), tag);
        EXPECT_EQ(openOfKind(PopupKind::AncientRespec), nullptr) << tag;
        EXPECT_EQ(engine.getHeroSouls(), souls) << tag;
        EXPECT_EQ(engine.getAncientInfos()->count(), 1u) << tag;
        EXPECT_EQ(engine.respacCount, 0) << tag;
        EXPECT_TRUE(touchEnabled()) << tag;
    }
}

// The ancients page shows its respec button only while an ancient is owned,
// beside the summon button; a tap opens the respec.
TEST_F(AncientResetLayerTest, TheAncientsPageRespecButtonShowsWithAnOwnedAncient) {
    ASSERT_NE(start(), nullptr);
    auto* panel = dynamic_cast<LeftPanelLayer*>(play_->leftPanel);
    ASSERT_NE(panel, nullptr);
    driver_.tap(panel->getTab(3));
    ASSERT_EQ(play_->openPanelIndex, 4);
    vg::MenuItemImage* respec = panel->respecButton();
    ASSERT_NE(respec, nullptr);
    EXPECT_FALSE(respec->isVisible());
    // The tap goes to the place where the hidden button stands, to show that an invisible button
    // takes no touch.
    driver_.tap(respec->getParent()->convertToWorldSpace(respec->getPosition()));
    EXPECT_EQ(openOfKind(PopupKind::AncientRespec), nullptr) << "hidden: nothing";

    summonAnAncient();
    // The summon went through the engine alone, so the left panel has to be refreshed before the
    // button appears.
    play_->UpdateLeftPanel(false);
    EXPECT_TRUE(respec->isVisible());
    EXPECT_TRUE(shows(respec, text("PanelAncientLayer_cpp_2")));
    // The summon button's right edge has to lie left of the respec button's left edge, so that the
    // two do not overlap.
    const float summonRight = panel->summonButton()->getBoundingBox().getMaxX();
    EXPECT_LT(summonRight, respec->getBoundingBox().getMinX()) << "side by side";
    driver_.tap(respec);
    EXPECT_NE(openOfKind(PopupKind::AncientRespec), nullptr);
}

}  // namespace
