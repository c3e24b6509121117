/*
 * Checks that posted functions run in order, and only when runPending is called, which returns how
 * many it ran.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/system/MainThreadQueue.h"

using vg::MainThreadQueue;

TEST(MainThreadQueue, RunsInPostingOrderAndDefersWorkPostedWhileRunning) {
    auto& queue = MainThreadQueue::getInstance();
    // The queue is shared by the whole process, so work left by another test is run off before
    // counting.
    queue.runPending();
    std::vector<int> ran;
    queue.performFunctionInMainThread([&] {
        ran.push_back(1);
        queue.performFunctionInMainThread([&] { ran.push_back(3); });
    });
    queue.performFunctionInMainThread([&] { ran.push_back(2); });
    EXPECT_EQ(queue.runPending(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.runPending(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueue, TakesWorkFromManyThreadsAtOnce) {
    auto& queue = MainThreadQueue::getInstance();
    queue.runPending();
    // A plain int is enough: the posting threads never touch it, only runPending on this thread
    // does.
    int count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) queue.performFunctionInMainThread([&] { ++count; });
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(queue.runPending(), 4000u);
    EXPECT_EQ(count, 4000);
}
