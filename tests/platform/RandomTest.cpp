/*
 * Feeds Random a scripted source to make its draws predictable, then checks that the real
 * generator comes back. The source is shared static state, so the fixture clears it after each
 * test to keep one script from leaking into the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>

#include "platform/system/Random.h"

using vg::Random;

namespace {

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::setSourceForTesting({}); }
};

}  // namespace

TEST_F(RandomTest, ATestSourceReplacesTheGenerator) {
    std::uint32_t values[] = {7, 1234, 0xFFFFFFFFu};
    std::size_t next = 0;
    Random::setSourceForTesting([&] { return values[next++ % 3]; });
    EXPECT_EQ(Random::next32(), 7u);
    // The second value, 1234, leaves remainder 4 for a bound of 10; the third equals its bound and
    // leaves 0.
    EXPECT_EQ(Random::below(10), 4u);
    EXPECT_EQ(Random::below(0xFFFFFFFFu), 0u);
}

TEST_F(RandomTest, BelowZeroNeverDividesByZero) {
    Random::setSourceForTesting([] { return 12345u; });
    EXPECT_EQ(Random::below(0), 0u);
    EXPECT_EQ(Random::below(1), 0u);
}

TEST_F(RandomTest, AnEmptySourceRestoresTheRealGenerator) {
    Random::setSourceForTesting([] { return 5u; });
    Random::setSourceForTesting({});
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 64; ++i) seen.insert(Random::next32());
    // A source stuck at 5 would give one distinct value; the margin below 64 tolerates chance
    // repeats.
    EXPECT_GT(seen.size(), 60u);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(Random::below(6), 6u);
}

// A seeded generator kept inside the source moves on from draw to draw.
TEST_F(RandomTest, ASourceKeepingItsOwnStateMovesOn) {
    // Drawing changes the captured engine, hence mutable. Running a fresh copy for each draw would
    // repeat the first number and leave one value in the set.
    Random::setSourceForTesting([engine = std::mt19937(1)]() mutable { return static_cast<std::uint32_t>(engine()); });
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 16; ++i) seen.insert(Random::next32());
    EXPECT_EQ(seen.size(), 16u);
}
