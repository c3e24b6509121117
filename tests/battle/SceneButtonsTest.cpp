/*
 * Drives the SceneButtons bar through a headless driver, with taps at real button positions
 * instead of direct calls. A test builds the bar with make(), which hands it a Wiring of lambdas
 * that write into the fixture's counters and vectors. The test then taps or folds and compares
 * those records with the buttons' places, visibility and captions. Time moves only when the test
 * steps or advances the driver, so a slide stays half done until the test lets it finish.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/SceneButtons.h"
#include "model/base/CurrentLanguage.h"
#include "platform/scene/Label.h"
#include "platform/system/FileUtils.h"
#include "services/screens/GameApplication.h"
#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/Scene.h"

namespace {

class SceneButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = vg::Scene::create();
        vg::Director::getInstance().runWithScene(scene_);
        driver_.step();
    }
    // May be called again within a test, with the recorded clicks, openers and folds carried over.
    // The lambdas capture the fixture, so touchEnabled_ can be switched after the bar is built and
    // the next tap sees the new value.
    void make(bool shareHidden = false, bool cardBook = true) {
        SceneButtons::Wiring wiring;
        wiring.scene = scene_;
        wiring.shareHidden = shareHidden;
        wiring.cardBook = cardBook;
        wiring.touchEnabled = [this] { return touchEnabled_; };
        wiring.click = [this] { ++clicks_; };
        // Fold doubles as the number of buttons that have an opener, so it has to come right after
        // them in the enum. The index is captured by value; by reference, every opener would read
        // a dead loop variable.
        for (int i = 0; i < SceneButtons::Fold; ++i) wiring.openers[i] = [this, i] { opened_.push_back(i); };
        wiring.folded = [this](bool folding) { folds_.push_back(folding); };
        bar_ = std::make_unique<SceneButtons>(wiring);
        driver_.step();
    }
    // Looks the position up at tap time, so a button that has moved is tapped where it now stands.
    void tap(SceneButtons::Button which) { driver_.tap(bar_->button(which)->getPosition()); }

    vg::HeadlessDriver driver_;
    vg::Scene* scene_ = nullptr;
    bool touchEnabled_ = true;
    int clicks_ = 0;
    std::vector<int> opened_;
    std::vector<bool> folds_;
    std::unique_ptr<SceneButtons> bar_;
};

TEST_F(SceneButtonsTest, EveryBarButtonReachesItsOpener) {
    make();
    for (int i = 0; i < SceneButtons::Fold; ++i) tap(static_cast<SceneButtons::Button>(i));
    EXPECT_EQ(opened_, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(clicks_, 6);
    touchEnabled_ = false;  // a popup is open
    tap(SceneButtons::Settings);
    // Still the six entries from the loop: the Settings tap added nothing once touchEnabled_
    // answered false.
    EXPECT_EQ(opened_.size(), 6u);
}

TEST_F(SceneButtonsTest, TheBarrageButtonRemovesTheBarrageGuideEvenWhenTheTapIsIgnored) {
    make();
    vg::Node* guide = vg::Node::create();
    // The bar has to find the guide in the scene by this name, since it is given no pointer to it.
    scene_->addChild(guide, 10, "Barrage");
    touchEnabled_ = false;
    tap(SceneButtons::Barrage);
    EXPECT_EQ(scene_->getChildByName("Barrage"), nullptr);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(SceneButtonsTest, TheBarrageCaptionComesFromTheTextTable) {
    const std::vector<std::string> saved = vg::FileUtils::getInstance().getSearchPaths();
    vg::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(SWIPEQUEST_ART_ROOT));
    CurrentLanguage::getInstance()->setLanguageType();
    make();
    // Restored before the first ASSERT, which leaves the test on failure and would otherwise leak
    // the changed paths of this shared instance into later tests.
    vg::FileUtils::getInstance().setSearchPaths(saved);
    auto* caption = dynamic_cast<vg::Label*>(bar_->button(SceneButtons::Barrage)->getChildByName("caption"));
    ASSERT_NE(caption, nullptr);
    const std::string expected = CurrentLanguage::getInstance()->getStringForKey("SceneButtons_barrage");
    // An empty text or the bare key could equal the caption too, so both are ruled out before the
    // comparison.
    EXPECT_FALSE(expected.empty());
    EXPECT_NE(expected, "SceneButtons_barrage");
    EXPECT_EQ(caption->getString(), expected);
}

TEST_F(SceneButtonsTest, FoldingSlidesTheBarOutAndASecondTapDuringTheMoveIsIgnored) {
    make();
    bar_->updateBadges(true, true);
    // The badges on the fold button stay hidden while the bar is out, even though both were just
    // switched on; they appear only once it is folded.
    EXPECT_FALSE(scene_->getChildByTag(SceneButtons::kFoldedShareBadge)->isVisible());
    tap(SceneButtons::Fold);
    EXPECT_TRUE(bar_->barMoving());
    tap(SceneButtons::Fold);  // ignored
    EXPECT_EQ(folds_, std::vector<bool>{true});
    driver_.advance(0.2);
    EXPECT_TRUE(bar_->barFolded());
    EXPECT_FALSE(bar_->barShown());
    // 1.2 * 640 = 768, against 0.94 * 640 = 601.6 when the bar is out.
    EXPECT_FLOAT_EQ(bar_->button(SceneButtons::Settings)->getPositionY(), 1.2f * 640);
    EXPECT_TRUE(scene_->getChildByTag(SceneButtons::kFoldedShareBadge)->isVisible());
    EXPECT_TRUE(scene_->getChildByTag(SceneButtons::kFoldedNicknameBadge)->isVisible());
    EXPECT_FLOAT_EQ(bar_->button(SceneButtons::Fold)->getRotation(), 180.0f);

    tap(SceneButtons::Fold);
    driver_.advance(0.2);
    EXPECT_FALSE(bar_->barFolded());
    EXPECT_FLOAT_EQ(bar_->button(SceneButtons::Messages)->getPositionY(), 0.94f * 640);
    EXPECT_FALSE(scene_->getChildByTag(SceneButtons::kFoldedShareBadge)->isVisible());
    // The rotation keeps adding up, 180 and then 360, and does not return to 0.
    EXPECT_FLOAT_EQ(bar_->button(SceneButtons::Fold)->getRotation(), 360.0f);
    EXPECT_EQ(folds_, (std::vector<bool>{true, false}));
}

TEST_F(SceneButtonsTest, ColumnsFollowTheHiddenShareAndTheCardBook) {
    struct Case {
        bool shareHidden, cardBook;
        float ranking, book, messages;
    };
    // Columns lie 0.08 apart, which is 76.8 at a width of 960. A hidden share button moves the
    // others one column right, from 0.66 to 0.74 for the ranking. Without the card book its button
    // is disabled but keeps its place, and the messages button takes that same column.
    const Case cases[] = {
        {false, true, 0.66f, 0.58f, 0.5f},
        {false, false, 0.66f, 0.58f, 0.58f},
        {true, true, 0.74f, 0.66f, 0.58f},
        {true, false, 0.74f, 0.66f, 0.66f},
    };
    for (const Case& c : cases) {
        make(c.shareHidden, c.cardBook);
        EXPECT_FLOAT_EQ(bar_->button(SceneButtons::Ranking)->getPositionX(), c.ranking * 960);
        EXPECT_FLOAT_EQ(bar_->button(SceneButtons::CardBook)->getPositionX(), c.book * 960);
        EXPECT_FLOAT_EQ(bar_->button(SceneButtons::Messages)->getPositionX(), c.messages * 960);
        EXPECT_EQ(bar_->button(SceneButtons::Share)->isVisible(), !c.shareHidden);
        EXPECT_EQ(bar_->button(SceneButtons::CardBook)->isEnabled(), c.cardBook);
        // Folding and unfolding keep the columns.
        bar_->toggleFold();
        driver_.advance(0.2);
        bar_->toggleFold();
        driver_.advance(0.2);
        EXPECT_FLOAT_EQ(bar_->button(SceneButtons::Messages)->getPositionX(), c.messages * 960);
        // Destroys this bar before the next make(), which would otherwise construct the new one
        // while the old one still exists.
        bar_.reset();
    }
}

}  // namespace
