/*
 * Checks that a movement player reports start, wrap and complete events at the right times
 * whatever the step size, and that its poses match its clock. The tests build fresh players on the
 * same small armature, start a movement by name or index and advance it, and the player appends to
 * the event list it is given. An event's time counts from the start of the step that reported it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/skeleton/MovementPlayer.h"
#include "support/ArmatureFiles.h"

namespace {

using vg::MovementEventType;

// The order matters because tests also play by index: 0 is wait, 1.0 s and looping; 1 is click1,
// 0.5 s; 2 is click2, 0.3 s.
std::shared_ptr<const vg::ArmatureData> monster() {
    auto parsed = vg::ArmatureData::parse(testsupport::armatureJson(
        "Fish", {{"wait", 1.0, true}, {"click1", 0.5, false}, {"click2", 0.3, false}}));
    return std::make_shared<const vg::ArmatureData>(std::move(*parsed.data));
}

// Steps at `fps` until `seconds` of play; returns each event with the play
// time at which it happened.
std::vector<std::pair<MovementEventType, double>> run(vg::MovementPlayer& player, double seconds, int fps) {
    std::vector<std::pair<MovementEventType, double>> seen;
    const double dt = 1.0 / fps;
    double clock = 0;
    // Rounds to the nearest frame count: 3.5 s at 7 fps is 24.5 and becomes 25 frames, about 3.57
    // s, still short of a fourth wrap.
    int frames = static_cast<int>(seconds * fps + 0.5);
    for (int f = 0; f < frames; ++f) {
        std::vector<vg::MovementEvent> events;
        player.advance(dt, events);
        for (const auto& e : events) seen.emplace_back(e.type, clock + e.at);
        clock += dt;
    }
    return seen;
}

TEST(MovementPlayer, LoopSettingPicksTheFilesOwnOnceOrLooping) {
    struct Case { const char* movement; int loop; bool looping; };
    // A loop value of -1 takes the flag from the file, 0 plays once and 1 loops, whatever the file
    // says.
    const Case cases[] = {
        {"wait", -1, true}, {"wait", 0, false}, {"wait", 1, true},
        {"click1", -1, false}, {"click1", 0, false}, {"click1", 1, true},
    };
    for (const auto& c : cases) {
        vg::MovementPlayer player(monster());
        ASSERT_TRUE(player.play(c.movement, c.loop));
        EXPECT_EQ(player.isLooping(), c.looping) << c.movement << " loop " << c.loop;
        auto events = run(player, 3.0, 60);
        int completes = 0, loops = 0;
        for (const auto& e : events) {
            completes += e.first == MovementEventType::Complete;
            loops += e.first == MovementEventType::LoopComplete;
        }
        EXPECT_EQ(completes, c.looping ? 0 : 1) << c.movement << " loop " << c.loop;
        EXPECT_EQ(loops > 0, c.looping) << c.movement << " loop " << c.loop;
        EXPECT_EQ(player.isComplete(), !c.looping);
        EXPECT_EQ(player.isPlaying(), c.looping);
    }
}

TEST(MovementPlayer, EventsComeAtTheMovementsExactTimesAtAnyFrameRate) {
    // At 7 fps the end of click1 at 0.5 s falls inside the fourth step, which starts at 3 / 7 =
    // 0.4286, so the event must carry an offset of about 0.0714.
    for (int fps : {7, 30, 60, 144}) {
        vg::MovementPlayer once(monster());
        once.play("click1", -1);
        auto events = run(once, 2.0, fps);
        ASSERT_EQ(events.size(), 2u) << fps;
        EXPECT_EQ(events[0].first, MovementEventType::Start);
        EXPECT_NEAR(events[0].second, 0.0, 1e-9);
        EXPECT_EQ(events[1].first, MovementEventType::Complete);
        EXPECT_NEAR(events[1].second, 0.5, 1e-6) << fps;

        vg::MovementPlayer looped(monster());
        looped.play("wait", -1);
        events = run(looped, 3.5, fps);
        std::vector<double> wraps;
        for (const auto& e : events) {
            if (e.first == MovementEventType::LoopComplete) wraps.push_back(e.second);
        }
        ASSERT_EQ(wraps.size(), 3u) << fps;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(wraps[i], i + 1.0, 1e-6) << fps;
    }
}

TEST(MovementPlayer, CompletesNotBeforeItsLengthAndHoldsTheLastPose) {
    vg::MovementPlayer player(monster());
    player.play(1, 0);
    std::vector<vg::MovementEvent> events;
    player.advance(0.4999, events);
    ASSERT_EQ(events.size(), 1u);  // start only
    player.advance(0.0001, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, MovementEventType::Complete);
    EXPECT_EQ(events[1].movement, "click1");
    // The list is not cleared in between, so its size stays at 2 only if nothing more is sent.
    player.advance(10, events);
    EXPECT_EQ(events.size(), 2u) << "completes once";
    std::vector<vg::BonePose> poses;
    player.computePoses(poses);
    EXPECT_FLOAT_EQ(poses[0].x, 100);
    EXPECT_FLOAT_EQ(poses[0].opacity, 55);
    EXPECT_FLOAT_EQ(poses[1].y, 10) << "unkeyed bone at its set-up pose";
}

TEST(MovementPlayer, OneLongStepReportsEveryWrapAndStopOrReplayDropsTheOldMovement) {
    vg::MovementPlayer player(monster());
    player.play("wait");
    std::vector<vg::MovementEvent> events;
    player.advance(2.5, events);
    // One start and two wraps; the remaining 2.5 - 2 x 1.0 = 0.5 s is the new play time.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NEAR(events[1].at, 1.0, 1e-9);
    EXPECT_NEAR(events[2].at, 2.0, 1e-9);
    EXPECT_NEAR(player.getTime(), 0.5, 1e-9);
    std::vector<vg::BonePose> poses;
    player.computePoses(poses);
    EXPECT_NEAR(poses[0].x, 50, 1e-3);

    unsigned generation = player.getGeneration();
    player.stop();
    EXPECT_NE(player.getGeneration(), generation);
    events.clear();
    player.advance(5, events);
    EXPECT_TRUE(events.empty()) << "a stopped movement sends nothing";
    // Stopping early does not count as completing.
    EXPECT_FALSE(player.isComplete());

    EXPECT_FALSE(player.play("click9", 0));
    // Only indexes 0 to 2 exist.
    EXPECT_FALSE(player.play(7, 0));
    EXPECT_EQ(player.getCurrentMovementName(), "wait") << "unknown movements change nothing";
    EXPECT_TRUE(player.play(2, 0));
    // The negative step must not turn the clock back, or 0.3 s would not reach the end of click2.
    player.advance(-1, events);
    player.advance(0.3, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].movement, "click2");
}

}  // namespace
