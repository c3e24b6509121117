/*
 * Tests the editor of the one-key order on its own, from taps on skills to the stored text and the
 * game's sequence. The editor works on a copy: saving writes it to both places and closing drops
 * it. In an order the position is the skill, the value is its turn and 0 means left out.
 */
#include "battle/SkillQuenceLayer.h"
#include "battle/SkillsFixture.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

using namespace skillstest;

namespace {

class SkillQuenceLayerTest : public SkillsTest {
protected:
    SkillQuenceLayer* openEditor() {
        SkillQuenceLayer* editor = SkillQuenceLayer::create(game);
        driver.step();
        return editor;
    }
    void tapSkill(SkillQuenceLayer* editor, int i) { driver.tap(centreOf(editor->orderButton(i))); }
};

TEST_F(SkillQuenceLayerTest, TapsNumberSkillsAndSavingStoresTheOrder) {
    startScene();
    EXPECT_TRUE(bar().getOneKeyButton()->getChildByTag(103)->isVisible()) << "no order: +";
    SkillQuenceLayer* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // A second create() returns null while the first editor is open, so callers have to check the
    // result.
    EXPECT_EQ(SkillQuenceLayer::create(game), nullptr) << "one editor at a time";
    for (int i : {4, 1, 7}) tapSkill(editor, i);
    EXPECT_EQ(editor->getEditedOrder(), (std::vector<int>{0, 2, 0, 0, 1, 0, 0, 3, 0}));

    // Taking skill 1 out frees number 2 without renumbering the others, and skill 6 then gets that
    // 2. When skill 1 is tapped again, 1, 2 and 3 are taken and it becomes 4.
    tapSkill(editor, 1);
    tapSkill(editor, 6);
    EXPECT_EQ(editor->getEditedOrder(), (std::vector<int>{0, 0, 0, 0, 1, 0, 2, 3, 0})) << "the smallest free number";
    tapSkill(editor, 1);
    EXPECT_EQ(editor->getEditedOrder()[1], 4);

    driver.touchBegan(0, centreOf(editor->orderButton(0)));
    driver.advance(0.6);
    driver.touchEnded(0, centreOf(editor->orderButton(0)));
    EXPECT_EQ(editor->getEditedOrder()[0], 0) << "a long press opens the info popup, no toggle";
    EXPECT_EQ(game->infoPopupIndex, 0);

    driver.tap(editor->getSaveButton());
    EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey("SkillsQuence"), "0,4,0,0,1,0,2,3,0");
    EXPECT_EQ(game->skillSequence, (std::vector<int>{0, 4, 0, 0, 1, 0, 2, 3, 0}));
    EXPECT_EQ(game->getChildByTag(SkillQuenceLayer::kTag), nullptr);
    EXPECT_FALSE(bar().getOneKeyButton()->getChildByTag(103)->isVisible()) << "the bar heard the save";
}

TEST_F(SkillQuenceLayerTest, ClosingSavesNothing) {
    // Has to be set before startScene(), since the game's sequence is filled from it when the
    // scene starts.
    storedOrder = "1,0,0,0,0,0,0,0,0";
    startScene();
    SkillQuenceLayer* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getEditedOrder()[0], 1);
    tapSkill(editor, 3);
    driver.tap(editor->getCloseButton());
    EXPECT_EQ(game->getChildByTag(SkillQuenceLayer::kTag), nullptr);
    EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey("SkillsQuence"), "1,0,0,0,0,0,0,0,0");
    EXPECT_EQ(game->skillSequence, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SkillQuenceLayerTest, AShortOrGarbageStoredOrderStartsSafely) {
    // Only the 3 survives; the rest become zeros up to nine entries. Skill 0 then has turn 3 with
    // no turn 1 or 2, and the one-key cast still reaches it across the gap.
    storedOrder = "3,x,,-1";
    startScene();
    EXPECT_EQ(game->skillSequence, (std::vector<int>{3, 0, 0, 0, 0, 0, 0, 0, 0}));
    bar().onekeyPlayAllSkills();
    EXPECT_EQ(timer(0).remaining, 600);
}

}  // namespace
