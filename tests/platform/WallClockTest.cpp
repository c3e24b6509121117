/*
 * Checks that a test source drives both the seconds and the milliseconds reading, and that setting
 * an empty source returns both to the system clock.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/system/WallClock.h"

using vg::WallClock;

TEST(WallClock, FollowsTheTestSourceAndGoesBackToTheSystemClock) {
    WallClock::setSource([] { return 1450003600.001; });
    EXPECT_DOUBLE_EQ(WallClock::nowSeconds(), 1450003600.001);
    EXPECT_EQ(WallClock::nowMillis(), 1450003600001);

    WallClock::setSource({});
    const double system = static_cast<double>(std::time(nullptr));
    EXPECT_NEAR(WallClock::nowSeconds(), system, 5.0);
    EXPECT_NEAR(static_cast<double>(WallClock::nowMillis()) / 1000.0, system, 5.0);
}
