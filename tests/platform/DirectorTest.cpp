/*
 * Checks the Director's frame loop: how time is measured, in what order timers and posted work
 * run, what pausing holds back and how a run ends. drawFrame takes its time from the clock, here a
 * ManualClock moved by hand, while stepFrame is given the time directly. Director, scheduler and
 * main thread queue are shared by the process, so TearDown undoes what a test changed in them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/AutoreleasePool.h"
#include "platform/scene/Director.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/system/ManualClock.h"
#include "platform/base/Ref.h"

using vg::Director;

namespace {

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts away from zero, so a first frame timed from the clock's origin would show 100
        // instead of 0.
        clock_ = std::make_shared<vg::ManualClock>(100.0);
        director().setClock(clock_);
    }
    void TearDown() override {
        // The timers refer to the fixture or to a test's locals, so one left scheduled would be
        // called in a later test with its objects gone.
        director().getScheduler().unscheduleAllForTarget(this);
        director().resume();
        director().setClock(nullptr);
        director().setAnimationInterval(1.0 / 60.0);
        vg::MainThreadQueue::getInstance().runPending();
    }
    static Director& director() { return Director::getInstance(); }
    void recordEveryFrame() {
        // Interval 0 means once per frame, so frames_ gets one entry for each frame in which
        // timers run.
        director().getScheduler().schedule([this](float dt) { frames_.push_back(dt); }, this, 0, "frame");
    }

    std::shared_ptr<vg::ManualClock> clock_;
    std::vector<float> frames_;
};

class Tracked : public vg::Ref {
public:
    // Keeps a reference to the flag, which must therefore outlive the object.
    explicit Tracked(bool& gone) : gone_(gone) {}
    ~Tracked() override { gone_ = true; }

private:
    bool& gone_;
};

}  // namespace

TEST_F(DirectorTest, FramesAreTimedByTheClockStartingAtZero) {
    recordEveryFrame();
    director().drawFrame();
    clock_->advance(0.25);
    director().drawFrame();
    clock_->set(50.0);  // a clock going back gives a still frame
    director().drawFrame();
    // Measured from 50, not from the earlier 100.25: the Director follows the clock back, so the
    // next frame gets 50.5 - 50 = 0.5.
    clock_->advance(0.5);
    director().drawFrame();
    EXPECT_EQ(frames_, (std::vector<float>{0.0f, 0.25f, 0.0f, 0.5f}));
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60.0);
}

TEST_F(DirectorTest, StepFrameDrivesIntervalTimersAndDrainsThePool) {
    int ticks = 0;
    director().getScheduler().schedule([&](float) { ++ticks; }, this, 0.5f, "tick");
    bool gone = false;
    (new Tracked(gone))->autorelease();
    // Four steps of 0.25 make one second, so the half-second timer fires twice. The pool holds the
    // only reference to the Tracked object, so draining it destroys the object and sets gone.
    for (int i = 0; i < 4; ++i) director().stepFrame(0.25);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(gone);
}

TEST_F(DirectorTest, WorkPostedFromAnotherThreadRunsOnTheMainThreadAtTheNextFrame) {
    std::vector<std::string> order;
    director().getScheduler().schedule([&](float) { order.push_back("timer"); }, this, 0, "frame");
    std::thread::id ranOn;
    std::thread worker([&] {
        vg::MainThreadQueue::getInstance().performFunctionInMainThread([&] {
            ranOn = std::this_thread::get_id();
            order.push_back("posted");
        });
    });
    // Once the thread has been joined the work is certainly posted, so the pending count of 1 does
    // not depend on timing.
    worker.join();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(vg::MainThreadQueue::getInstance().pendingCount(), 1u);
    director().stepFrame(0.016);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // Timers come before posted work in a frame.
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "posted"}));
}

TEST_F(DirectorTest, WhilePausedOnlyPostedWorkRunsAndTimeAwayIsNotDelivered) {
    recordEveryFrame();
    director().drawFrame();
    director().pause();
    EXPECT_TRUE(director().isPaused());
    bool ran = false;
    vg::MainThreadQueue::getInstance().performFunctionInMainThread([&] { ran = true; });
    clock_->advance(30.0);
    director().drawFrame();
    EXPECT_TRUE(ran);
    director().resume();
    clock_->advance(60.0);
    director().drawFrame();
    clock_->advance(0.1);
    director().drawFrame();
    // The first 0 is the opening frame and the paused frame adds nothing. The frame after resuming
    // gets 0 although 30 and then 60 seconds have passed, and normal timing returns with 0.1.
    EXPECT_EQ(frames_, (std::vector<float>{0.0f, 0.0f, 0.1f}));
}

TEST_F(DirectorTest, RunUntilEndedStopsWhenATimerEndsIt) {
    director().setClock(nullptr);
    director().setAnimationInterval(0.001);
    int frames = 0;
    director().getScheduler().schedule(
        [&](float) {
            // Equal to 3, not at least 3, so the timer does not end the second run below, where
            // the count goes on from 4.
            if (++frames == 3) director().end();
        },
        this, 0, "frame");
    director().runUntilEnded();
    EXPECT_TRUE(director().isEnded());
    EXPECT_EQ(frames, 3);

    int checks = 0;
    // The condition is asked before each frame and holds at the sixth check, so five more frames
    // run and 3 becomes 8. Stopping this way does not count as ended, and starting again has
    // cleared the earlier end.
    director().runUntilEnded([&] { return ++checks > 5; });
    EXPECT_FALSE(director().isEnded());
    EXPECT_EQ(frames, 8);
}
