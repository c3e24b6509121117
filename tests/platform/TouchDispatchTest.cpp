/*
 * Feeds touches, keys, accelerometer samples and typed text through a headless driver and checks
 * who hears them and in what order. Touch listeners are tied to nodes and append "<name>:<phase>"
 * to a shared log, so a test can compare whole sequences. One-by-one listeners are asked first,
 * from the topmost node down; answering true to the began phase claims the touch and its later
 * phases, and a swallowing claimer hides it from the rest. Other tests change nodes, listeners or
 * director state between events or in the middle of a dispatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/input/AccelerationListener.h"
#include "platform/input/KeyListener.h"
#include "platform/input/TouchAllAtOnceListener.h"
#include "platform/input/TouchOneByOneListener.h"
#include "platform/scene/Scene.h"

#include "tests/platform/SceneFixture.h"

using namespace vg;

namespace {

// The helpers are public because the lambdas in RoutingRules call them through a TouchDispatchTest
// reference. They sit in a test class derived from this one, where protected members could not be
// reached that way.
class TouchDispatchTest : public SceneFixture {
public:
    EventDispatcher& dispatcher() { return Director::getInstance().getEventDispatcher(); }

    // A node with a one-by-one listener that logs "<name>:<phase>".
    TouchOneByOneListener* listen(Node* node, const std::string& name, bool swallow, bool claim = true) {
        auto* l = TouchOneByOneListener::create();
        l->setSwallowTouches(swallow);
        // The name and the answer are copied since the callback outlives this call. With claim
        // false the listener hears the began phase and nothing more of that touch.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log_.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log_.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log_.push_back(name + ":ended"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // These callbacks have no answer to give, so such a listener can't claim or swallow. It logs
    // one entry for each call, however many touches the call carries.
    TouchAllAtOnceListener* listenAll(Node* node, const std::string& name) {
        auto* l = TouchAllAtOnceListener::create();
        l->onTouchesBegan = [this, name](const std::vector<Touch*>&, Event*) { log_.push_back(name + ":began"); };
        l->onTouchesMoved = [this, name](const std::vector<Touch*>&, Event*) { log_.push_back(name + ":moved"); };
        l->onTouchesEnded = [this, name](const std::vector<Touch*>&, Event*) { log_.push_back(name + ":ended"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // A negative z puts the child behind its parent, so it also hears touches after the parent.
    Node* child(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    // The three phases share id 0, which makes them one touch. The positions play no part in the
    // expected logs, as the callbacks ignore them.
    void touch() {
        driver_.touchBegan(0, Vec2(10, 10));
        driver_.touchMoved(0, Vec2(20, 10));
        driver_.touchEnded(0, Vec2(30, 10));
    }

    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(TouchDispatchTest, RoutingRules) {
    struct Case {
        const char* name;
        // Builds the case's nodes and listeners in the emptied scene just before the touch is
        // sent.
        std::function<void(TouchDispatchTest&)> setUp;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"a swallowing claim hides the touch from the rest",
         [](TouchDispatchTest& t) {
             // Neither the one-by-one nor the all-at-once listener on this node may appear in the
             // log, because the swallowing listener at z 1 claims the touch first.
             Node* low = t.child(t.scene_);
             t.listen(low, "low", false);
             t.listen(t.child(t.scene_, 1), "top", true);
             t.listenAll(low, "all");
         },
         {"top:began", "top:moved", "top:ended"}},
        {"a swallowing listener that answers false lets the touch through",
         [](TouchDispatchTest& t) {
             t.listen(t.child(t.scene_), "low", false);
             // Asked first because of its z, but swallowing takes effect only with a claim, so its
             // false answer passes the touch on to "low".
             t.listen(t.child(t.scene_, 1), "hole", true, false);
         },
         {"hole:began", "low:began", "low:moved", "low:ended"}},
        {"a disabled listener hears nothing",
         [](TouchDispatchTest& t) {
             t.listen(t.child(t.scene_), "low", false);
             t.listen(t.child(t.scene_, 1), "gate", true)->setEnabled(false);
         },
         {"low:began", "low:moved", "low:ended"}},
        {"hidden nodes still hear touches",
         [](TouchDispatchTest& t) {
             Node* hidden = t.child(t.scene_);
             hidden->setVisible(false);
             t.listen(t.child(hidden), "inHidden", false);
         },
         {"inHidden:began", "inHidden:moved", "inHidden:ended"}},
        {"children before parents, higher z first, non-claimers get no moves",
         [](TouchDispatchTest& t) {
             Node* parent = t.child(t.scene_);
             t.listen(parent, "parent", false, false);
             t.listen(t.child(parent, 0), "child0", false, false);
             t.listen(t.child(parent, 5), "child5", false, false);
             t.listen(t.child(parent, -1), "below", false, false);
         },
         {"child5:began", "child0:began", "parent:began", "below:began"}},
        {"one-by-one before all-at-once; all-at-once see unswallowed touches",
         [](TouchDispatchTest& t) {
             // The all-at-once listener sits higher, at z 3 against 0, and still comes second in
             // each phase: the kind of listener outranks the node's place.
             Node* top = t.child(t.scene_, 3);
             t.listenAll(top, "all");
             t.listen(t.child(t.scene_), "single", false);
         },
         {"single:began", "all:began", "single:moved", "all:moved", "single:ended", "all:ended"}},
        {"listeners outside the running scene hear nothing",
         [](TouchDispatchTest& t) {
             Node* offStage = Node::create();
             // No parent owns this node, so the case takes a reference while it registers the
             // listener. The autorelease below gives that reference back later, where release
             // would do so at once.
             offStage->retain();
             t.listen(offStage, "off", false);
             offStage->autorelease();
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        // The cases share one scene, and listeners left from the previous case would add their
        // entries to this one's log.
        scene_->removeAllChildren();
        c.setUp(*this);
        touch();
        EXPECT_EQ(log_, c.expected);
    }
}

TEST_F(TouchDispatchTest, ListenersAddedOrRemovedDuringDispatchAreSafe) {
    Node* top = child(scene_, 2);
    Node* low = child(scene_, 1);
    TouchOneByOneListener* victim = listen(low, "victim", false);
    auto* remover = TouchOneByOneListener::create();
    // The callback runs again for the second touch. Without this flag it would remove the victim a
    // second time and add another "late" listener.
    bool removed = false;
    remover->onTouchBegan = [&](Touch*, Event*) {
        log_.push_back("remover:began");
        if (removed) return false;
        removed = true;
        dispatcher().removeEventListener(victim);
        // The victim must go before its turn in the same dispatch: it sits at z 1, below the
        // remover at z 2, so it would have been asked next.
        low->removeFromParent();  // its node goes too
        // A listener added now waits for the next touch.
        listen(top, "late", false, false);
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(remover, top);
    driver_.touchBegan(0, Vec2());
    EXPECT_EQ(log_, (Log{"remover:began"}));
    driver_.touchEnded(0, Vec2());
    log_.clear();
    driver_.touchBegan(1, Vec2());
    // Both listeners are on the same node, and the one registered first is asked first.
    EXPECT_EQ(log_, (Log{"remover:began", "late:began"}));
}

TEST_F(TouchDispatchTest, ARemovedClaimerGetsNoMoreOfItsTouch) {
    Node* node = child(scene_);
    // The reference keeps the listener alive after its node has gone, so that isRegistered() can
    // still be asked at the end.
    RefPtr<TouchOneByOneListener> l(listen(node, "gone", true));
    driver_.touchBegan(0, Vec2());
    // The listener has already claimed touch 0. Removing its node must end that claim as well as
    // the registration, so the two phases that follow log nothing.
    node->removeFromParent();
    driver_.touchMoved(0, Vec2(5, 5));
    driver_.touchEnded(0, Vec2(5, 5));
    EXPECT_EQ(log_, (Log{"gone:began"}));
    EXPECT_FALSE(l->isRegistered());
}

TEST_F(TouchDispatchTest, TouchesStillWorkWhileTheDirectorIsPaused) {
    listen(child(scene_), "exitDialog", true);
    Director::getInstance().pause();
    driver_.tap(Vec2(1, 1));
    // Resumed before the check, since the director is shared and would otherwise stay paused for
    // later tests. The tap itself sends began and ended with no move between them.
    Director::getInstance().resume();
    EXPECT_EQ(log_, (Log{"exitDialog:began", "exitDialog:ended"}));
}

TEST_F(TouchDispatchTest, KeysReachKeyListenersAndBackspaceWaitsWhileTypingIntoAField) {
    std::vector<int> released;
    auto* keys = KeyListener::create();
    // Codes are stored as plain integers so that a failed comparison prints readable numbers.
    keys->onKeyReleased = [&](KeyCode key, Event*) { released.push_back(static_cast<int>(key)); };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, scene_);
    driver_.keyReleased(KeyCode::Back);
    driver_.keyReleased(KeyCode::Backspace);
    Director::getInstance().setTextInputActive(true);
    EXPECT_TRUE(driver_.backend().isTextInputActive());
    driver_.keyReleased(KeyCode::Backspace);
    driver_.keyReleased(KeyCode::Back);
    Director::getInstance().setTextInputActive(false);
    // Back is 6 and Backspace is 7. The first two releases arrive as 6 and 7; with text input on,
    // Backspace is held back while Back still comes through as the last 6.
    EXPECT_EQ(released, (std::vector<int>{6, 7, 6}));
}

TEST_F(TouchDispatchTest, AccelerometerSamplesArriveOnlyWhileItIsOn) {
    std::vector<double> xs;
    // Registered before the accelerometer is switched on, so the sample 0.5 shows that having a
    // listener is not enough. The 2.0 sent after switching off must be missing too.
    dispatcher().addEventListenerWithSceneGraphPriority(
        AccelerationListener::create([&](const Acceleration& a, Event*) { xs.push_back(a.x); }), scene_);
    driver_.accelerate(0.5, 0.1);
    Director::getInstance().setAccelerometerEnabled(true);
    EXPECT_TRUE(driver_.backend().isAccelerometerEnabled());
    driver_.accelerate(1.5, -0.2);
    driver_.accelerate(-1.0, 0.0);
    Director::getInstance().setAccelerometerEnabled(false);
    driver_.accelerate(2.0, 0.0);
    EXPECT_EQ(xs, (std::vector<double>{1.5, -1.0}));
}

TEST_F(TouchDispatchTest, PriorityFollowsZOrderChangesAndMovedSubtrees) {
    Node* a = child(scene_, 1);
    Node* b = child(scene_, 2);
    // Both listeners swallow, so each tap logs only the topmost one.
    listen(a, "a", true);
    listen(b, "b", true);
    driver_.tap(Vec2());
    // Node a now has z 3 against 2 for b, so the second tap has to go to a; an order remembered
    // from the first tap would still pick b.
    a->setLocalZOrder(3);
    driver_.tap(Vec2());
    // b moves under a new parent added on top.
    RefPtr<Node> keep(b);
    // Passing false skips the cleanup, so b's listener survives the move. The reference in keep
    // holds the node while it has no parent.
    b->removeFromParentAndCleanup(false);
    Node* top = child(scene_, 5);
    // Under top, b is ranked by its parent's z of 5 against 3 for a, so it comes first again
    // whatever its own z is.
    top->addChild(b);
    driver_.tap(Vec2());
    EXPECT_EQ(log_, (Log{"b:began", "b:ended", "a:began", "a:ended", "b:began", "b:ended"}));
}

TEST_F(TouchDispatchTest, TypedTextAndBackspaceGoToTheFieldWhileItHasTheKeyboard) {
    std::string typed;
    int deletes = 0;
    // Text goes to these two handlers, not to node listeners, and only while text input is active:
    // "ignored" comes too early and "late" too late.
    dispatcher().setTextInputHandler([&](const std::string& chunk) { typed += chunk; });
    dispatcher().setTextDeleteHandler([&] { ++deletes; });
    driver_.typeText("ignored");
    Director::getInstance().setTextInputActive(true);
    driver_.typeText("发送");
    driver_.typeText("ok");
    // Pressing and releasing Backspace must count as one deletion, not two.
    driver_.keyPressed(KeyCode::Backspace);
    driver_.keyReleased(KeyCode::Backspace);
    Director::getInstance().setTextInputActive(false);
    driver_.typeText("late");
    // The handlers refer to locals of this test and the dispatcher outlives it, so both are
    // cleared before returning.
    dispatcher().setTextInputHandler(nullptr);
    dispatcher().setTextDeleteHandler(nullptr);
    EXPECT_EQ(typed, "发送ok");
    EXPECT_EQ(deletes, 1);
}
