/*
 * Checks how a press and a release become a tap on an item. The fixture puts two items on a
 * running scene and registers them with the tracker by kind. A press remembers the item under the
 * finger, and the release reports separately what was pressed, whether the finger stayed near and
 * what counts as tapped. The cases vary the distance, the item under the finger at the end, the
 * state of a buy button and whether an item is visible and on stage.
 */
#include <gtest/gtest.h>

#include "battle/BattleFixture.h"
#include "battle/GameStyle.h"
#include "panels/kit/TapTracker.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/widgets/ScrollView.h"

namespace {

const char* const kUp = "hero_update_lv_button.png";
const char* const kHeld = "hero_update_lv_button_click.png";

// Items of two kinds on a running scene of their own: a plain 200 x 200
// item (tag 1) and, beside it, a buy button (tag 7) with its pictures.
class TapTrackerTest : public BattleFixture {
public:
    // These are the indexes of the kinds in the order SetUp adds them, so plain has to be added
    // before buy.
    enum : std::size_t { kPlain, kBuy };

    void SetUp() override {
        BattleFixture::SetUp();
        scene_ = vg::Scene::create();
        // The scene has to be running before items are tested: an item off the stage cannot be
        // pressed.
        vg::Director::getInstance().runWithScene(scene_);
        driver_.step();
        plain_ = vg::Node::create();
        plain_->setContentSize(vg::Size(200, 200));
        plain_->setPosition(100, 100);
        plain_->setTag(1);
        scene_->addChild(plain_);
        button_ = gamestyle::sprite(kUp);
        // The corner anchor makes the position the lower left corner, which buttonCentre() relies
        // on.
        button_->setAnchorPoint(vg::Vec2(0, 0));
        button_->setPosition(400, 100);
        button_->setTag(7);
        scene_->addChild(button_);
        tracker_.addKind(TapTracker::plainKind());
        tracker_.addKind(TapTracker::buyKind(kUp, kHeld));
        tracker_.keep(kPlain, plain_);
        tracker_.keep(kBuy, button_);
    }
    // Repeats the position 400, 100 from SetUp; if the button is moved there, these numbers must
    // follow.
    vg::Vec2 buttonCentre() const {
        return vg::Vec2(400 + 0.5f * button_->getContentSize().width, 100 + 0.5f * button_->getContentSize().height);
    }

