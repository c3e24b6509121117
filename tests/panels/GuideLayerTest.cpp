/*
 * Opens the tutorial's guide over a button and checks its hint, its hand and the way it filters
 * touches. The guide gets a target, a point and a callback; a touch on the target runs the
 * callback, closes the guide and goes no further in these tests than that. The hint depends on the
 * engine's tutorial step, which is set before the guide opens.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/ILeftPanel.h"
#include "battle/SceneButtons.h"
#include "panels/GuideLayer.h"
#include "panels/PopupFixture.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/scene/ColorLayer.h"

namespace {

class GuideLayerTest : public PopupFixture {
protected:
    GuideLayer* guide() const { return dynamic_cast<GuideLayer*>(openOfKind(PopupKind::Guide)); }
    vg::MenuItemImage* tab() const { return play_->leftPanel->tabButton(3); }
    // The callback keeps the pointer, so the counter must outlive the guide.
    void openOn(vg::Node* target, bool barrage, int* touched) {
        play_->popups().open(PopupRequest::guide(target, vg::Vec2(100, 120), barrage, [touched] { ++*touched; }));
    }
};

TEST_F(GuideLayerTest, TheHintFollowsTheTutorialStep) {
    ASSERT_NE(start(), nullptr);
    // The small steps match as whole numbers: 104 ends in 4 but gets the general hint, not that of
    // step 4. From 100000 to 199999 one hint holds, and 200000 starts the next.
    const struct {
        int step;
        const char* key;
    } cases[] = {{0, "GuideLayer_cpp_7"},      {2, "GuideLayer_cpp_1"},      {3, "GuideLayer_cpp_2"},
                 {4, "GuideLayer_cpp_3"},      {5, "GuideLayer_cpp_7"},      {104, "GuideLayer_cpp_7"},
                 {100000, "GuideLayer_cpp_4"}, {199999, "GuideLayer_cpp_4"}, {200000, "GuideLayer_cpp_5"},
                 {200114, "GuideLayer_cpp_5"}};
    int touched = 0;
    for (const auto& c : cases) {
        EXPECT_STREQ(GuideLayer::captionKey(c.step), c.key) << c.step;
        Engine& engine = *play_->engine;
        engine.setCurrenStep(c.step - engine.getCurrenStep());
        openOn(tab(), false, &touched);
        ASSERT_NE(guide(), nullptr) << c.step;
        ASSERT_NE(guide()->getCaption(), nullptr);
        EXPECT_EQ(guide()->getCaption()->getString(), text(c.key)) << c.step;
        const bool lower = std::string(c.key) == "GuideLayer_cpp_4";
        // The caption is placed relative to the point (100, 120): 20 left and 20 down for the one
        // hint, 30 left and 15 up for the others.
        EXPECT_EQ(guide()->getCaption()->getPosition(), lower ? vg::Vec2(80, 100) : vg::Vec2(70, 135)) << c.step;
    }
    EXPECT_EQ(PopupFrame::openOn(play_).size(), 1u) << "each guide replaced the last";
}

TEST_F(GuideLayerTest, OnlyATouchOnTheTargetGetsThroughAndClosesTheGuide) {
    ASSERT_NE(start(), nullptr);
    int touched = 0;
    openOn(tab(), false, &touched);
    // Keeps the guide alive past its closing, so isOpen can still be asked.
    vg::RefPtr<GuideLayer> open(guide());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->getTarget(), tab());
    EXPECT_TRUE(touchEnabled()) << "the guide holds no gate: its hole does the work";
    EXPECT_EQ(open->getDimmer()->getChildByName("hole") != nullptr, true);

    driver_.tap(play_->sceneButtons->button(SceneButtons::Settings)->getPosition());
    EXPECT_EQ(openOfKind(PopupKind::Settings), nullptr) << "swallowed outside the hole";
    EXPECT_TRUE(open->isOpen());
    EXPECT_EQ(touched, 0);

    driver_.tap(tab()->getParent()->convertToWorldSpace(tab()->getPosition()));
    EXPECT_FALSE(open->isOpen());
    EXPECT_EQ(touched, 1) << "the target's touch ran once";
    EXPECT_EQ(play_->guideTarget(), nullptr);
    // The test's own reference is dropped first, then a frame runs before the scene is searched
    // for leftovers.
    open.reset();
    driver_.step();
    EXPECT_EQ(play_->getChildByName("GuideLayer"), nullptr) << "its nodes left the scene";
}

TEST_F(GuideLayerTest, InBarrageModeTheHandPointsDownBesideThePointAndHasNoHint) {
    ASSERT_NE(start(), nullptr);
    int touched = 0;
    openOn(tab(), true, &touched);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getCaption(), nullptr);
    ASSERT_NE(guide()->getHand(), nullptr);
    EXPECT_FLOAT_EQ(guide()->getHand()->getRotation(), 180);
    // The hand stands 80 right of the point (100, 120) and 20 below it.
    EXPECT_EQ(guide()->getHand()->getPosition(), vg::Vec2(180, 100));
}

}  // namespace
