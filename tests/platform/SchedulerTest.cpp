/*
 * Feeds a scheduler hand-made frame times, without a director or nodes, and checks when its timers
 * fire and which dt they receive. A timer is identified by its key together with its target's
 * address. Interval timers collect time and fire once for each interval that ends, carrying the
 * surplus over. The remaining tests change the set of timers from inside a callback, where the
 * update loop is still walking through it.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/scene/Scheduler.h"

using vg::Scheduler;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    // A callback that records each dt it gets.
    Scheduler::Callback recorder(std::vector<float>& into) {
        // The vector is held by reference and must live as long as the timer can fire.
        return [&into](float dt) { into.push_back(dt); };
    }
    static double sum(const std::vector<float>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

    Scheduler scheduler_;
    // Targets are only addresses to the scheduler; the integers' values are never used.
    int target_ = 0;
    int other_ = 0;
};

}  // namespace

TEST_F(SchedulerTest, IntervalTimerKeepsItsAverageRateAcrossShortFrames) {
    std::vector<float> fired;
    scheduler_.schedule(recorder(fired), &target_, 0.1f, "tick");
    for (int frame = 0; frame < 60; ++frame) scheduler_.update(1.0f / 60.0f);
    ASSERT_EQ(fired.size(), 10u);
    // The callback gets the time of its interval and not the 1/60 s of the frame, so the dts add
    // up to the full second.
    EXPECT_NEAR(sum(fired), 1.0, 1e-4);
    for (float dt : fired) EXPECT_NEAR(dt, 0.1, 1e-4);

    // Frames of 0.07 s: surplus carries over, so 0.7 s gives 7 firings.
    std::vector<float> uneven;
    // The first timer is still running on the other target; the shared key does not make them
    // collide.
    scheduler_.schedule(recorder(uneven), &other_, 0.1f, "tick");
    for (int frame = 0; frame < 10; ++frame) scheduler_.update(0.07f);
    EXPECT_EQ(uneven.size(), 7u);
    EXPECT_NEAR(sum(uneven), 0.7, 1e-4);
}

TEST_F(SchedulerTest, ALongFrameFiresOncePerEndedInterval) {
    std::vector<float> fired;
    scheduler_.schedule(recorder(fired), &target_, 0.1f, "tick");
    scheduler_.update(0.35f);
    // 0.35 s holds three full intervals, each reported as 0.1 s rather than as one lump of 0.35 s.
    ASSERT_EQ(fired.size(), 3u);
    for (float dt : fired) EXPECT_NEAR(dt, 0.1, 1e-6);
    scheduler_.update(0.05f);  // 0.05 carried from the long frame completes the next interval
    ASSERT_EQ(fired.size(), 4u);
}

TEST_F(SchedulerTest, NoDriftAtAnyFrameRate) {
    struct Case {
        int framesPerSecond;
    };
    for (const Case& c : {Case{7}, Case{60}, Case{144}, Case{1}}) {
        // A fresh scheduler for each rate keeps leftover time and timers of one case out of the
        // next.
        Scheduler scheduler;
        int tenths = 0;
        int seconds = 0;
        scheduler.schedule([&](float) { ++tenths; }, &target_, 0.1f, "tenth");
        scheduler.schedule([&](float) { ++seconds; }, &target_, 1.0f, "second");
        const float dt = 1.0f / static_cast<float>(c.framesPerSecond);
        // Thirty seconds at each rate: 210 frames at 7 a second, 30 at 1 a second, where each
        // frame owes ten tenths. The counts are exact, so even one firing lost or gained through
        // rounding would show.
        for (int frame = 0; frame < c.framesPerSecond * 30; ++frame) scheduler.update(dt);
        EXPECT_EQ(tenths, 300) << c.framesPerSecond << " frames a second";
        EXPECT_EQ(seconds, 30) << c.framesPerSecond << " frames a second";
    }
}

TEST_F(SchedulerTest, UnschedulingInsideACatchUpStopsTheRemainingFirings) {
    int fired = 0;
    scheduler_.schedule(
        [&](float) {
            // The 1 s update owes ten firings. Removing the timer in the second must drop the
            // other eight, so the catch-up loop has to look again after each call.
            if (++fired == 2) scheduler_.unschedule("tick", &target_);
        },
        &target_, 0.1f, "tick");
    scheduler_.update(1.0f);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(scheduler_.isScheduled("tick", &target_));
}

TEST_F(SchedulerTest, ZeroIntervalFiresEveryUpdateWithItsDt) {
    std::vector<float> fired;
    scheduler_.schedule(recorder(fired), &target_, 0.0f, "frame");
    scheduler_.update(0.016f);
    // A frame of 0 s still counts as an update and is reported as 0.
    scheduler_.update(0.0f);
    scheduler_.update(0.02f);
    EXPECT_EQ(fired, (std::vector<float>{0.016f, 0.0f, 0.02f}));
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelay) {
    std::vector<float> fired;
    scheduler_.scheduleOnce(recorder(fired), &target_, 0.5f, "later");
    scheduler_.update(0.3f);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(scheduler_.isScheduled("later", &target_));
    scheduler_.update(0.3f);
    ASSERT_EQ(fired.size(), 1u);
    // The delay was 0.5 s but the callback hears the time that really passed, 0.3 + 0.3.
    EXPECT_NEAR(fired[0], 0.6, 1e-6);
    EXPECT_FALSE(scheduler_.isScheduled("later", &target_));
    scheduler_.update(1.0f);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndOthers) {
    std::vector<std::string> calls;
    scheduler_.schedule([&](float) { calls.push_back("self"); scheduler_.unschedule("self", &target_); }, &target_, 0,
                        "self");
    // The victim stands after the killer in the same update and is removed before its turn, so it
    // never runs. "self" runs once, the killer in both updates.
    scheduler_.schedule([&](float) { calls.push_back("killer"); scheduler_.unscheduleAllForTarget(&other_); },
                        &target_, 0, "killer");
    scheduler_.schedule([&](float) { calls.push_back("victim"); }, &other_, 0, "victim");
    scheduler_.update(0.1f);
    scheduler_.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "killer", "killer"}));
    EXPECT_FALSE(scheduler_.isScheduled("self", &target_));
    EXPECT_FALSE(scheduler_.isScheduled("victim", &other_));
}

TEST_F(SchedulerTest, TimersScheduledDuringAnUpdateStartAtTheNextOne) {
    std::vector<std::string> calls;
    scheduler_.schedule(
        [&](float) {
            calls.push_back("spawner");
            // Without this guard each run of the spawner would replace the child timer with a new
            // one.
            if (!scheduler_.isScheduled("child", &other_))
                scheduler_.schedule([&](float) { calls.push_back("child"); }, &other_, 0, "child");
        },
        &target_, 0, "spawner");
    scheduler_.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"spawner"}));
    scheduler_.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"spawner", "spawner", "child"}));
}

TEST_F(SchedulerTest, AOnceTimerMayScheduleItsOwnKeyAgain) {
    int calls = 0;
    std::function<void(float)> again = [&](float) {
        ++calls;
        // The callback schedules its own key while its timer is just ending; cleaning up the
        // finished timer must not take the new one along. Calls one and two schedule again, the
        // third does not, so the last two of the five updates find nothing.
        if (calls < 3) scheduler_.scheduleOnce(again, &target_, 0.1f, "retry");
    };
    scheduler_.scheduleOnce(again, &target_, 0.1f, "retry");
    for (int i = 0; i < 5; ++i) scheduler_.update(0.1f);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(scheduler_.isScheduled("retry", &target_));
}

TEST_F(SchedulerTest, SchedulingAUsedKeyReplacesTheTimer) {
    std::vector<std::string> calls;
    scheduler_.schedule([&](float) { calls.push_back("old"); }, &target_, 0, "key");
    scheduler_.schedule([&](float) { calls.push_back("same key, other target"); }, &other_, 0, "key");
    // The new timer takes over the old one's place, so it still fires before the other target's
    // timer.
    scheduler_.schedule([&](float) { calls.push_back("new"); }, &target_, 0, "key");
    scheduler_.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "same key, other target"}));
}

TEST_F(SchedulerTest, PausedTimersNeitherCountNorFire) {
    std::vector<float> fired;
    // The last argument starts the timer paused. The 1 s that follows is not credited, so after
    // the resume it still needs 0.4 + 0.1 s.
    scheduler_.schedule(recorder(fired), &target_, 0.5f, "tick", true);
    scheduler_.update(1.0f);
    EXPECT_TRUE(fired.empty());
    scheduler_.resumeTarget(&target_);
    scheduler_.update(0.4f);
    EXPECT_TRUE(fired.empty());
    scheduler_.update(0.1f);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0], 0.5, 1e-6);
    scheduler_.pauseTarget(&target_);
    scheduler_.update(1.0f);
    EXPECT_EQ(fired.size(), 1u);
}
