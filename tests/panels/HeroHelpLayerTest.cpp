/*
 * Opens the gilded heroes' help in a started game, once by request and once as a result of opening
 * the gilded popup. The first test follows the sheet lease, held while the page is up and back at
 * zero after the close button. The second moves the engine's step, opens the gilded popup twice
 * and counts the open popups by kind.
 */
#include <gtest/gtest.h>

#include "panels/HeroHelpLayer.h"
#include "panels/PopUpHelpLayer.h"
#include "panels/PopupFixture.h"
#include "panels/kit/SheetLease.h"
#include "platform/scene/Director.h"
#include "platform/scene/Label.h"

namespace {

class HeroHelpLayerTest : public PopupFixture {
protected:
    int count(PopupKind kind) const {
        int n = 0;
        for (PopupKind open : play_->popups().openPopups()) n += open == kind ? 1 : 0;
        return n;
    }
};

TEST_F(HeroHelpLayerTest, TheGildedHeroesHelpShowsItsPageAndFreesItsSheetsWhenItCloses) {
    ASSERT_NE(start(), nullptr);
    auto* help = dynamic_cast<PopUpHelpLayer*>(openThrough(PopupKind::HeroHelp));
    ASSERT_NE(help, nullptr);
    EXPECT_STREQ(help->className(), "HeroHelpLayer");
    ASSERT_NE(help->page(), nullptr);
    ASSERT_NE(help->page()->text(), nullptr);
    EXPECT_EQ(help->page()->text()->getString(), text("HeroHelpLayer_cpp_1"));
    for (int i = 0; i < 4; ++i) EXPECT_NE(help->page()->picture(i), nullptr) << i;
    EXPECT_EQ(SheetLease::count("hero_help.plist"), 1);
    EXPECT_EQ(SheetLease::count("ancient_help.plist"), 0) << "only its own page";
    press(help, PopUpHelpLayer::kCloseTag);
    EXPECT_EQ(openOfKind(PopupKind::HeroHelp), nullptr);
    EXPECT_EQ(SheetLease::count("hero_help.plist"), 0);
}

TEST_F(HeroHelpLayerTest, TheFirstOpeningOfTheGildedHeroesShowsTheirHelpOnceAndAlone) {
    // Showing the help adds 10 to the step: 4 becomes 14, itself a listed step that shows nothing,
    // so the second opening stays without help.
    const struct {
        int step;
        bool opens;
    } cases[] = {{4, true}, {104, true}, {9, true}, {3, false}, {14, false}, {114, false}, {200010, false}};
    for (const auto& c : cases) {
        ASSERT_NE(start(), nullptr);
        Engine& engine = *play_->engine;
        // The call adds to the step, so it gets the difference to the wanted value.
        engine.setCurrenStep(c.step - engine.getCurrenStep());
        play_->popups().open(PopupRequest::of(PopupKind::Gilded));
        EXPECT_EQ(count(PopupKind::HeroHelp), c.opens ? 1 : 0) << c.step;
        EXPECT_EQ(count(PopupKind::Help), 0) << "not the ancients help: " << c.step;
        EXPECT_EQ(engine.getCurrenStep(), c.step + (c.opens ? 10 : 0)) << c.step;
        // Both popups go before the reopening, or a help left open would still be counted below.
        play_->popups().close(PopupKind::HeroHelp);
        play_->popups().close(PopupKind::Gilded);
        play_->popups().open(PopupRequest::of(PopupKind::Gilded));
        EXPECT_EQ(count(PopupKind::HeroHelp), 0) << "only once: " << c.step;
        vg::Director::getInstance().clearScenes();
    }
}

}  // namespace
