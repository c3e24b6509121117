/*
 * Checks the shared list panel through a minimal page with one button per row, and then the same
 * rules on the real hero page. Building a row puts its button both in the cell and in the tap
 * tracker's list, and taps are looked up in that list, so the two must stay in step through
 * reloads and row updates. Whether a page hears touches depends on the game's openPanelIndex and
 * its touch gate, which the tests set directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleFixture.h"
#include "battle/GameStyle.h"
#include "model/base/BigNumbers.h"
#include "model/base/RecordAccess.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelHeroLayer.h"
#include "panels/kit/ListPanel.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"

namespace {

const char* const kUp = "hero_update_lv_button.png";
const char* const kHeld = "hero_update_lv_button_click.png";

// The smallest list page: one buy button per row, the same-item rule only.
class SamplePage : public ListPanel {
public:
    static constexpr int kPage = 4;
    enum : std::size_t { kButtons };

    // The tracker's kinds are numbered in the order they are added, so this first one is the one
    // kButtons, value 0, refers to.
    SamplePage() { tracker().addKind(TapTracker::buyKind(kUp, kHeld)); }
    // rows_ is stored before the panel is set up, because rowCount answers from it as soon as the
    // table asks. A failed initPanel returns false before any row is loaded.
    bool initWithSuperScene(GamePlay* scene, vg::Node* parent, std::size_t rows) {
        rows_ = rows;
        Layout layout;
        layout.panelIndex = kPage;
        layout.activeBarX = 0.697f;
        layout.boardAt = vg::Vec2(0.5f, 0.87f);
        layout.table = vg::Rect(0, 0.1f, 1, 0.5f);
        layout.rowHeight = 0.25f;
        layout.distanceTest = false;
        if (!initPanel(scene, parent, layout)) return false;
        reloadRows();
        return true;
    }

    std::size_t rows_ = 0;
    int builds = 0;
    std::vector<int> taps;

protected:
    std::size_t rowCount() const override { return rows_; }
    // builds counts the calls, which lets a test tell a rebuilt row from one left alone. The row
    // index goes into the button's tag, and that tag is what the tracker finds a button by and
    // reports for a tap.
    void buildRow(vg::TableViewCell* cell, std::size_t idx) override {
        ++builds;
        vg::Sprite* button = gamestyle::sprite(kUp);
        button->setTag(static_cast<int>(idx));
        // Half of the 0.25 row height, which centres the button in its row.
        button->setPosition(0.5f * getPanelSize().width, 0.125f * getPanelSize().height);
        cell->addChild(button);
        tracker().keep(kButtons, button);
    }
    void onTaps(const TapTracker::Taps& found, vg::Vec2) override {
        // kNone means that the touch hit no button of this kind; anything else is the row's tag,
        // so a tap on row 1 adds 1.
        if (found.tapped(kButtons) != TapTracker::kNone) taps.push_back(found.tapped(kButtons));
    }
};

class ListPanelTest : public BattleFixture {
public:
    // The fixture keeps the reference and the caller gets a plain pointer, valid until the next
    // makePage call replaces the page. The page's index is made the open one, since the page
    // ignores touches otherwise.
    SamplePage* makePage(std::size_t rows) {
        page_ = vg::makeRef<SamplePage>();
        page_->initWithSuperScene(play_, play_, rows);
        play_->openPanelIndex = SamplePage::kPage;
        page_->showLayer(true);
        driver_.step();
        return page_.get();
    }
    static vg::Vec2 centreOf(const vg::Node* node) {
        const vg::Rect box = node->getWorldBoundingBox();
        return vg::Vec2(box.getMidX(), box.getMidY());
    }
    PanelHeroLayer* heroPanel() const {
        auto* panel = dynamic_cast<LeftPanelLayer*>(play_->getLeftPanel());
        return panel ? panel->getHeroPanel() : nullptr;
    }
    // Hero ids start at 1 and the table at 0, so id 1 reads entry 0.
    int heroLevel(int id) const {
        return recordAccess::intOf(recordAccess::dictAt(play_->engine->getHeroInfos(), id - 1), "level");
    }

    vg::RefPtr<SamplePage> page_;
};

TEST_F(ListPanelTest, AWholeReloadKeepsTheScrollOffsetAndRefillsTheItemLists) {
    ASSERT_NE(start(), nullptr);
    SamplePage* page = makePage(10);
    vg::TableView* table = page->getTable();
    const float row = page->cellSizeForTable(table).height;
    // The smallest offset shows the top of the list, and adding to it scrolls down. Rows of 0.25
    // in a table of 0.5 leave two rows in view, so 3.5 rows down the view spans 3.5 to 5.5 and
    // holds row 4 whole.
    const vg::Vec2 scrolled(0, table->minContainerOffset().y + 3.5f * row);
    table->setContentOffset(scrolled);
    driver_.step();
    // The reference keeps the old button alive through the reload. Without it the pointer could
    // dangle, and a new button at the same address would pass for the old one.
    vg::RefPtr<vg::Node> before(page->tracker().find(SamplePage::kButtons, 4));
    ASSERT_NE(before, nullptr);

    page->reloadKeepingOffset();
    EXPECT_FLOAT_EQ(table->getContentOffset().y, scrolled.y);
    vg::Node* after = page->tracker().find(SamplePage::kButtons, 4);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.get());
    // The tracker must hand out the new button at its place on screen, while the old one has left
    // the running scene.
    EXPECT_TRUE(TapTracker::touches(after, centreOf(after)));
    EXPECT_FALSE(before->isRunning());

    // A list the view holds whole shows its top again.
    page->rows_ = 2;
    // Two rows of 0.25 just fill the table, so the earlier offset no longer applies and gives way
    // to the top.
    page->reloadKeepingOffset();
    EXPECT_FLOAT_EQ(table->getContentOffset().y, table->minContainerOffset().y);
}

TEST_F(ListPanelTest, UpdatingOneRowRebuildsOnlyThatRow) {
    ASSERT_NE(start(), nullptr);
    SamplePage* page = makePage(3);
    vg::RefPtr<vg::Node> first(page->tracker().find(SamplePage::kButtons, 0));
    vg::RefPtr<vg::Node> second(page->tracker().find(SamplePage::kButtons, 1));
    // The count is taken after the first load, so only the rows rebuilt by the two updates are
    // added to it.
    const int builds = page->builds;
    page->updateRow(1);
    // A row past the end is ignored: the count rises by one for both calls together.
    page->updateRow(99);
    EXPECT_EQ(page->builds, builds + 1);
    EXPECT_EQ(page->tracker().find(SamplePage::kButtons, 0), first.get());
    EXPECT_NE(page->tracker().find(SamplePage::kButtons, 1), second.get());
}

TEST_F(ListPanelTest, ShowLayerTogglesTheContainerItsSwallowingAndTheActiveBar) {
    ASSERT_NE(start(), nullptr);
    SamplePage* page = makePage(3);
    EXPECT_TRUE(page->getContainer()->isVisible());
    EXPECT_TRUE(page->getActiveBar()->isVisible());
    EXPECT_TRUE(page->getListener()->isSwallowTouches());
    page->showLayer(false);
    EXPECT_FALSE(page->getContainer()->isVisible());
    EXPECT_FALSE(page->getActiveBar()->isVisible());
    EXPECT_FALSE(page->getListener()->isSwallowTouches());
    page->showLayer(true);
    EXPECT_TRUE(page->getContainer()->isVisible());

    // The left panel's tabs switch the hero page the same way.
    auto* left = dynamic_cast<LeftPanelLayer*>(play_->getLeftPanel());
    ASSERT_NE(left, nullptr);
    // makePage left index 4 open, so the index goes back to 0, the hero page's tab, before the
    // callbacks switch away and back.
    play_->openPanelIndex = 0;
    left->menuButtonsCallback(1);
    EXPECT_FALSE(heroPanel()->getContainer()->isVisible());
    EXPECT_FALSE(heroPanel()->getListener()->isSwallowTouches());
    left->menuButtonsCallback(0);
    EXPECT_TRUE(heroPanel()->getContainer()->isVisible());
    EXPECT_TRUE(heroPanel()->getActiveBar()->isVisible());
}

// Both conditions have to hold, and each case but the first breaks just one of them. isListening
// is checked along with a real tap, so the answer and the behaviour cannot drift apart.
TEST_F(ListPanelTest, ThePageListensOnlyWhileTheGateIsOpenOnItsOwnPage) {
    ASSERT_NE(start(), nullptr);
    SamplePage* page = makePage(3);
    const struct {
        const char* name;
        int openPage;
        bool gateClosed;
        bool tapped;
    } cases[] = {{"OwnPageGateOpen", SamplePage::kPage, false, true},
                 {"AnotherPage", 0, false, false},
                 {"GateClosed", SamplePage::kPage, true, false}};
    for (const auto& c : cases) {
        page->taps.clear();
        play_->openPanelIndex = c.openPage;
        {
            // A hold made by default closes nothing. The inner block ends it after the tap, so a
            // closed gate does not last into the next case.
            ModalGate::Hold gate;
            if (c.gateClosed) gate = play_->closeTouchGate();
            EXPECT_EQ(page->isListening(), c.tapped) << c.name;
            driver_.tap(centreOf(page->tracker().find(SamplePage::kButtons, 1)));
        }
        EXPECT_EQ(page->taps, c.tapped ? std::vector<int>{1} : std::vector<int>{}) << c.name;
    }
    // Without the distance test a press that scrolls back onto its button still counts.
    play_->openPanelIndex = SamplePage::kPage;
    page->taps.clear();
    const vg::Vec2 at = centreOf(page->tracker().find(SamplePage::kButtons, 0));
    driver_.touchBegan(0, at);
    // The finger lifts 30 units to the right of where it went down, and the tap still counts for
    // row 0.
    driver_.touchEnded(0, vg::Vec2(at.x + 30, at.y));
    EXPECT_EQ(page->taps, std::vector<int>{0});
}

TEST_F(ListPanelTest, TheHeroPageIgnoresAGreyedButtonAndTouchesWhileTheGildedPopupIsOpen) {
    ASSERT_NE(start(), nullptr);
    // The gold has to cover one level, or the last purchase of the test would fail for want of
    // money.
    play_->UpdateTotalGold(bigNumbers::big(1e6));
    driver_.step();
    PanelHeroLayer* panel = heroPanel();
    ASSERT_NE(panel, nullptr);
    // Held: a purchase rebuilds the row.
    vg::RefPtr<vg::Sprite> button(panel->getHeroBtnTag(1));
    ASSERT_NE(button, nullptr);
    const int before = heroLevel(1);

    // Greyed by hand although the gold is there, so it is the button's look alone that stops the
    // press: no held picture and no level.
    TapTracker::showBuyable(button.get(), false);
    driver_.touchBegan(0, centreOf(button.get()));
    EXPECT_EQ(button->getShownName(), kUp);
    driver_.touchEnded(0, centreOf(button.get()));
    EXPECT_EQ(heroLevel(1), before);

    // The button is made buyable again first, which leaves gildedOpen as the only thing that can
    // block the next tap.
    TapTracker::showBuyable(button.get(), true);
    play_->gildedOpen = true;
    driver_.tap(centreOf(button.get()));
    EXPECT_EQ(heroLevel(1), before);

    play_->gildedOpen = false;
    driver_.touchBegan(0, centreOf(button.get()));
    // The held picture shows from touch down, while the level is bought by the release.
    EXPECT_EQ(button->getShownName(), kHeld);
    driver_.touchEnded(0, centreOf(button.get()));
    EXPECT_EQ(button->getShownName(), kUp);
    EXPECT_EQ(heroLevel(1), before + 1);
}

}  // namespace