    vg::Scene* scene_ = nullptr;
    vg::Node* plain_ = nullptr;
    vg::Sprite* button_ = nullptr;
    TapTracker tracker_;
};

// The limit holds for each axis on its own and includes 10. A move of (10, 10) is a tap although
// it is about 14 points long, while 11 on a single axis is none.
TEST_F(TapTrackerTest, TheDistanceTestUsesAbsoluteMovesOfAtMostTenPoints) {
    const struct {
        const char* name;
        float dx, dy;
        bool tap;
    } cases[] = {{"Still", 0, 0, true},          {"Up30", 0, 30, false},    {"Down30", 0, -30, false},
                 {"Left30", -30, 0, false},      {"Right30", 30, 0, false}, {"RightUp10", 10, 10, true},
                 {"LeftDown10", -10, -10, true}, {"Right11", 11, 0, false}, {"Left11", -11, 0, false},
                 {"Up11", 0, 11, false},         {"Down11", 0, -11, false}, {"Down10Left11", -11, -10, false}};
    // The middle of the plain item, which spans 100 to 300 both ways; moves of up to 30 points end
    // between 170 and 230, still inside.
    const vg::Vec2 from(200, 200);
    for (const auto& c : cases) {
        const vg::Vec2 to(from.x + c.dx, from.y + c.dy);
        EXPECT_EQ(TapTracker::isTap(from, to), c.tap) << c.name;
        // The finger stays on the item every time: only the distance decides.
        tracker_.press(from);
        ASSERT_EQ(tracker_.pressedTag(kPlain), 1) << c.name;
        const TapTracker::Taps taps = tracker_.release(to, true);
        EXPECT_EQ(taps.withinSlop(), c.tap) << c.name;
        // The pressed item is reported even when the move was too long, so a caller can tell a
        // failed tap from a press on nothing.
        EXPECT_EQ(taps.pressed(kPlain), 1) << c.name;
        EXPECT_EQ(taps.tapped(kPlain), c.tap ? 1 : TapTracker::kNone) << c.name;
        // Pages without the distance test only ask for the same item.
        tracker_.press(from);
        EXPECT_EQ(tracker_.release(to, false).tapped(kPlain), 1) << c.name;
        // A release ends the press, so each case starts without an item from the one before.
        EXPECT_EQ(tracker_.pressedTag(kPlain), TapTracker::kNone) << c.name;
    }
}

TEST_F(TapTrackerTest, EndingOnAnotherItemOrOffEveryItemIsNoTap) {
    vg::Node* other = vg::Node::create();
    other->setContentSize(vg::Size(200, 200));
    // Leaves a gap of 5 points above the plain item: that one ends at y 300, this one starts at
    // 305.
    other->setPosition(100, 305);
    other->setTag(2);
    scene_->addChild(other);
    tracker_.keep(kPlain, other);

    tracker_.press(vg::Vec2(200, 295));
    // From 295 to 306 the finger passes from tag 1 to tag 2. The distance test is off, so only the
    // change of item can refuse the tap.
    TapTracker::Taps taps = tracker_.release(vg::Vec2(200, 306), false);
    EXPECT_EQ(taps.pressed(kPlain), 1);
    EXPECT_EQ(taps.tapped(kPlain), TapTracker::kNone);

    tracker_.press(vg::Vec2(200, 200));
    // x 350 lies between the plain item, which ends at 300, and the button, which starts at 400.
    EXPECT_EQ(tracker_.release(vg::Vec2(350, 200), false).tapped(kPlain), TapTracker::kNone);

    // A row rebuilt while the finger is down: its new item carries the tag.
    tracker_.press(vg::Vec2(200, 200));
    vg::Node* rebuilt = vg::Node::create();
    rebuilt->setContentSize(vg::Size(200, 200));
    rebuilt->setPosition(100, 100);
    rebuilt->setTag(1);
    plain_->removeFromParent();
    scene_->addChild(rebuilt);
    tracker_.keep(kPlain, rebuilt);
    // The rebuilt item takes the place of the removed one under tag 1. Together with tag 2 that
    // makes two items, not three.
    EXPECT_EQ(tracker_.items(kPlain).size(), 2u);
    // The press is matched by tag and not by node, so a tap survives the replacement of the item
    // under the finger.
    EXPECT_EQ(tracker_.release(vg::Vec2(200, 200), true).tapped(kPlain), 1);
}

TEST_F(TapTrackerTest, AGreyedBuyButtonCannotBePressedAndAPressedOneShowsItsPicture) {
    TapTracker::showBuyable(button_, false);
    EXPECT_EQ(button_->getOpacity(), TapTracker::kDisabledOpacity);
    EXPECT_EQ(button_->getColor().r, 166);
    tracker_.press(buttonCentre());
    // A greyed button is refused at the press already, so its picture does not change either.
    EXPECT_EQ(tracker_.pressedTag(kBuy), TapTracker::kNone);
    EXPECT_EQ(button_->getShownName(), kUp);
    EXPECT_EQ(tracker_.release(buttonCentre(), true).tapped(kBuy), TapTracker::kNone);

    TapTracker::showBuyable(button_, true);
    EXPECT_EQ(button_->getOpacity(), TapTracker::kFullOpacity);
    tracker_.press(buttonCentre());
    EXPECT_EQ(tracker_.pressedTag(kBuy), 7);
    EXPECT_EQ(button_->getShownName(), kHeld);
    // Greyed while held: the finger lifts on a button that no longer counts.
    TapTracker::showBuyable(button_, false);
    const TapTracker::Taps taps = tracker_.release(buttonCentre(), true);
    // The normal picture must come back even though the release is no tap, or the button would go
    // on looking held.
    EXPECT_EQ(button_->getShownName(), kUp);
    EXPECT_EQ(taps.pressed(kBuy), 7);
    EXPECT_EQ(taps.tapped(kBuy), TapTracker::kNone);
}

TEST_F(TapTrackerTest, HiddenOffStageAndScrolledAwayItemsCannotBePressed) {
    auto* view = vg::ScrollView::create(vg::Size(100, 100));
    view->setContentSize(vg::Size(200, 100));
    view->setPosition(600, 400);
    scene_->addChild(view);
    vg::Node* inView = vg::Node::create();
    inView->setContentSize(vg::Size(50, 50));
    inView->setTag(3);
    vg::Node* cutAway = vg::Node::create();
    cutAway->setContentSize(vg::Size(50, 50));
    // The view shows x 600 to 700 of the scene. This item starts at 600 + 150 = 750, so the point
    // 775 lies on the item but outside the visible part.
    cutAway->setPosition(150, 0);
    cutAway->setTag(4);
    view->getContainer()->addChild(inView);
    view->getContainer()->addChild(cutAway);
    tracker_.keep(kPlain, inView);
    tracker_.keep(kPlain, cutAway);
    EXPECT_EQ(tracker_.itemAt(kPlain, vg::Vec2(625, 425)), inView);
    EXPECT_EQ(tracker_.itemAt(kPlain, vg::Vec2(775, 425)), nullptr);

    plain_->setVisible(false);
    EXPECT_EQ(tracker_.itemAt(kPlain, vg::Vec2(200, 200)), nullptr);
    // Shown again first, so that the next null result comes from the removal alone.
    plain_->setVisible(true);
    plain_->removeFromParent();
    EXPECT_EQ(tracker_.itemAt(kPlain, vg::Vec2(200, 200)), nullptr);
    // A whole reload forgets every item; unknown kinds list nothing.
    tracker_.clearItems();
    EXPECT_TRUE(tracker_.items(kBuy).empty());
    EXPECT_TRUE(tracker_.items(9).empty());
    // Keeping an item under a kind that was not added is ignored: no kind 9 comes into being and
    // the lookup stays null.
    tracker_.keep(9, button_);
    EXPECT_EQ(tracker_.find(9, 7), nullptr);
}

}  // namespace
