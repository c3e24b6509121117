/*
 * Opens the help popups in a running battle scene and checks their page, their frame and that the
 * picture sheet is held while the popup is open and given back when it closes. Two of the tests
 * ask the popup manager for the popup and press its close button. The last one gets there by
 * tapping a tab of the left panel and follows the engine's step number, which decides whether the
 * help opens and rises by 100 when it does.
 */
#include <gtest/gtest.h>

#include "panels/LeftPanelLayer.h"
#include "panels/PopUpHelpLayer.h"
#include "panels/PopupFixture.h"
#include "panels/kit/SheetLease.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

namespace {

class PopUpHelpLayerTest : public PopupFixture {
protected:
    void visitAncientsTab() {
        driver_.tap(dynamic_cast<LeftPanelLayer*>(play_->leftPanel)->getTab(3));
    }
};

TEST_F(PopUpHelpLayerTest, TheAncientsHelpShowsItsPageAndFreesItsSheetsWhenItCloses) {
    ASSERT_NE(start(), nullptr);
    auto* help = dynamic_cast<PopUpHelpLayer*>(openThrough(PopupKind::Help));
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->page(), nullptr);
    ASSERT_NE(help->page()->text(), nullptr);
    EXPECT_EQ(help->page()->text()->getString(), text("PopUpHelpLayer_cpp_1"));
    for (int i = 0; i < 4; ++i) EXPECT_NE(help->page()->picture(i), nullptr) << i;
    EXPECT_EQ(SheetLease::count("ancient_help.plist"), 1);
    press(help, PopUpHelpLayer::kCloseTag);
    EXPECT_EQ(openOfKind(PopupKind::Help), nullptr);
    EXPECT_EQ(SheetLease::count("ancient_help.plist"), 0);
}

TEST_F(PopUpHelpLayerTest, EachKindShowsItsPageInItsOwnFrame) {
    ASSERT_NE(start(), nullptr);
    const struct {
        PopupKind kind;
        const char* textKey;
        const char* sheet;
        PopupFrame::Variant variant;
    } cases[] = {{PopupKind::Help, "PopUpHelpLayer_cpp_1", "ancient_help.plist", PopupFrame::Variant::Standard},
                 {PopupKind::CardHelp, "ExplainCardLayer_1", "card_help.plist", PopupFrame::Variant::RemovedByDestruction}};
    for (const auto& c : cases) {
        // This reference keeps the popup alive past its close button, so a sheet count of 0 at the
        // end of the round proves that closing gives the sheet back, not the destructor.
        vg::RefPtr<PopUpHelpLayer> help(dynamic_cast<PopUpHelpLayer*>(openThrough(c.kind)));
        ASSERT_NE(help, nullptr) << c.textKey;
        EXPECT_EQ(help->variant(), c.variant) << c.textKey;
        EXPECT_EQ(help->getBackground()->getShownName(), "helpBg.png");
        ASSERT_NE(help->page(), nullptr);
        EXPECT_EQ(help->page()->text()->getString(), text(c.textKey));
        EXPECT_EQ(SheetLease::count(c.sheet), 1) << c.sheet;
        EXPECT_FALSE(play_->popupOpen);
        EXPECT_TRUE(touchEnabled());
        press(help.get(), PopUpHelpLayer::kCloseTag);
        EXPECT_EQ(openOfKind(c.kind), nullptr) << c.textKey;
        EXPECT_EQ(SheetLease::count(c.sheet), 0) << c.sheet;
    }
}

TEST_F(PopUpHelpLayerTest, TheFirstVisitOfTheAncientsTabShowsTheHelpOnce) {
    const struct {
        int step;
        bool opens;
    } cases[] = {{4, true}, {3, false}, {104, false}, {99, true}};
    for (const auto& c : cases) {
        ASSERT_NE(start(), nullptr);
        Engine& engine = *play_->engine;
        // setCurrenStep adds its argument to the step, so it gets the difference: at step 1, the
        // case 4 passes 3.
        engine.setCurrenStep(c.step - engine.getCurrenStep());
        visitAncientsTab();
        EXPECT_EQ(openOfKind(PopupKind::Help) != nullptr, c.opens) << c.step;
        // Opening moves the step from 4 to 104, a value that the third case shows to open nothing.
        // A visit that opens nothing leaves the step as it was.
        EXPECT_EQ(engine.getCurrenStep(), c.step + (c.opens ? 100 : 0)) << c.step;
        // Closed before the second tap, so that a help found afterwards can only come from that
        // second visit.
        play_->popups().close(PopupKind::Help);
        visitAncientsTab();
        EXPECT_EQ(openOfKind(PopupKind::Help), nullptr) << "only once: " << c.step;
        vg::Director::getInstance().clearScenes();
    }
}

}  // namespace
