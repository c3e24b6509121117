/*
 * Drives node timers from schedule to callback by stepping headless frames of chosen length and
 * counting the firings. Each test gets a fresh node under the fixture's running scene, so its
 * timers tick at once. Callbacks write to test locals by reference, so they must not fire after
 * those locals are gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/Director.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/scene/Scene.h"

#include "tests/platform/SceneFixture.h"

using namespace vg;

namespace {

class NodeTimerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        node_ = Node::create();
        scene_->addChild(node_);
    }
    Node* node_ = nullptr;
};

}  // namespace

// At 7 frames a second a frame spans about 0.143 s, so the 0.1 s timer has to fire twice in some
// frames to reach 100.
TEST_F(NodeTimerTest, TicksKeepTheirRateAtAnyFrameRate) {
    for (int fps : {7, 60, 144}) {
        SCOPED_TRACE(fps);
        int tenths = 0;
        int seconds = 0;
        node_->schedule([&](float) { ++tenths; }, 0.1f, "UpdateStatusTimer");
        node_->schedule([&](float) { ++seconds; }, 1.0f, "UpdateOneSecondStatusTimer");
        driver_.advance(10.0, 1.0 / fps);
        EXPECT_EQ(tenths, 100);
        EXPECT_EQ(seconds, 10);
        // The callbacks refer to this pass's counters, so they have to go before the counters do.
        node_->unscheduleAllCallbacks();
    }
}

TEST_F(NodeTimerTest, SchedulingAgainNeverDoublesAndOnceFiresOnce) {
    int ticks = 0;
    // Three separate timers would give six ticks in 1 s; one gives two.
    for (int i = 0; i < 3; ++i) node_->schedule([&](float) { ++ticks; }, 0.5f, "tick");
    int once = 0;
    node_->scheduleOnce([&](float) { ++once; }, 0.25f, "once");
    driver_.advance(1.0);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node_->isScheduled("once"));
}

TEST_F(NodeTimerTest, ATimerMayUnscheduleItselfInsideItsCallback) {
    int ticks = 0;
    node_->schedule(
        [&](float) {
            // The first frame fires at 0.1 and 0.2 s. The second stops at 0.3 s, dropping the
            // firings due at 0.4 and 0.5 s.
            if (++ticks == 3) node_->unschedule("tick");
        },
        0.1f, "tick");
    driver_.advance(1.0, 0.25);  // 0.25 s frames fire two or three times each
    EXPECT_EQ(ticks, 3);
}

TEST_F(NodeTimerTest, TimersStopWithTheDirectorAndWithTheirNode) {
    int ticks = 0;
    node_->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    Director::getInstance().pause();
    driver_.advance(1.0);
    EXPECT_EQ(ticks, 0);
    Director::getInstance().resume();
    driver_.step(5.0);  // dt 0 after a resume: the time away is not replayed
    EXPECT_EQ(ticks, 0);
    driver_.advance(0.5);
    EXPECT_EQ(ticks, 5);

    node_->pause();
    driver_.advance(1.0);
    EXPECT_EQ(ticks, 5);
    node_->resume();
    // A node's resume costs no dt-0 frame, so 0.2 s adds two ticks to the five.
    driver_.advance(0.2);
    EXPECT_EQ(ticks, 7);

    // A node off stage keeps its timers waiting until it enters.
    RefPtr<Node> later(Node::create());
    int laterTicks = 0;
    later->schedule([&](float) { ++laterTicks; }, 0.1f, "tick");
    driver_.advance(0.5);
    EXPECT_EQ(laterTicks, 0);
    scene_->addChild(later.get());
    // Time spent off stage earns nothing, or this would be ten.
    driver_.advance(0.5);
    EXPECT_EQ(laterTicks, 5);
}

TEST_F(NodeTimerTest, UpdateRunsEveryFrameWithItsDt) {
    struct Ticker : Node {
        std::vector<float> dts;
        void update(float dt) override { dts.push_back(dt); }
    };
    RefPtr<Ticker> ticker = makeRef<Ticker>();
    scene_->addChild(ticker.get());
    ticker->scheduleUpdate();
    driver_.step(0.016);
    driver_.step(0.02);
    ticker->unscheduleUpdate();
    driver_.step(0.02);
    EXPECT_EQ(ticker->dts, (std::vector<float>{0.016f, 0.02f}));
}
