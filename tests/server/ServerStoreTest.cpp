#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerStore.h"

namespace {

// A store on a database file of its own, removed with it.
class ServerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/swipequest-store-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        store_ = std::make_unique<ServerStore>(dir_ + "/swipequest.sqlite");
    }
    void TearDown() override {
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // An account with a download behind it: its login version is 1.
    std::int64_t downloadedAccount(const std::string& name) {
        const auto id = store_->createAccount(name, "hash", 0, 1);
        if (!id) throw std::runtime_error("no account");
        store_->beginLoad(*id, "2026-12-26");
        return *id;
    }

    std::string dir_;
    std::unique_ptr<ServerStore> store_;
};

TEST_F(ServerStoreTest, SavesSentTogetherAreEachAnsweredByTheirOwnOutcome) {
    constexpr int kThreads = 12;
    constexpr int kSaves = 40;
    std::vector<std::int64_t> accounts;
    for (int t = 0; t < kThreads; ++t) accounts.push_back(downloadedAccount("player" + std::to_string(t)));
    // Thread 0 saves for an account that does not exist, thread 1 with a
    // login version older than its account's: neither may change anything
    // nor stop the saves they share a transaction with.
    store_->beginLoad(accounts[1], "2026-12-26");
    const std::int64_t missing = accounts.back() + 100;

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < kSaves; ++n) {
                const std::string fields = "{\"seed\":\"" + std::to_string(t) + "-" + std::to_string(n) + "\"}";
                try {
                    const auto outcome =
                        store_->storeSave(t == 0 ? missing : accounts[t], "1", fields, 1000 + n, n);
                    const auto expected = t == 1 ? ServerStore::SaveOutcome::LoggedInElsewhere
                                                 : ServerStore::SaveOutcome::Saved;
                    if (t == 0 || outcome != expected) ++wrong;
                } catch (const std::runtime_error&) {
                    if (t != 0) ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);

    for (int t = 1; t < kThreads; ++t) {
        const auto load = store_->beginLoad(accounts[t], "2026-12-26");
        if (t == 1) {
            EXPECT_FALSE(load.hasSave);
            continue;
        }
        ASSERT_TRUE(load.hasSave) << t;
        EXPECT_EQ(load.saveFields, "{\"seed\":\"" + std::to_string(t) + "-" + std::to_string(kSaves - 1) + "\"}");
        EXPECT_EQ(load.savedAt, 1000 + kSaves - 1);
    }
}

TEST_F(ServerStoreTest, ASessionIsSeenAsSoonAsItIsCreatedAndGoneWhenReplaced) {
    const auto id = downloadedAccount("quinn");
    store_->createSession(id, "digest-1", 10, 100);
    EXPECT_EQ(store_->sessionAccount("digest-1", 11), id);
    EXPECT_FALSE(store_->sessionAccount("digest-1", 100));
    store_->createSession(id, "digest-2", 12, 100);
    EXPECT_FALSE(store_->sessionAccount("digest-1", 13));
    EXPECT_EQ(store_->sessionAccount("digest-2", 13), id);
}

// Saves that never pause, beside steady session look-ups: the log must
// start again from its beginning now and then rather than grow with the
// saves (150 MB of them here; it grew to about 20 MB).
TEST_F(ServerStoreTest, TheLogStaysBoundedUnderSavesThatNeverPause) {
    constexpr int kThreads = 8;
    constexpr int kSaves = 600;
    const std::string fields(32 * 1024, 'x');
    std::vector<std::int64_t> accounts;
    for (int t = 0; t < kThreads; ++t) accounts.push_back(downloadedAccount("steady" + std::to_string(t)));
    store_->createSession(accounts[0], "digest", 10, 1000000);

    std::atomic<bool> saving{true};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (saving) {
            if (store_->sessionAccount("digest", 11) != accounts[0]) ++wrong;
        }
    });
    std::vector<std::thread> savers;
    for (int t = 0; t < kThreads; ++t) {
        savers.emplace_back([&, t] {
            for (int n = 0; n < kSaves; ++n) {
                if (store_->storeSave(accounts[t], "1", fields + std::to_string(n), 1000 + n, n) !=
                    ServerStore::SaveOutcome::Saved) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& saver : savers) saver.join();
    saving = false;
    reader.join();
    EXPECT_EQ(wrong, 0);

    // The log starts again once it holds about 8 MB; a few batches more may
    // come first.
    const auto log = std::filesystem::file_size(dir_ + "/swipequest.sqlite-wal");
    EXPECT_LT(log, 12u << 20);
    const auto load = store_->beginLoad(accounts[3], "2026-12-26");
    ASSERT_TRUE(load.hasSave);
    EXPECT_EQ(load.saveFields, fields + std::to_string(kSaves - 1));
}

// Eight accounts post saves of 2 MiB as fast as they are answered while a
// player posts small ones: every save is stored, and no transaction of
// several saves holds more than the writer's bound.
TEST_F(ServerStoreTest, BigSavesAreWrittenInBatchesWithinTheByteBound) {
    constexpr int kBig = 8;
    constexpr int kBigSaves = 6;
    constexpr int kSmallSaves = 40;
    std::vector<std::int64_t> accounts;
    for (int t = 0; t <= kBig; ++t) accounts.push_back(downloadedAccount("poster" + std::to_string(t)));
    const std::string big(2u << 20, 'b');

    std::atomic<int> bigStored{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kBig; ++t) {
        posters.emplace_back([&, t] {
            for (int n = 0; n < kBigSaves; ++n)
                if (store_->storeSave(accounts[t], "1", big, 1000 + n, n) == ServerStore::SaveOutcome::Saved)
                    ++bigStored;
        });
    }
    int smallStored = 0;
    for (int n = 0; n < kSmallSaves; ++n)
        if (store_->storeSave(accounts[kBig], "1", "{\"n\":\"" + std::to_string(n) + "\"}", 1000 + n, n) ==
            ServerStore::SaveOutcome::Saved)
            ++smallStored;
    for (auto& poster : posters) poster.join();

    EXPECT_EQ(smallStored, kSmallSaves);
    EXPECT_EQ(bigStored, kBig * kBigSaves);
    EXPECT_GT(store_->largestSharedBatchBytes(), 0u);
    EXPECT_LE(store_->largestSharedBatchBytes(), SaveBatch::kDefaultMaxBytes);
    EXPECT_EQ(store_->beginLoad(accounts[kBig], "2026-12-26").saveFields, "{\"n\":\"39\"}");
}

}  // namespace
