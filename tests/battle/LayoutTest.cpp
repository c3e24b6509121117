/*
 * Starts a battle without drawing it and checks by numbers that texts fit their room and that
 * parts of the screen stay out of each other's way. FitLabel runs one body over a table of texts
 * and widths, checking the scale, the final width and where a text is cut. BattleLayout starts the
 * game through BattleFixture, then turns boxes into screen rectangles with worldBox(), because
 * nodes under different parents have coordinates that can't be compared directly. Where a test
 * changes the game's state, it must update the affected layer before it measures, or it would read
 * the old places.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleFixture.h"
#include "battle/GameStyle.h"
#include "battle/LevelLayer.h"
#include "battle/SpecialFuncLayer.h"
#include "model/base/BigNumbers.h"
#include "platform/menu/MenuItemImage.h"
#include "panels/LeftPanelLayer.h"
#include "panels/PanelHeroLayer.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/ArmatureData.h"
#include "platform/text/Utf8.h"

namespace {

// ---- Fitting a label to its room ---------------------------------------

struct FitCase {
    const char* name;
    std::string text;
    // The width the label may take up after scaling, in the same units as its content size.
    float room;
    float scale;        // expected
    bool cut;           // ends with "..."
};

class FitLabel : public BattleFixture, public ::testing::WithParamInterface<FitCase> {};

// Headless text widths: ASCII 0.5 x the size, other characters 1.0 x.
TEST_P(FitLabel, StaysWithinItsRoom) {
    const FitCase& c = GetParam();
    vg::Label* label = gamestyle::label(c.text, 20, vg::Color4B(0, 0, 0, 255));
    gamestyle::fitLabel(label, c.room);
    const std::string shown = label->getString();
    EXPECT_NEAR(label->getScale(), c.scale, 1e-4f);
    // Content width is unscaled, so it has to be multiplied by the scale: 210 wide at 0.8 takes
    // 168. The small allowance absorbs float rounding.
    EXPECT_LE(label->getContentSize().width * label->getScale(), c.room + 1e-3f);
    // The size check comes first because size() - 3 would wrap around for a shorter text, and
    // compare() throws on a position past the end.
    EXPECT_EQ(shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0, c.cut);
    if (!c.cut) {
        EXPECT_EQ(shown, c.text);
    }
    // Cut between characters, never inside one.
    for (std::size_t at = 0; at < shown.size();) {
        // next() moves `at` on to the following character, which is what ends the loop. A cut
        // through a multi-byte character would leave malformed bytes, which decode to
        // kReplacement.
        ASSERT_NE(vg::Utf8::next(shown, at), vg::Utf8::kReplacement) << shown;
    }
}

// At size 20 an ASCII character is 10 wide, so 21 characters take 210. A room of 168 gives 168 /
// 210 = 0.8, and 147 gives 0.7, which has to match kSmallestFit without a cut. A room of 100 would
// need about 0.48, so the scale stops at the smallest and the text is shortened. The last text has
// six characters of three bytes each, 120 wide, and would need 0.5 for its room of 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitLabel,
    ::testing::Values(FitCase{"FitsAsItIs", "Pip Quickblade", 150, 1.0f, false},  // 140 wide
                      FitCase{"ExactlyItsRoom", "Pip Quickblade", 140, 1.0f, false},
                      FitCase{"Shrinks", "Bramble, Hedge Knight", 168, 0.8f, false},  // 210 wide
                      FitCase{"ShrinksToTheSmallest", "Bramble, Hedge Knight", 147, gamestyle::kSmallestFit, false},
                      FitCase{"CutBelowTheSmallest", "Bramble, Hedge Knight", 100, gamestyle::kSmallestFit, true},
                      FitCase{"CutsWholeCharacters", "\xe5\xb0\x8f\xe7\xba\xa2\xe5\xb8\xbd\xe5\xad\x90\xe5\xbe\x88\xe9\x95\xbf",
                              60, gamestyle::kSmallestFit, true}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// ---- The battle screen at 960 x 640 ------------------------------------

class BattleLayout : public BattleFixture {
public:
    // A bounding box is given in the parent's coordinates, so both corners go through the parent,
    // not through the node itself. The node must therefore have a parent. Two corners describe the
    // box fully as long as no ancestor is rotated.
    static vg::Rect worldBox(const vg::Node* node) {
        const vg::Rect box = node->getBoundingBox();
        const vg::Vec2 low = node->getParent()->convertToWorldSpace(vg::Vec2(box.getMinX(), box.getMinY()));
        const vg::Vec2 high = node->getParent()->convertToWorldSpace(vg::Vec2(box.getMaxX(), box.getMaxY()));
        return vg::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    // True when a gap or a shared edge lies between the boxes on at least one axis. Touching
    // counts as apart: a box ending at x = 100 is clear of one starting there.
    static bool apart(const vg::Rect& a, const vg::Rect& b) {
        return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
               b.getMaxY() <= a.getMinY();
    }
    // Where the monster's feet picture ends at the bottom, on screen.
    float feetBottom() const {
        vg::Armature* monster = play_->monsterLayer->getMonsterArmature();
        // The transforms are filled in the same order as data->bones, so index i below means the
        // same bone in both.
        std::vector<vg::AffineTransform> bones;
        monster->computeBoneTransforms(bones);
        const auto& data = monster->getArmatureData();
        for (std::size_t i = 0; i < data->bones.size(); ++i) {
            if (data->bones[i].name != "feet") continue;
            vg::SpriteFrame* frame = vg::SpriteFrameCache::getInstance().getSpriteFrameByName(data->bones[i].frame);
            // The lower edge is half the picture's height below the bone's origin, measured before
            // the bone's own scale and rotation are applied. Without a frame the origin itself
            // serves as the lowest point.
            const float half = frame ? 0.5f * frame->getOriginalSize().height : 0;
            const vg::Vec2 origin = bones[i].apply(vg::Vec2(0, -half));
            return monster->convertToWorldSpace(origin).y;
        }
        // With no bone of that name the result is the bottom of the screen, which makes the checks
        // against any bar above it fail.
        return 0;
    }
};

TEST_F(BattleLayout, TheMonsterStandsAboveTheLifeBarAndTheSkillsBar) {
    ASSERT_TRUE(start());
    // Each monster's own art is drawn for its own size; random art (an
    // account without the monster-art switch) is not.
    play_->randomMonsterMode = false;
    play_->monsterLayer->UpdateMonster();
    ASSERT_TRUE(play_->monsterLayer->getMonsterArmature());
    const float feet = feetBottom();
    // The feet may reach up to 4 points below the top of the life text, but not at all below the
    // top of the life bar.
    EXPECT_GE(feet, worldBox(play_->hpLabel).getMaxY() - 4) << "feet behind the life text";
    EXPECT_GE(feet, worldBox(play_->lifeBar).getMaxY());
    // The upper row slides up by a button's height and a little.
    for (int skill = 0; skill < 5; ++skill) {
        vg::Node* button = play_->specialFuncLayer->skillButton(skill);
        ASSERT_TRUE(button);
        const vg::Rect box = worldBox(button);
        // The raised row's top is the button's top plus 1.03 of its height. A button 60 high with
        // its top at 100 needs the feet at 161.8 or higher.
        EXPECT_GE(feet, box.getMaxY() + 1.03f * box.size.height) << "feet behind the upper row of skills";
    }
}

TEST_F(BattleLayout, TheZonesStripTheLeftPanelAndTheGoldCounterKeepApart) {
    ASSERT_TRUE(start());
    const float w = play_->visibleSize.width;
    const float h = play_->visibleSize.height;
    auto* panel = dynamic_cast<LeftPanelLayer*>(play_->getLeftPanel());
    ASSERT_TRUE(panel);
    const vg::Rect monster = worldBox(play_->monsterLayer->getMonsterArmature());
    const vg::Rect strip = worldBox(play_->levelLayer->getBackground());
    EXPECT_GE(strip.getMinX(), 0);
    EXPECT_LE(strip.getMaxX(), w);
    EXPECT_LE(strip.getMaxY(), h);
    // From left to right the order is tabs, monster, zones strip. The monster is measured once
    // here and is the border for both sides.
    EXPECT_LE(monster.getMaxX(), strip.getMinX()) << "monster under the zones strip";
    const vg::Rect coinBoard = worldBox(play_->goldLabel->getParent());
    std::vector<vg::Rect> tabs;
    for (vg::MenuItemImage* tab : panel->getTabs()) {
        // A hidden tab still has a box, which would otherwise be compared as if it were on screen.
        if (!tab->isVisible()) continue;
        tabs.push_back(worldBox(tab));
        EXPECT_TRUE(apart(tabs.back(), coinBoard)) << "a tab under the gold counter";
        EXPECT_LE(tabs.back().getMaxX(), monster.getMinX());
    }
    // Only neighbours in the list are compared. The loop starts at 1, so with no visible tab, or
    // just one, there is nothing to check.
    for (std::size_t i = 1; i < tabs.size(); ++i) EXPECT_TRUE(apart(tabs[i - 1], tabs[i])) << "tabs " << i - 1 << ", " << i;
}

TEST_F(BattleLayout, HeroNamesEndBeforeTheDpsPicture) {
    ASSERT_TRUE(start(false));
    // Set between start(false) and arriveSavedGame(), so the switch is already on when the saved
    // game comes in.
    play_->showHeroDps = true;
    arriveSavedGame();
    play_->UpdateTotalGold(bigNumbers::big(1e6));
    play_->engine->setHeroLevelUp(1, 0);
    play_->changedHeroIndex = -1;
    // The level bought in the engine shows up in the panel only after this chain: the infos are
    // taken from the engine, the left panel is updated from them, and one step runs before the
    // rows are measured.
    play_->UpdateGameInfosFromEngineData();
    play_->UpdateLeftPanel(false);
    driver_.step();
    auto* panel = dynamic_cast<LeftPanelLayer*>(play_->getLeftPanel());
    ASSERT_TRUE(panel && panel->getHeroPanel());
    int rows = 0;
    for (const auto& held : panel->getHeroPanel()->heroIcons()) {
        vg::Node* icon = held.get();
        vg::Node* row = icon->getParent();
        const vg::Label* name = nullptr;
        const vg::Sprite* kind = nullptr;
        for (const auto& child : row->getChildren()) {
            // The first label among the row's children is taken for the name, so this depends on
            // the order in which the row adds them.
            if (!name) name = dynamic_cast<const vg::Label*>(child.get());
            // The picture is recognised by its place: the first sprite other than the icon that
            // sits above 70% of the row's height, so above 70 in a row 100 high. Moving it lower
            // in the row would make the assertion below fail.
            if (auto* sprite = dynamic_cast<const vg::Sprite*>(child.get()); sprite && sprite != icon && !kind &&
                sprite->getPositionY() > 0.7f * row->getContentSize().height)
                kind = sprite;
        }
        ASSERT_TRUE(name && kind);
        EXPECT_LE(worldBox(name).getMaxX(), worldBox(kind).getMinX()) << name->getString();
        ++rows;
    }
    // Without this, an empty panel would pass, since the loop would compare nothing.
    EXPECT_GE(rows, 2);
}

}  // namespace
