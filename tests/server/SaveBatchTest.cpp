/*
 * Checks, case by case, which waiting saves SaveBatch::pick puts into one batch under a byte bound
 * and a count bound.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "server/SaveBatch.h"

namespace {

constexpr std::size_t kMiB = 1u << 20;

struct PickCase {
    const char* name;
    std::vector<SaveBatch::Waiting> waiting;  // {bytes, account}, oldest first
    std::vector<std::size_t> taken;
};

TEST(SaveBatchTest, TakesTheOldestThenTheSmallestThatFit) {
    const SaveBatch batch(4 * kMiB, 3);
    // pick returns indexes into waiting, in rising order. In the fourth case 2 MiB and 2 MiB - 200
    // leave 200 bytes of the 4 MiB, so the 100-byte save at index 4 still fits.
    const std::vector<PickCase> cases = {
        {"nothing waiting", {}, {}},
        {"small saves up to the count", {{400, 1}, {300, 2}, {200, 3}, {100, 4}}, {0, 2, 3}},
        {"a save above the bound goes alone", {{9 * kMiB, 1}, {100, 2}, {100, 3}}, {0}},
        {"big saves past the bound wait, small ones behind them go",
         {{2 * kMiB, 1}, {2 * kMiB - 200, 2}, {2 * kMiB, 3}, {2 * kMiB, 4}, {100, 5}}, {0, 1, 4}},
        {"small saves go before a second big one", {{2 * kMiB, 1}, {2 * kMiB, 2}, {50000, 3}}, {0, 2}},
        {"the smallest fill the room first", {{2 * kMiB, 1}, {2 * kMiB, 2}, {1, 3}}, {0, 2}},
        {"a save never passes an older one of its account",
         {{3 * kMiB, 1}, {2 * kMiB, 2}, {100, 2}, {100, 3}}, {0, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(batch.pick(c.waiting), c.taken) << c.name;
}

}  // namespace
