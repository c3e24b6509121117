/*
 * Runs the skills bar and the order editor together with the real GameSkillPopups, so that a long
 * press or a save goes all the way to a popup on screen and back. The tests follow one pattern:
 * open a popup by touch, show that taps beneath it have no effect, close it by its own button, and
 * show that the layer below reacts again. The popup state is read from the shared popups object
 * and from flags on the game.
 */
#include <string>

#include "battle/SkillQuenceLayer.h"
#include "battle/SkillsFixture.h"
#include "model/base/CurrentLanguage.h"
#include "panels/PopupLayer.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "services/screens/GameSkillPopups.h"
#include "services/screens/PromptLayer.h"

using namespace skillstest;

namespace {

// The skills bar and the order editor wired to the application's popups.
class SkillPopupsTest : public SkillsTest {
protected:
    void SetUp() override {
        SkillsTest::SetUp();
        // The member initializer has already created popups when SetUp runs. Both pointers share
        // the object, so a test can ask it for the open popup; it is set here because the tests
        // start the scene afterwards.
        skillPopups_ = popups;
    }

    // Held for 0.6 seconds at one point, which counts as a long press and not as a tap. The last
    // step lets the popup appear before the caller looks for it.
    void longPress(vg::Vec2 at) {
        driver.touchBegan(0, at);
        driver.advance(0.6);
        driver.touchEnded(0, at);
        driver.step();
    }
    // Searches only the game's direct children and returns the first prompt, or null when none is
    // open, which is how a test sees that the prompt has closed.
    PromptLayer* prompt() const {
        for (const auto& child : game->getChildren()) {
            if (auto* found = dynamic_cast<PromptLayer*>(child.get())) return found;
        }
        return nullptr;
    }
    static std::string text(const std::string& key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

    std::shared_ptr<GameSkillPopups> popups = std::make_shared<GameSkillPopups>();
};

TEST_F(SkillPopupsTest, ALongPressOpensTheSkillsInfoPopupWhichHoldsTheBarUntilItCloses) {
    startScene();
    longPress(centreOf(bar().skillButton(1)));
    ASSERT_NE(popups->infoPopup(), nullptr);
    EXPECT_TRUE(popups->infoPopup()->isOpen());
    EXPECT_EQ(game->infoPopupKind, 6);
    EXPECT_EQ(game->infoPopupIndex, 1);
    EXPECT_TRUE(game->popupOpen);
    EXPECT_TRUE(game->touchListener->isEnabled()) << "the info popup is second level, not a gate";
    PopupLayer* popup = popups->infoPopup();
    ASSERT_NE(popup->line("name"), nullptr);
    // Kept as a copy, because the popup is gone by the time the text is searched for again after
    // closing.
    const std::string shown = popup->line("name")->getString();
    EXPECT_EQ(shown, recordAccess::textOf(skill(1), "name"));
    EXPECT_NE(driver.dump().findByText(shown), nullptr);

    // Taps end at the popup; only its close button closes it.
    driver.tap(centreOf(bar().skillButton(0)));
    driver.step();
    EXPECT_EQ(timer(0).remaining, 0) << "taps end at the popup";
    ASSERT_NE(popups->infoPopup(), nullptr);
    driver.tap(popup->buttonPoint(PopupLayer::kCloseTag));
    driver.step();
    EXPECT_EQ(popups->infoPopup(), nullptr);
    EXPECT_FALSE(game->popupOpen);
    EXPECT_EQ(driver.dump().findByText(shown), nullptr);
    driver.tap(centreOf(bar().skillButton(0)));
    EXPECT_EQ(timer(0).remaining, 600) << "the bar works again";
}

TEST_F(SkillPopupsTest, TheInfoPopupShowsTheLockTextAndTheDpsBonusGained) {
    // Set before startScene(), so that skill 3 is locked from the moment the scene is built.
    owned[3] = false;
    startScene();
    cast(5);
    struct Case {
        int skill;
        std::string wanted;
        bool lockShown;
    } cases[] = {
        {3, recordAccess::textOf(skill(3), "description"), true},
        {5, "+5%", false},
        {2, recordAccess::textOf(skill(2), "description"), false},
    };
    for (const Case& c : cases) {
        SpecialFuncLayer::openSkillPopupLayer(*game, c.skill);
        PopupLayer* popup = popups->infoPopup();
        ASSERT_NE(popup, nullptr) << c.skill;
        ASSERT_NE(popup->line("description"), nullptr) << c.skill;
        const std::string shown = popup->line("description")->getString();
        EXPECT_NE(shown.find(c.wanted), std::string::npos) << c.skill << ": " << shown;
        EXPECT_EQ(popup->line("lock") != nullptr, c.lockShown) << c.skill;
        // Each popup is closed and the step taken before the next opens, so the following pass
        // reads its own popup and not the one before.
        popup->close();
        driver.step();
    }
}

TEST_F(SkillPopupsTest, ALongPressInTheEditorOpensTheInfoPopupAndBlocksItsTaps) {
    startScene();
    SkillQuenceLayer* editor = SkillQuenceLayer::create(game);
    ASSERT_NE(editor, nullptr);
    driver.step();
    longPress(centreOf(editor->orderButton(2)));
    ASSERT_NE(popups->infoPopup(), nullptr);
    EXPECT_EQ(game->infoPopupIndex, 2);
    // 0 means the skill has no number. A press taken for a tap would have given it number 1.
    EXPECT_EQ(editor->getEditedOrder()[2], 0) << "the long press is no toggle";
    driver.tap(centreOf(editor->orderButton(4)));
    EXPECT_EQ(editor->getEditedOrder()[4], 0) << "the popup is open over the editor";
    driver.tap(popups->infoPopup()->buttonPoint(PopupLayer::kCloseTag));
    driver.step();
    EXPECT_EQ(popups->infoPopup(), nullptr);
    EXPECT_FALSE(game->popupOpen);
    driver.tap(centreOf(editor->orderButton(4)));
    EXPECT_EQ(editor->getEditedOrder()[4], 1);
}

TEST_F(SkillPopupsTest, SavingAsksFirstAndTheConfirmButtonStoresTheOrder) {
    startScene();
    SkillQuenceLayer* editor = SkillQuenceLayer::create(game);
    ASSERT_NE(editor, nullptr);
    driver.step();
    // The first tap gives skill 4 number 1 and the second gives skill 1 number 2. Hence the stored
    // text "0,2,0,0,1,0,0,0,0": the position is the skill, the value its turn.
    for (int i : {4, 1}) driver.tap(centreOf(editor->orderButton(i)));
    driver.tap(editor->getSaveButton());
    driver.step();

    PromptLayer* asked = prompt();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->getContentLabel()->getString(), text("SkillQuenceLayer_cpp_3"));
    EXPECT_NE(driver.dump().findByText(text("PopupLayer_cpp_24")), nullptr);
    EXPECT_FALSE(asked->getCloseButton()->isVisible()) << "the prompt has one button";
    // Still nine zeros although the editor already holds two numbers, so the edited order lives in
    // the editor alone until the prompt is confirmed.
    EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey("SkillsQuence"), "0,0,0,0,0,0,0,0,0")
        << "nothing stored before the answer";
    EXPECT_EQ(game->getChildByTag(SkillQuenceLayer::kTag), editor);
    driver.tap(centreOf(editor->orderButton(7)));
    EXPECT_EQ(editor->getEditedOrder()[7], 0) << "the prompt takes every touch";

    driver.tap(asked->getConfirmButton());
    driver.step();
    // One confirmation removes the prompt, writes the stored text, updates the game's sequence,
    // closes the editor and tells the bar.
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey("SkillsQuence"), "0,2,0,0,1,0,0,0,0");
    EXPECT_EQ(game->skillSequence, (std::vector<int>{0, 2, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(game->getChildByTag(SkillQuenceLayer::kTag), nullptr);
    EXPECT_FALSE(bar().getOneKeyButton()->getChildByTag(103)->isVisible()) << "the bar heard the save";
}

}  // namespace
