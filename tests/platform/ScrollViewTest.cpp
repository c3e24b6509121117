/*
 * Scrolls a view with simulated touches and with direct offset calls, then reads back its offset
 * and state flags. The content hangs in a y-up space: offset 0 shows its bottom and the minimum
 * shows its top. A drag moves the offset by the finger's path; after release, frames carry on the
 * glide or the spring, so tests advance time before reading a resting place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/TouchOneByOneListener.h"
#include "platform/widgets/ScrollView.h"
#include "tests/platform/SceneFixture.h"

namespace {

using vg::ScrollView;
using vg::Vec2;

// Stores the offset the view reports at each scroll, so a test can compare it with the one it
// reads itself.
struct Recorder : vg::ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    std::vector<Vec2> offsets;
};

// A 200 x 300 vertical view at (100, 100) over 200 x 1000 of content.
class ScrollViewTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        view = vg::RefPtr<ScrollView>(ScrollView::create(vg::Size(200, 300)));
        view->setContentSize(vg::Size(200, 1000));
        view->setDirection(ScrollView::Direction::Vertical);
        view->setPosition(100, 100);
        // The view is given the address of a fixture member, not an object of its own.
        view->setDelegate(&recorder);
        scene_->addChild(view.get());
    }
    vg::RefPtr<ScrollView> view;
    Recorder recorder;
};

TEST_F(ScrollViewTest, LimitsAndClampedOffsetsWithoutBounce) {
    // View height minus content height: 300 - 1000 = -700.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -700));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->getContentSize(), vg::Size(200, 1000));
    view->setBounceable(false);
    struct Case { Vec2 asked, got; };
    // The cases are within range, above the maximum, below the minimum, and sideways, where a
    // vertical view discards the x of 30.
    const Case cases[] = {{{0, -350}, {0, -350}}, {{0, 50}, {0, 0}}, {{0, -900}, {0, -700}}, {{30, -10}, {0, -10}}};
    for (const auto& c : cases) {
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.got);
        EXPECT_EQ(recorder.offsets.back(), c.got) << "the delegate hears every change";
    }
    // Dragging down past the top stays at the limit.
    view->setContentOffset(Vec2(0, -700));
    // The finger moves 100 points down, which would take the offset to -800.
    driver_.swipe({200, 200}, {200, 100}, 5);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -700));
    driver_.advance(1.0);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -700));
}

TEST_F(ScrollViewTest, WithBounceADragPassesTheLimitAndSpringsBackAnimated) {
    view->setContentOffset(Vec2(0, 0));
    driver_.swipe({200, 150}, {200, 250}, 5);  // pulls the content up past its end
    // The drag follows the finger one to one even past the limit: 0 + 100.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 100) << "read at touch end: still past the end";
    driver_.step();
    float first = view->getContentOffset().y;
    EXPECT_GT(first, 0) << "not back at once";
    driver_.advance(2.0);
    // Exact equality is meant: the spring has to land on the limit, not merely come near it.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(ScrollViewTest, AnimatedAndTimedOffsetsArriveWhenTheirTimeIsUp) {
    view->setContentOffsetInDuration(Vec2(0, -600), 0.3f);
    driver_.step(0.1);
    float mid = view->getContentOffset().y;
    EXPECT_LT(mid, 0);
    EXPECT_GT(mid, -600);
    // The 0.1 s above and these two frames make up the 0.3 s, at which the offset must be exactly
    // the target.
    driver_.advance(0.2, 0.1);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));
    view->setContentOffset(Vec2(0, -100), true);
    // One frame slightly longer than the whole animation has to land on the target without
    // overshooting.
    driver_.step(ScrollView::kSpringDuration + 0.01);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -100));
}

TEST_F(ScrollViewTest, AFlingDeceleratesUntilStopped) {
    view->setContentOffset(Vec2(0, -700));
    // 100 points in 4 moves, starting from the minimum, leaves the offset at -600 on release, well
    // inside the limits. Any further movement is therefore a glide and not a spring.
    driver_.swipe({200, 150}, {200, 250}, 4);  // 25 points a frame
    float atRelease = view->getContentOffset().y;
    driver_.step();
    float after = view->getContentOffset().y;
    EXPECT_GT(after, atRelease) << "keeps gliding";
    EXPECT_TRUE(view->isDecelerating());
    view->stopDeceleration();
    // Ten sixtieths of a second with no speed left must not move the content.
    driver_.advance(10.0 / 60);
    EXPECT_EQ(view->getContentOffset().y, after) << "stopped where it was";
}

TEST_F(ScrollViewTest, ClaimsOnlyTouchesInsideItsViewAndNeverSwallows) {
    int behind = 0;
    auto* listener = vg::TouchOneByOneListener::create();
    // Claims every touch from a node placed behind the view, so it would count 0 if the view
    // swallowed one.
    listener->onTouchBegan = [&](vg::Touch*, vg::Event*) { ++behind; return true; };
    auto* back = vg::Node::create();
    scene_->addChild(back, -1);
    vg::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, back);

    struct Case { Vec2 point; bool claimed; };
    // The view covers x from 100 to 300 and y from 100 to 400. Its lower-left corner belongs to
    // it; 99 and 401 are just outside.
    const Case cases[] = {{{150, 150}, true}, {{100, 100}, true}, {{99, 150}, false}, {{150, 401}, false}};
    for (const auto& c : cases) {
        behind = 0;
        driver_.touchBegan(0, c.point);
        EXPECT_EQ(view->isDragging(), c.claimed) << c.point.x << "," << c.point.y;
        EXPECT_EQ(behind, 1) << "the touch always goes on";
        // Ending the touch clears the drag, so the next case starts afresh.
        driver_.touchEnded(0, c.point);
    }
    view->setTouchEnabled(false);
    driver_.touchBegan(0, {150, 150});
    EXPECT_FALSE(view->isDragging());
    driver_.touchEnded(0, {150, 150});
    view->setTouchEnabled(true);
    view->setVisible(false);
    driver_.touchBegan(0, {150, 150});
    EXPECT_FALSE(view->isDragging());
    driver_.touchEnded(0, {150, 150});
}

TEST_F(ScrollViewTest, SmallMovesAreATapAndShortContentHangsFromTheTop) {
    view->setContentOffset(Vec2(0, -300));
    driver_.touchBegan(0, {200, 200});
    // One point short of the threshold: the touch still counts as a tap and the content stays put.
    driver_.touchMoved(0, {200, 200 + ScrollView::kMoveThreshold - 1});
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    driver_.touchMoved(0, {200, 220});
    EXPECT_TRUE(view->isTouchMoved());
    // Once past the threshold the whole path from the start counts, including the part held back
    // before: -300 + 20 = -280.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -280));
    driver_.touchEnded(0, {200, 220});

    view->setContentSize(vg::Size(200, 100));
    // Content shorter than the view leaves a single resting place, 300 - 100 = 200, so both limits
    // agree and the content's top edge meets the view's.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, 200));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 200));
    driver_.advance(2.0);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 200)) << "springs to the top";
}

}  // namespace
