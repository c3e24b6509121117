/*
 * Plays the ancients page through taps: the lock, the summon popup with its offers and details,
 * the reroll, the +1 buttons and the bonus summary. A test starts the game, opens the page, gives
 * souls and then summons. Souls live in the engine, so after changing them the helpers refresh the
 * play layer and the panel before a button's state is checked. Offers and owned ancients are read
 * from the engine's and the panel's records, and expected costs come from there too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "panels/AncientLayer.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelAncientLayer.h"
#include "panels/PopupFixture.h"
#include "panels/PopupLayer.h"
#include "panels/SelectAncientLayer.h"
#include "platform/base/Array.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/ColorLayer.h"
#include "platform/scene/Sprite.h"

using namespace recordAccess;

namespace {

// Works on the real panel inside the running game. The helpers expect start() to have succeeded,
// because they go through play_.
class AncientPanelTest : public PopupFixture {
protected:
    PanelAncientLayer* panel() const {
        auto* left = dynamic_cast<LeftPanelLayer*>(play_->leftPanel);
        return left ? left->getAncientPanel() : nullptr;
    }
    void openPage() {
        auto* left = dynamic_cast<LeftPanelLayer*>(play_->leftPanel);
        driver_.tap(left->getTab(3));
        // The help popup is closed here so that later taps meet the page itself.
        play_->popups().close(PopupKind::Help);
        ASSERT_EQ(play_->openPanelIndex, PanelAncientLayer::kPanelIndex);
    }
    void giveSouls(int souls) {
        // The order matters: the engine gets the souls, the play layer copies them, the page
        // checks whether it may open, and only then is the panel redrawn from the new state.
        play_->engine->addHerosoul(souls);
        play_->UpdateGameInfosFromEngineData();
        play_->leftPanel->checkIsOpenAncient();
        play_->UpdateLeftPanel(false);
    }
    static vg::Vec2 pointOf(const vg::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    SelectAncientLayer* openSummon() {
        driver_.tap(pointOf(panel()->getSummonButton()));
        // The cast gives null when the popup did not open, so callers check the result before
        // using it.
        return dynamic_cast<SelectAncientLayer*>(openOfKind(PopupKind::AncientSummon));
    }
    // Summons the first offer with taps, as a player would.
    int summonFirst() {
        SelectAncientLayer* select = openSummon();
        EXPECT_NE(select, nullptr);
        if (!select) return 0;
        // An offer button carries the ancient's id as its tag. The id is read before the accept,
        // which takes this ancient off the offers.
        const int id = select->offerButtons().front()->getTag();
        driver_.tap(pointOf(select->offerButtons().front()));
        auto* detail = dynamic_cast<AncientLayer*>(openOfKind(PopupKind::AncientOffer));
        EXPECT_NE(detail, nullptr);
        if (detail) press(detail, AncientLayer::kAcceptTag);
        // Accepting closes the details but can leave the summon popup open; it has to go before
        // the page below is tapped.
        if (PopupFrame* still = openOfKind(PopupKind::AncientSummon)) press(still, SelectAncientLayer::kCloseTag);
        driver_.step();
        return id;
    }
    int levelOf(int row) const { return intOf(dictAt(panel()->ancients(), row), "level"); }
};

TEST_F(AncientPanelTest, TheLockShowsUntilTheFirstSoulThenTheListWithTheSummonButtonCentred) {
    ASSERT_NE(start(), nullptr);
    openPage();
    PanelAncientLayer* page = panel();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isOpened());
    ASSERT_NE(page->getLock(), nullptr);
    EXPECT_TRUE(shows(page->getLock(), text("PanelAncientLayer_cpp_5")));
    EXPECT_FALSE(page->getSummonButton()->isVisible());
    EXPECT_FALSE(page->getRespecButton()->isVisible());

    giveSouls(1);
    EXPECT_TRUE(page->isOpened());
    EXPECT_EQ(page->getLock(), nullptr);
    EXPECT_TRUE(page->getSummonButton()->isVisible());
    // Souls alone do not bring the respec button: it needs an owned ancient. Without it the summon
    // button stands alone, at half the panel's width.
    EXPECT_FALSE(page->getRespecButton()->isVisible());
    EXPECT_FLOAT_EQ(page->getSummonButton()->getPositionX(), 0.5f * page->getPanelSize().width);
    EXPECT_EQ(page->getSoulsLabel()->getString(),
              vg::formatText("%s %s ", text("Globals_h_3"), play_->bigText(bigNumbers::big(1))));
    EXPECT_EQ(page->getAscendLabel()->getString(), vg::formatText("%s +%d", text("Globals_h_4"), play_->ascendCount));
}

TEST_F(AncientPanelTest, AnOfferTapShowsItsDetailsAndAcceptSummonsItIntoTheList) {
    ASSERT_NE(start(), nullptr);
    openPage();
    giveSouls(500);
    SelectAncientLayer* select = openSummon();
    ASSERT_NE(select, nullptr);
    ASSERT_FALSE(select->offerButtons().empty());
    const int id = select->offerButtons().front()->getTag();
    const vg::Dictionary* offer = nullptr;
    // The buttons give only an id, so the matching record is looked up to get the costs and the
    // name.
    for (const auto& item : play_->engine->getAncientCellData(false)->items())
        if (intOf(asDict(item.get()), "id") == id) offer = asDict(item.get());
    ASSERT_NE(offer, nullptr);
    const int cost = intOf(offer, "unlockCost");
    EXPECT_EQ(select->getTitle()->getString(),
              vg::formatText(text("Globals_h_5"), cost, intOf(offer, "rerollCost")));
    // Cost and name are copied before the accept, because the ancient leaves the offers then.
    const std::string name = textOf(offer, "name");

    driver_.tap(pointOf(select->offerButtons().front()));
    auto* detail = dynamic_cast<AncientLayer*>(openOfKind(PopupKind::AncientOffer));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getAncientId(), id);
    EXPECT_TRUE(select->isDetailOpen());
    EXPECT_FALSE(touchEnabled()) << "the details hold the touch gate";
    EXPECT_TRUE(shows(detail->getBackground(), name));
    EXPECT_TRUE(detail->getAcceptButton()->isEnabled());
    // A second offer's tap while the details are open does nothing.
    select->ancientButtonsCallback(select->offerButtons().back());
    // The same pointer means the first details are still open: the second call neither replaced
    // nor stacked them.
    EXPECT_EQ(openOfKind(PopupKind::AncientOffer), detail);

    const int souls = play_->engine->getHeroSouls();
    press(detail, AncientLayer::kAcceptTag);
    EXPECT_EQ(openOfKind(PopupKind::AncientOffer), nullptr);
    EXPECT_TRUE(touchEnabled());
    EXPECT_FALSE(select->isDetailOpen());
    EXPECT_EQ(play_->engine->getHeroSouls(), souls - cost);
    const auto& alerts = play_->alertQueue;
    // The alert is searched for in the whole queue, since other alerts may be waiting there as
    // well.
    EXPECT_NE(std::find(alerts.begin(), alerts.end(), vg::formatText(text("AncientLayer_cpp_4"), name)), alerts.end());
    ASSERT_EQ(panel()->ancients()->count(), 1u);
    EXPECT_EQ(intOf(dictAt(panel()->ancients(), 0), "id"), id);
    EXPECT_EQ(panel()->upgradeButtons().size(), 1u);
    EXPECT_TRUE(panel()->getRespecButton()->isVisible());
    EXPECT_EQ(select->offerOf(id), nullptr) << "the summoned ancient is no offer any more";
}

TEST_F(AncientPanelTest, TooFewSoulsGreyTheAcceptAndTheRerollButOffersStayTappable) {
    ASSERT_NE(start(), nullptr);
    openPage();
    giveSouls(500);
    summonFirst();
    // One soul short of the cheaper of the next summon and a reroll.
    const vg::Dictionary* next = dictAt(play_->engine->getAncientCellData(false), 0);
    // One below the cheaper price is too little for both. With costs of 2 and 3, for example, this
    // is 1.
    const int short_ = std::min(intOf(next, "unlockCost"), intOf(next, "rerollCost")) - 1;
    ASSERT_GE(short_, 0);
    // Souls can only be added, so the difference is passed and may be negative: from 480 souls to
    // 1 it is -479.
    play_->engine->addHerosoul(short_ - play_->engine->getHeroSouls());
    play_->UpdateGameInfosFromEngineData();
    SelectAncientLayer* select = openSummon();
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(select->getRerollButton()->isEnabled());
    driver_.tap(pointOf(select->offerButtons().front()));
    auto* detail = dynamic_cast<AncientLayer*>(openOfKind(PopupKind::AncientOffer));
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->getAcceptButton()->isEnabled());
    // The press goes to the greyed button on purpose. The popup staying open and the unchanged
    // souls show that nothing was bought.
    press(detail, AncientLayer::kAcceptTag);
    EXPECT_NE(openOfKind(PopupKind::AncientOffer), nullptr) << "a greyed accept does nothing";
    EXPECT_EQ(play_->engine->getHeroSouls(), short_);
    press(detail, AncientLayer::kCloseTag);
    EXPECT_EQ(openOfKind(PopupKind::AncientOffer), nullptr);
    // Closing the details returns to the summon popup underneath instead of closing both.
    EXPECT_NE(openOfKind(PopupKind::AncientSummon), nullptr);
    EXPECT_EQ(play_->engine->getAncientInfos()->count(), 1u);
}

TEST_F(AncientPanelTest, ARerollSpendsItsSoulsAndDrawsNewOffers) {
    ASSERT_NE(start(), nullptr);
    openPage();
    giveSouls(5000);
    SelectAncientLayer* select = openSummon();
    ASSERT_NE(select, nullptr);
    // Checked first, so that the reroll starts from a list longer than kRerollOffers.
    ASSERT_GT(static_cast<int>(select->offerButtons().size()), SelectAncientLayer::kRerollOffers);
    ASSERT_TRUE(select->getRerollButton()->isEnabled());
    const int rerollCost = intOf(dictAt(play_->engine->getAncientCellData(false), 0), "rerollCost");
    const int souls = play_->engine->getHeroSouls();
    press(select, SelectAncientLayer::kRerollTag);
    EXPECT_EQ(play_->engine->getHeroSouls(), souls - rerollCost);
    vg::Array* offers = play_->engine->getAncientCellData(false);
    // Buttons and engine records are compared place by place, so the check holds whichever offers
    // come up.
    for (std::size_t i = 0; i < select->offerButtons().size(); ++i)
        EXPECT_EQ(select->offerButtons()[i]->getTag(), intOf(dictAt(offers, static_cast<long>(i)), "id")) << i;
    EXPECT_EQ(openOfKind(PopupKind::AncientSummon), select);
}

// dx and dy move the finger between touch down and release; levels says whether that still counts
// as a press.
struct PlusOneCase {
    const char* name;
    float dx, dy;
    bool levels;
};

class AncientPlusOneTest : public AncientPanelTest, public ::testing::WithParamInterface<PlusOneCase> {};

TEST_P(AncientPlusOneTest, APlusOneCountsOnlyAsATapThatEndsOnTheButton) {
    ASSERT_NE(start(), nullptr);
    openPage();
    giveSouls(5000);
    summonFirst();
    ASSERT_EQ(panel()->upgradeButtons().size(), 1u);
    const PlusOneCase& c = GetParam();
    const vg::Vec2 at = pointOf(panel()->upgradeButtons().front().get());
    driver_.touchBegan(0, at);
    // The touch begins on the button and ends at the offset. A shift of 6 and -6 still counts as a
    // tap, while 30 in one direction is a drag and leaves the level at 1. The panel becomes busy
    // only when a level was bought.
    driver_.touchEnded(0, vg::Vec2(at.x + c.dx, at.y + c.dy));
    driver_.step();
    EXPECT_EQ(levelOf(0), c.levels ? 2 : 1);
    EXPECT_EQ(panel()->isBusy(), c.levels);
}

// The name function supplies the suffix of each test's name, which has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Taps, AncientPlusOneTest,
    ::testing::Values(PlusOneCase{"InPlace", 0, 0, true}, PlusOneCase{"WithinTheSlop", 6, -6, true},
                      PlusOneCase{"DraggedLeft", -30, 0, false}, PlusOneCase{"DraggedDown", 0, -30, false},
                      PlusOneCase{"DraggedRight", 30, 0, false}, PlusOneCase{"DraggedUp", 0, 30, false}),
    [](const ::testing::TestParamInfo<PlusOneCase>& info) { return info.param.name; });

TEST_F(AncientPanelTest, AGreyedOrBusyPlusOneCannotBePressedAndTheBoardOpensTheBonusSummary) {
    ASSERT_NE(start(), nullptr);
    openPage();
    giveSouls(5000);
    summonFirst();
    vg::Node* button = panel()->upgradeButtons().front().get();
    driver_.tap(pointOf(button));
    ASSERT_EQ(levelOf(0), 2);
    ASSERT_TRUE(panel()->isBusy());
    // The button is fetched again instead of reused, so the test does not rely on the old node
    // surviving the refresh after a level.
    driver_.tap(pointOf(panel()->upgradeButtons().front().get()));
    EXPECT_EQ(levelOf(0), 2) << "the busy overlay blocks presses";
    driver_.advance(PanelAncientLayer::kBusySeconds + 0.1);
    EXPECT_FALSE(panel()->isBusy());
    driver_.tap(pointOf(panel()->upgradeButtons().front().get()));
    EXPECT_EQ(levelOf(0), 3);
    // Waiting out the busy time here makes sure that the next refused tap is due to the missing
    // souls and not to the overlay.
    driver_.advance(PanelAncientLayer::kBusySeconds + 0.1);

    // Souls gone: the button greys and does not react.
    play_->engine->addHerosoul(-play_->engine->getHeroSouls());
    play_->UpdateGameInfosFromEngineData();
    play_->UpdateLeftPanel(false);
    vg::Node* grey = panel()->upgradeButtons().front().get();
    EXPECT_EQ(grey->getOpacity(), TapTracker::kDisabledOpacity);
    driver_.tap(pointOf(grey));
    // Level 3 is what the two accepted taps gave, starting from 1; the busy tap and the greyed tap
    // added nothing.
    EXPECT_EQ(levelOf(0), 3);

    driver_.tap(pointOf(panel()->getHeaderBoard()));
    auto* summary = dynamic_cast<PopupLayer*>(openOfKind(PopupKind::Info));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->shownKind(), PopupLayer::kAncientsBonus);
}

}  // namespace
