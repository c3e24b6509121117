/*
 * Runs actions on scene nodes frame by frame with the headless driver and checks where they end,
 * in which frame callbacks fire and what cancels them. A step is one frame of the given length,
 * while advance covers a span of time in such frames. Much of it rests on one rule: time left over
 * when a part of a sequence ends goes on to the next part, so results do not depend on the frame
 * rate. Time counts for an action while its node is in the running scene and the director is not
 * paused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/actions/BezierTo.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/CardinalSplineBy.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/EaseBackInOut.h"
#include "platform/actions/EaseIn.h"
#include "platform/actions/FadeIn.h"
#include "platform/actions/FadeOut.h"
#include "platform/actions/FadeTo.h"
#include "platform/actions/Hide.h"
#include "platform/actions/JumpBy.h"
#include "platform/actions/JumpTo.h"
#include "platform/actions/MoveBy.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/RemoveSelf.h"
#include "platform/actions/Repeat.h"
#include "platform/actions/RepeatForever.h"
#include "platform/actions/RotateBy.h"
#include "platform/actions/RotateTo.h"
#include "platform/actions/ScaleBy.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Shake.h"
#include "platform/actions/Show.h"
#include "platform/actions/Spawn.h"
#include "platform/actions/Speed.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Scene.h"

#include "tests/platform/SceneFixture.h"

using namespace vg;

namespace {

class ActionTest : public SceneFixture {
protected:
    // The base set-up goes first because scene_ is used here. The start at (100, 100), away from
    // the origin, lets the tests tell a relative move from an absolute one.
    void SetUp() override {
        SceneFixture::SetUp();
        node_ = Node::create();
        node_->setPosition(100, 100);
        scene_->addChild(node_);
    }

    // Steps frames of dt until the callback fired (or maxFrames); returns the frame it fired in (1-based), 0 if never.
    int framesUntil(const bool& fired, double dt, int maxFrames = 1000) {
        // The flag is read after the step, so the result is the number of frames run, including
        // the one that fired. The flag comes by reference so that the callback's write is seen
        // here.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            driver_.step(dt);
            if (fired) return frame;
        }
        return 0;
    }

    // A borrowed pointer: the scene holds the node, so it is not to be used after the scene's
    // children are removed.
    Node* node_ = nullptr;
};

// Holds a factory instead of an action, because a case runs twice, on a fresh node and with a
// fresh action. The duration is the time the whole action should take, after any repeat or speed
// change.
struct EndStateCase {
    const char* name;
    std::function<Action*()> make;
    float duration;
    std::function<void(const Node&)> check;
};

}  // namespace

TEST_F(ActionTest, EveryActionReachesItsEndState) {
    // Expected values follow from a node at (100, 100) with scale 1 and no rotation. The By
    // actions add to that or multiply it: the spline's last point (200, 0) gives (300, 100). The
    // To actions ignore it. Repeat takes 4 times 0.1 s and moves 4 times 5, to x 120; Speed 2
    // halves 1 s to 0.5 s.
    const std::vector<EndStateCase> cases = {
        {"MoveTo", [] { return MoveTo::create(0.3f, Vec2(10, 20)); }, 0.3f,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(10, 20)); }},
        {"MoveBy", [] { return MoveBy::create(0.3f, Vec2(10, -20)); }, 0.3f,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(110, 80)); }},
        {"ScaleTo", [] { return ScaleTo::create(0.2f, 2.0f, 0.5f); }, 0.2f,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 2); EXPECT_FLOAT_EQ(n.getScaleY(), 0.5f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.2f, 3.0f); }, 0.2f,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getScale(), 3); }},
        {"RotateTo", [] { return RotateTo::create(0.2f, 90.0f); }, 0.2f,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 90); }},
        {"RotateTo3D", [] { return RotateTo::create(0.6f, Vec3(0, 1080, 0)); }, 0.6f,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation3D().y, 1080); }},
        {"RotateBy", [] { return RotateBy::create(0.01f, 180.0f); }, 0.01f,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 180); }},
        {"FadeOut", [] { return FadeOut::create(0.3f); }, 0.3f,
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"FadeTo", [] { return FadeTo::create(0.3f, 250); }, 0.3f,
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 250); }},
        {"JumpBy", [] { return JumpBy::create(0.45f, Vec2(30, -40), 50, 1); }, 0.45f,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(130, 60)); }},
        {"JumpTo", [] { return JumpTo::create(0.45f, Vec2(0, 0), 50, 2); }, 0.45f,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(0, 0)); }},
        {"BezierTo", [] { return BezierTo::create(0.2f, BezierConfig{{0, 300}, {200, 300}, {300, 50}}); }, 0.2f,
         [](const Node& n) { EXPECT_NEAR(n.getPositionX(), 300, 1e-3); EXPECT_NEAR(n.getPositionY(), 50, 1e-3); }},
        {"CardinalSplineBy",
         [] { return CardinalSplineBy::create(2.4f, {{0, 0}, {50, 80}, {120, -10}, {200, 0}}, 0); }, 2.4f,
         [](const Node& n) { EXPECT_NEAR(n.getPositionX(), 300, 1e-3); EXPECT_NEAR(n.getPositionY(), 100, 1e-3); }},
        {"EaseIn", [] { return EaseIn::create(MoveBy::create(0.5f, Vec2(100, 0)), 5); }, 0.5f,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(200, 100)); }},
        {"EaseBackInOut", [] { return EaseBackInOut::create(ScaleTo::create(0.3f, 2)); }, 0.3f,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getScale(), 2); }},
        {"Hide", [] { return Hide::create(); }, 0, [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
        {"Shake", [] { return Shake::create(0.1f, 20); }, 0.1f,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(100, 100)); }},
        {"Spawn",
         [] { return Spawn::create({MoveBy::create(0.2f, Vec2(10, 0)), FadeTo::create(0.5f, 100)}); }, 0.5f,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(110, 100)); EXPECT_EQ(n.getOpacity(), 100); }},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(5, 0)), 4); }, 0.4f,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getPositionX(), 120); }},
        {"Speed", [] { return Speed::create(MoveBy::create(1.0f, Vec2(0, 50)), 2); }, 0.5f,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getPositionY(), 150); }},
    };
    for (const auto& c : cases) {
        // The long frames overshoot the end: 0.3 s is passed in the third frame, at about 0.43 s.
        // The end state must be exact even so, without running beyond the target.
        for (double dt : {1.0 / 60.0, 1.0 / 7.0}) {
            SCOPED_TRACE(std::string(c.name) + " at dt " + std::to_string(dt));
            Node* node = Node::create();
            node->setPosition(100, 100);
            scene_->addChild(node);
            Action* action = node->runAction(c.make());
            ASSERT_NE(action, nullptr);
            // The small extra keeps rounding of the float duration from ending the run just short.
            // The further step shows that a finished action changes nothing more.
            driver_.advance(c.duration + 1e-4, dt);
            driver_.step(dt);
            c.check(*node);
            // A finished action has to leave its node without being stopped.
            EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
            node->removeFromParent();
        }
    }
}

TEST_F(ActionTest, MidwayStateFollowsTheFraction) {
    node_->runAction(MoveTo::create(1.0f, Vec2(200, 100)));
    driver_.advance(0.25);
    // A quarter of the way from 100 to 200.
    EXPECT_NEAR(node_->getPositionX(), 125, 0.01);
    // The move is stopped so that the fade runs alone on the node.
    node_->stopAllActions();
    node_->setOpacity(0);
    node_->runAction(FadeIn::create(1.0f));
    driver_.advance(0.5);
    // Half of 255 is 127.5, so the tolerance of 1 allows rounding either way.
    EXPECT_NEAR(node_->getOpacity(), 128, 1);
}

TEST_F(ActionTest, CallbacksFireInTheFrameTheirDurationEnds) {
    struct Case {
        double dt;
        int expectedFrame;
    };
    // Delay 0.45 s: 27 frames at 60 fps; at 10 fps the 5th frame (0.5 s) covers it; 0.25 s frames: the 2nd.
    for (const Case& c : {Case{1.0 / 60.0, 27}, Case{0.1, 5}, Case{0.25, 2}, Case{1.0 / 144.0, 65}}) {
        SCOPED_TRACE(c.dt);
        bool fired = false;
        node_->runAction(Sequence::create({DelayTime::create(0.45f), CallFunc::create([&] { fired = true; })}));
        EXPECT_EQ(framesUntil(fired, c.dt), c.expectedFrame);
    }
}

TEST_F(ActionTest, ASequenceRunsInOrderAndCarriesTimeAcrossParts) {
    std::vector<std::string> calls;
    // The inner callback copies the pointer what, because the parameter is gone when the callback
    // runs; calls is captured by reference and outlives the steps below.
    auto call = [&](const char* what) { return CallFunc::create([&calls, what] { calls.push_back(what); }); };
    node_->runAction(Sequence::create({call("a"), DelayTime::create(0.1f), call("b"), MoveBy::create(0.1f, Vec2(10, 0)),
                                       call("c"), DelayTime::create(0.5f), call("d")}));
    driver_.step(0.25);  // a at 0, b at 0.1, the move ends at 0.2, c at 0.2
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FLOAT_EQ(node_->getPositionX(), 110);
    // The first step left 0.05 s for the last delay, which makes 0.49 of its 0.5 s here.
    driver_.step(0.44);
    EXPECT_EQ(calls.size(), 3u);
    // Now 0.51 s have passed and d fires. Had the 0.05 s been lost, the delay would stand at 0.46
    // s and d would still be waiting.
    driver_.step(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(ActionTest, ASpawnEndsWithItsLongestPart) {
    bool fired = false;
    node_->runAction(Sequence::create({Spawn::create({MoveBy::create(0.2f, Vec2(10, 0)), DelayTime::create(0.5f)}),
                                       CallFunc::create([&] { fired = true; })}));
    // The fifth frame ends the 0.5 s delay; the 0.2 s move alone would have let the callback fire
    // in the second.
    EXPECT_EQ(framesUntil(fired, 0.1), 5);
}

TEST_F(ActionTest, RepeatsCountAndRepeatForeverKeepsItsRateAtAnyFrameRate) {
    int calls = 0;
    node_->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}), 3));
    // One second has room for ten rounds of 0.1 s, so the count of 3 comes from the repeat's
    // limit.
    driver_.advance(1.0);
    EXPECT_EQ(calls, 3);

    // In a frame of 0.35 s three rounds end and 0.05 s is left over. It must count towards the
    // next round, or the total would fall short of 21.
    for (double dt : {1.0 / 60.0, 1.0 / 7.0, 0.35}) {
        SCOPED_TRACE(dt);
        int ticks = 0;
        Action* forever = node_->runAction(
            RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; })})));
        driver_.advance(2.1, dt);
        EXPECT_EQ(ticks, 21);
        // The callback writes to ticks, which ends with this pass, so the endless action has to be
        // stopped before then.
        node_->stopAction(forever);
    }
}

TEST_F(ActionTest, SpeedScalesTime) {
    bool fired = false;
    node_->runAction(Speed::create(Sequence::create({DelayTime::create(1.2f), CallFunc::create([&] { fired = true; })}), 1.2f));
    // 1.2 s at speed 1.2 takes 1 s, which is 10 frames; unscaled it would take 12.
    EXPECT_EQ(framesUntil(fired, 0.1), 10);
}

TEST_F(ActionTest, StoppingCancelsCallbacks) {
    struct Case {
        const char* name;
        std::function<void(Node*, Action*)> stop;
    };
    // The last way empties the whole scene, node_ included, so the test works with a node of its
    // own and leaves node_ alone.
    const std::vector<Case> cases = {
        {"stopAction", [](Node* n, Action* a) { n->stopAction(a); }},
        {"stopActionByTag", [](Node* n, Action*) { n->stopActionByTag(1222222); }},
        {"stopAllActionsByTag", [](Node* n, Action*) { n->stopAllActionsByTag(1222222); }},
        {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
        {"removeFromParent", [](Node* n, Action*) { n->removeFromParent(); }},
        {"parent removes all children", [](Node* n, Action*) { n->getParent()->removeAllChildren(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the ways take the node off the scene. This reference keeps it alive so that its
        // actions can still be counted.
        RefPtr<Node> keep(Node::create());
        Node* node = keep.get();
        scene_->addChild(node);
        bool fired = false;
        Action* action =
            node->runAction(Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] { fired = true; })}));
        action->setTag(1222222);
        EXPECT_EQ(node->getActionByTag(1222222), action);
        // Half of the delay has passed, so the stop hits a sequence that is under way. The 0.5 s
        // afterwards would be ample for the callback to fire.
        driver_.step(0.1);
        c.stop(node, action);
        driver_.advance(0.5);
        EXPECT_FALSE(fired);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(ActionTest, ACallbackThatRemovesItsNodeEndsTheSequenceThere) {
    int after = 0;
    Node* node = Node::create();
    scene_->addChild(node);
    // This form of callback is given the node it runs on. It removes that node while its own
    // sequence is being stepped, and the parts after it must not run, not even the one due in the
    // same frame.
    node->runAction(Sequence::create({CallFunc::create([](Node* n) { n->removeFromParent(); }),
                                      CallFunc::create([&] { ++after; }), DelayTime::create(0.1f),
                                      CallFunc::create([&] { ++after; })}));
    // A second sequence on the same node, still in its delay at the removal, has to end with it.
    node->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] { ++after; })}));
    driver_.advance(0.5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);  // only node_
}

TEST_F(ActionTest, RemoveSelfAndShowRunInsideASequence) {
    Node* node = Node::create();
    node->setVisible(false);
    // The tag lets the scene be asked later whether the node is there, without using the node's
    // pointer after RemoveSelf.
    scene_->addChild(node, 0, 77);
    node->runAction(Sequence::create({Show::create(), DelayTime::create(0.1f), RemoveSelf::create()}));
    driver_.step(0.05);
    EXPECT_TRUE(node->isVisible());
    // 0.11 s in total, past the delay of 0.1 s.
    driver_.step(0.06);
    EXPECT_EQ(scene_->getChildByTag(77), nullptr);
}

TEST_F(ActionTest, ActionsWaitWhileTheDirectorIsPausedOrTheNodeIsOffStage) {
    node_->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    Director::getInstance().pause();
    driver_.advance(0.5);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 100);
    Director::getInstance().resume();
    driver_.step(0.5);  // the first frame after a resume has dt 0
    EXPECT_FLOAT_EQ(node_->getPositionX(), 100);
    driver_.step(0.5);
    // Half of the move: neither the paused time nor the first frame after the resume was counted,
    // or x would be beyond 150.
    EXPECT_FLOAT_EQ(node_->getPositionX(), 150);

    // With no parent to hold it, the node needs this reference until it is added to the scene.
    RefPtr<Node> offStage(Node::create());
    offStage->runAction(MoveBy::create(0.2f, Vec2(10, 0)));
    driver_.advance(0.5);
    EXPECT_FLOAT_EQ(offStage->getPositionX(), 0);
    scene_->addChild(offStage.get());
    // The action that waited off stage now runs its full 0.2 s and stops at its target.
    driver_.advance(0.5);
    EXPECT_FLOAT_EQ(offStage->getPositionX(), 10);
}
