/*
 * Checks log output by collecting lines in a sink, then checks the standard error path that an
 * empty sink selects.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/base/Log.h"

using vg::Log;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([this](const std::string& line) { lines_.push_back(line); });
    }
    // The sink holds a pointer to this fixture, so it must go before the fixture does.
    void TearDown() override { Log::setSink({}); }
    std::vector<std::string> lines_;
};

}  // namespace

TEST_F(LogTest, PrintFormatsLinesOfAnyLength) {
    Log::print("resume_seconds:%d", 3600);
    const std::string longText(2000, 'z');
    Log::print("[%s]", longText.c_str());
    Log::write("plain");
    ASSERT_EQ(lines_.size(), 3u);
    EXPECT_EQ(lines_[0], "resume_seconds:3600");
    EXPECT_EQ(lines_[1], "[" + longText + "]");
    EXPECT_EQ(lines_[2], "plain");
}

TEST_F(LogTest, LinesFromManyThreadsAllArrive) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i) Log::print("line %d", i);
        });
    }
    for (auto& thread : threads) thread.join();
    // The sink appends without a lock of its own, so the count also relies on Log calling it from
    // one thread at a time.
    EXPECT_EQ(lines_.size(), 1000u);
}

TEST(LogDefault, AnEmptySinkWritesPrefixedLinesToStandardError) {
    Log::setSink({});
    testing::internal::CaptureStderr();
    Log::print("hello %s", "there");
    Log::write("done\n");
    // A line break is added only where the text lacks one.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[swipequest] hello there\n[swipequest] done\n");
}
