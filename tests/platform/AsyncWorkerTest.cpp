/*
 * Checks that jobs run on a worker thread while their completions are called on the main thread. A
 * finished job leaves its completion in the process-wide MainThreadQueue, where it waits until
 * that queue is run. Both tests therefore empty the queue first, so that earlier work is not
 * mistaken for their own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/system/MainThreadQueue.h"
#include "platform/async/AsyncWorker.h"
#include "support/MainThreadDrain.h"

namespace {

TEST(AsyncWorker, RunsJobsOffTheMainThreadAndCompletesEachOnTheMainThread) {
    vg::MainThreadQueue::getInstance().runPending();
    const auto mainId = std::this_thread::get_id();
    vg::AsyncWorker worker;
    std::vector<int> completed;
    std::atomic<int> offMain{0};
    for (int i = 0; i < 20; ++i) {
        worker.run<int>(
            [i, mainId, &offMain] {
                if (std::this_thread::get_id() != mainId) ++offMain;
                // Jobs 0, 3, 6 and so on up to 18 throw; their completions still come, with an
                // int's empty value 0.
                if (i % 3 == 0) throw std::runtime_error("unreadable");
                return i;
            },
            [&completed, mainId](int value) {
                EXPECT_EQ(std::this_thread::get_id(), mainId);
                completed.push_back(value);
            });
    }
    // Waits for the jobs alone, so completed must still be empty afterwards.
    worker.waitIdle();
    EXPECT_EQ(worker.pendingCount(), 0u);
    EXPECT_TRUE(completed.empty()) << "completions wait for the main thread";
    ASSERT_TRUE(testsupport::drainMainThreadUntil([&] { return completed.size() == 20; }));
    EXPECT_EQ(offMain.load(), 20);
    // Throwing jobs complete too, with the empty result, in submission order.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(completed[i], i % 3 == 0 ? 0 : i);
}

TEST(AsyncWorker, DestructionRunsWhatIsQueuedSoNothingIsLost) {
    vg::MainThreadQueue::getInstance().runPending();
    int completed = 0;
    {
        vg::AsyncWorker worker;
        // The sleep keeps the worker busy, so the jobs posted behind it can still be queued when
        // the block ends and the destructor runs.
        worker.post([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); return std::function<void()>(); });
        for (int i = 0; i < 5; ++i) {
            worker.post([&completed]() -> std::function<void()> { return [&completed] { ++completed; }; });
        }
    }
    // Other threads of the process may queue work too: count our own.
    EXPECT_GE(vg::MainThreadQueue::getInstance().runPending(), 5u);
    EXPECT_EQ(completed, 5);
}

}  // namespace
