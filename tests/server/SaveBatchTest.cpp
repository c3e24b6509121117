#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "server/SaveBatch.h"

namespace {

constexpr std::size_t kMiB = 1u << 20;

struct PickCase {
    const char* name;
    std::vector<std::size_t> sizes;
    std::vector<std::size_t> taken;
};

TEST(SaveBatchTest, TakesTheOldestThenWhatFitsInArrivalOrder) {
    const SaveBatch batch(4 * kMiB, 3);
    const std::vector<PickCase> cases = {
        {"nothing waiting", {}, {}},
        {"small saves up to the count", {100, 200, 300, 400}, {0, 1, 2}},
        {"a save above the bound goes alone", {9 * kMiB, 100, 100}, {0}},
        {"big saves past the bound wait, small ones behind them go",
         {2 * kMiB, 2 * kMiB - 200, 2 * kMiB, 2 * kMiB, 100},
         {0, 1, 4}},
        {"a batch that reaches the bound exactly is closed", {2 * kMiB, 2 * kMiB, 1}, {0, 1}},
        {"the oldest goes even when big", {3 * kMiB, 2 * kMiB, 1 * kMiB}, {0, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(batch.pick(c.sizes), c.taken) << c.name;
}

}  // namespace
