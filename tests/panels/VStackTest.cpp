/*
 * Checks a stack that places nodes upward from y 0 at a fixed x, going by their scaled bounding
 * boxes, and then serves as the content of a scroll view. The fixture's container receives the
 * nodes that box() makes, and the stack's height is where the next node would start. That height
 * therefore includes the gap after the last node.
 */
#include <gtest/gtest.h>

#include <vector>

#include "panels/kit/VStack.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Node.h"
#include "platform/widgets/ScrollView.h"

namespace {

vg::Node* box(float width, float height, vg::Vec2 anchor, float scale = 1) {
    vg::Node* node = vg::Node::create();
    node->setContentSize(vg::Size(width, height));
    node->setAnchorPoint(anchor);
    node->setScale(scale);
    return node;
}

class VStackTest : public ::testing::Test {
protected:
    // Pooled objects are let go after each test, so none carry over into the next.
    void TearDown() override { vg::AutoreleasePool::getInstance().clear(); }
    vg::RefPtr<vg::Node> container_ = vg::RefPtr<vg::Node>(vg::Node::create());
};

}  // namespace

TEST_F(VStackTest, EachNodeSitsOnTheOneBelowWhateverItsAnchorAndScale) {
    const struct {
        float height;
        vg::Vec2 anchor;
        float scale;
        float gap;  // its own gap, or the stack's (-1)
        float bottom;
    } cases[] = {
        {30, {0, 0}, 1, -1, 0},            // the first at 0
        {40, {0, 0.5f}, 1, -1, 40},        // 30 + 10
        {100, {0.5f, 0.5f}, 0.5f, 4, 90},  // 40 + 10 above it; 50 high once scaled
        {20, {1, 1}, 1, -1, 144},          // 50 + its own gap 4
    };
    VStack stack(container_.get(), 12, 10);
    for (const auto& c : cases) {
        vg::Node* node = box(60, c.height, c.anchor, c.scale);
        // A negative gap in the table selects the call without a gap, which uses the stack's 10.
        // Both forms hand back the node they were given.
        EXPECT_EQ(c.gap < 0 ? stack.add(node) : stack.add(node, c.gap), node);
        // The box is compared rather than the position, which depends on the anchor: the third
        // node has its bottom at 90 but its centre at 115.
        const vg::Rect placed = node->getBoundingBox();
        EXPECT_FLOAT_EQ(placed.origin.x, 12);
        EXPECT_FLOAT_EQ(placed.origin.y, c.bottom);
        EXPECT_EQ(node->getParent(), container_.get());
    }
    EXPECT_FLOAT_EQ(stack.height(), 174);  // 144 + 20 + 10
    EXPECT_EQ(container_->getChildrenCount(), 4u);
}

TEST_F(VStackTest, NothingAddedOrSkippedSpaceChangesOnlyTheHeight) {
    VStack stack(container_.get(), 0, 20);
    EXPECT_FLOAT_EQ(stack.height(), 0);
    // A null node is passed back without taking a gap; otherwise the node below would sit at 40
    // and not at 20.
    EXPECT_EQ(stack.add(nullptr), nullptr);
    stack.skip(20);
    vg::Node* node = box(10, 30, {0, 0});
    stack.add(node);
    EXPECT_FLOAT_EQ(node->getBoundingBox().origin.y, 20);
    // 20 skipped, 30 for the node and its gap of 20.
    EXPECT_FLOAT_EQ(stack.height(), 70);
    EXPECT_EQ(container_->getChildrenCount(), 1u);
}

TEST_F(VStackTest, TheScrollViewGetsTheStackAsContentAndShowsItsTop) {
    // Two lines are 100 high, shorter than the view; ten are 500, taller than it.
    for (const float lines : {2.0f, 10.0f}) {
        SCOPED_TRACE(lines);
        vg::RefPtr<vg::ScrollView> view(vg::ScrollView::create(vg::Size(300, 200)));
        VStack stack(view->getContainer(), 0, 0);
        for (int i = 0; i < lines; ++i) stack.add(box(100, 50, {0, 0}));
        // Comes after the last add, since the content size is taken from the stack's height.
        stack.fitScrollView(view.get(), 300);
        EXPECT_EQ(view->getContentSize(), vg::Size(300, 50 * lines));
        // The top line's top edge at the view's top edge.
        EXPECT_FLOAT_EQ(view->getContentOffset().y + stack.height(), 200);
    }
}
