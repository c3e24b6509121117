#include <gtest/gtest.h>

#include "panels/LeftPanelLayer.h"
#include "panels/PopUpHelpLayer.h"
#include "panels/PopupFixture.h"
#include "panels/kit/SheetLease.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"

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

TEST_F(PopUpHelpLayerTest, TheFirstVisitOfTheAncientsTabShowsTheHelpOnce) {
    const struct {
        int step;
        bool opens;
    } cases[] = {{4, true}, {3, false}, {104, false}, {99, true}};
    for (const auto& c : cases) {
        ASSERT_NE(start(), nullptr);
        Engine& engine = *play_->engine;
        engine.setCurrenStep(c.step - engine.getCurrenStep());
        visitAncientsTab();
        EXPECT_EQ(openOfKind(PopupKind::Help) != nullptr, c.opens) << c.step;
        EXPECT_EQ(engine.getCurrenStep(), c.step + (c.opens ? 100 : 0)) << c.step;
        play_->popups().close(PopupKind::Help);
        visitAncientsTab();
        EXPECT_EQ(openOfKind(PopupKind::Help), nullptr) << "only once: " << c.step;
        vg::Director::getInstance().clearScenes();
    }
}

}  // namespace
