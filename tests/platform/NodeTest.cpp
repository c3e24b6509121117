/*
 * Checks the scene tree: how position, scale, anchor and rotation combine into boxes and world
 * points, how children are ordered, found and removed, and how opacity, colour, visibility and
 * enter or exit calls pass down to children. The tests hang nodes on the fixture's running scene
 * and step the driver where time has to pass. Nodes are held by their parents, so a test that
 * looks at one after its removal keeps a reference of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/actions/MoveBy.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Scene.h"

#include "tests/platform/SceneFixture.h"

using namespace vg;

namespace {

using NodeTest = SceneFixture;

// Compares within 0.001, since rotation goes through sines and cosines and leaves small rounding
// errors.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

}  // namespace

TEST_F(NodeTest, BoundingBoxFollowsScaleAnchorAndRotation) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float scaleX, scaleY, rotation, turnY;
        Rect expected;
    };
    // A 100 x 50 node at (200, 100).
    const std::vector<Case> cases = {
        {"plain", {0, 0}, 1, 1, 0, 0, Rect(200, 100, 100, 50)},
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, 0, Rect(150, 75, 100, 50)},
        {"scaled about the centre", {0.5f, 0.5f}, 2, 0.5f, 0, 0, Rect(100, 87.5f, 200, 25)},
        {"mirrored", {0, 0}, -1, 1, 0, 0, Rect(100, 100, 100, 50)},
        {"quarter turn clockwise", {0, 0}, 1, 1, 90, 0, Rect(200, 0, 50, 100)},
        {"quarter turn about the centre", {0.5f, 0.5f}, 1, 1, 90, 0, Rect(175, 50, 50, 100)},
        {"card turned 60 degrees", {0.5f, 0.5f}, 1, 1, 0, 60, Rect(175, 75, 50, 50)},
    };
    // A clockwise quarter turn sends the right edge down: the corner at (100, 0) lands 100 below
    // the anchor, so the box spans y 0 to 100. The card turned 60 degrees about the vertical axis
    // shows 100 x cos 60 = 50 of its width, starting at 200 - 25 = 175.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setPosition(200, 100);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation3D(Vec3(0, c.turnY, c.rotation));
        scene_->addChild(node);
        expectRect(node->getBoundingBox(), c.expected);
        // The parent is the scene, which adds no shift or scale of its own, so both boxes agree.
        expectRect(node->getWorldBoundingBox(), c.expected);
        node->removeFromParent();
    }
}

TEST_F(NodeTest, WorldConversionsGoThroughEveryParent) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    parent->setRotation(90);
    scene_->addChild(parent);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    const Vec2 world = child->convertToWorldSpace(Vec2(5, 0));
    // (15, 0) scaled by 2 and turned clockwise: straight down from the parent.
    EXPECT_NEAR(world.x, 100, 1e-3);
    // 10 + 5 = 15, doubled to 30, and 100 - 30 = 70.
    EXPECT_NEAR(world.y, 70, 1e-3);
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // A zero scale never gives NaN points.
    parent->setScale(0);
    const Vec2 degenerate = child->convertToNodeSpace(Vec2(1, 1));
    EXPECT_FALSE(std::isnan(degenerate.x));
}

TEST_F(NodeTest, ChildrenDrawByZOrderWithTiesInArrivalOrder) {
    std::vector<std::string> order;
    for (auto [name, z] : std::vector<std::pair<const char*, int>>{{"a", 1}, {"b", -1}, {"c", 1}, {"d", 0}, {"e", -1}}) {
        Node* n = Node::create();
        n->setName(name);
        scene_->addChild(n, z);
    }
    // The change moves d from the middle to the end; a and c, both at 1, keep the order they were
    // added in, as do b and e at -1.
    scene_->getChildByName("d")->setLocalZOrder(2);
    scene_->sortAllChildren();
    for (const auto& c : scene_->getChildren()) order.push_back(c->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"b", "e", "a", "c", "d"}));
}

TEST_F(NodeTest, LookUpsAndRemovalWithCleanUp) {
    Node* panel = Node::create();
    scene_->addChild(panel, 10, 6785247);
    Node* tips = Node::create();
    panel->addChild(tips, 0, std::string("tips"));
    EXPECT_EQ(scene_->getChildByTag(6785247), panel);
    EXPECT_EQ(panel->getChildByName("tips"), tips);
    EXPECT_EQ(scene_->getChildByTag(465452), nullptr);
    EXPECT_EQ(panel->getChildByName("none"), nullptr);
    EXPECT_TRUE(tips->isRunning());

    int ticks = 0;
    tips->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    tips->runAction(MoveBy::create(1, Vec2(10, 0)));
    auto* listener = TouchOneByOneListener::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, tips);
    // Counted after the new listener is added, so the clean-up has to bring it down by exactly
    // one.
    const std::size_t listeners = Director::getInstance().getEventDispatcher().getListenerCount();
    driver_.step(0.1);
    EXPECT_EQ(ticks, 1);

    // Without this reference the removal could free tips, and the checks below read it.
    RefPtr<Node> keep(tips);
    scene_->removeChildByTag(6785247);  // the whole panel, with clean-up of its subtree
    EXPECT_FALSE(tips->isRunning());
    EXPECT_FALSE(tips->isScheduled("tick"));
    EXPECT_EQ(tips->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Director::getInstance().getEventDispatcher().getListenerCount(), listeners - 1);
    driver_.advance(0.5);
    EXPECT_EQ(ticks, 1);

    // Without clean-up a node can move elsewhere and go on.
    Node* mover = Node::create();
    scene_->addChild(mover);
    mover->runAction(MoveBy::create(1, Vec2(10, 0)));
    // Between the two parents nothing else here owns the node, so this reference keeps it alive.
    RefPtr<Node> hold(mover);
    mover->removeFromParentAndCleanup(false);
    Node* other = Node::create();
    scene_->addChild(other);
    other->addChild(mover);
    driver_.advance(1.0);
    // The action survives the change of parent and runs its full second under the new one.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 10);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    scene_->addChild(parent);
    Node* child = Node::create();
    child->setOpacity(250);
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedOpacity(), 250);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getOpacity(), 250);
    // Integer division: 32000 / 255 gives 125. The child's own value stays at 250.
    EXPECT_EQ(child->getDisplayedOpacity(), 250 * 128 / 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
    parent->setVisible(false);
    // isVisible gives the node's own flag, while isVisibleInTree also takes its parents into
    // account.
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isVisibleInTree());
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> events;
    struct Probe : Node {
        std::vector<std::string>* events;
        void onEnter() override { Node::onEnter(); events->push_back("enter"); }
        void onExit() override { events->push_back("exit"); Node::onExit(); }
    };
    RefPtr<Probe> probe = makeRef<Probe>();
    // Must be set before the probe enters a scene, since both hooks write through this pointer.
    probe->events = &events;
    Node* holder = Node::create();
    holder->addChild(probe.get());
    EXPECT_TRUE(events.empty());  // not in a running scene yet
    scene_->addChild(holder);
    EXPECT_EQ(events, (std::vector<std::string>{"enter"}));
    Scene* next = Scene::create();
    Director::getInstance().replaceScene(next);
    // The step gives the director a frame in which to carry out the scene change.
    driver_.step();
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
    EXPECT_EQ(Director::getInstance().getRunningScene(), next);
}
