// When saves happen, what their replies do, and what a failed write keeps.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "model/SaveFixture.h"
#include "platform/system/FileUtils.h"
#include "platform/system/NotificationCenter.h"

using namespace savetest;

namespace {

// Drives one Engine through its tick, save and reply entry points and judges it by three records:
// the requests that reached the fake server, the step names reported by the probe, and the files
// on disk. A tick is one call of setGoldGaindPerSec, and a server reply is one call of
// getSavedStateFromServer, so a test decides exactly when time passes and when a save is answered.
// The steps list keeps growing until a test clears it, so exact comparisons hold only for what ran
// since then.
class SaveCadenceTest : public SaveTest {
protected:
    // A loaded game: the load's own server save has been answered.
    Engine& loadedGame(int localPeriod, int serverPeriod) {
        // The probe is installed after newGame returns, so steps holds nothing from the set-up. A
        // period of 1000 is longer than any test here ticks, which keeps timed saves out of tests
        // that trigger saves directly.
        Engine& engine = newGame();
        engine.savelocalTime = localPeriod;
        engine.saveTime = serverPeriod;
        engine.saveStepProbe = [this](const char* step) { steps.push_back(step); };
        return engine;
    }

    // Looks at the newest server only. Several tests therefore compare with a count taken
    // beforehand instead of relying on an absolute number.
    int serverSaves() const {
        int count = 0;
        for (const auto& request : servers.back()->requests) count += request == "saveDataToServer" ? 1 : 0;
        return count;
    }

    // Counts "checksStored" because a full local save reports it once, while a backup-only save
    // reports "backupStored" instead and so isn't counted.
    int localSaves() const {
        int count = 0;
        for (const auto& step : steps) count += step == "checksStored" ? 1 : 0;
        return count;
    }

    std::vector<std::string> steps;
};

TEST_F(SaveCadenceTest, TicksSaveLocallyAndToTheServerOnTheirPeriods) {
    Engine& engine = loadedGame(30, 60);
    engine.getSavedStateFromServer(0);  // the load's save was answered
    std::vector<int> localTicks, serverTicks;
    for (int tick = 1; tick <= 130; ++tick) {
        const int localBefore = localSaves();
        const int serverBefore = serverSaves();
        engine.setGoldGaindPerSec(big(1.0));
        // The first save comes one tick after a full period and later ones a period apart: with 30
        // that is 31, 61, 91, 121.
        if (localSaves() > localBefore) localTicks.push_back(tick);
        if (serverSaves() > serverBefore) serverTicks.push_back(tick);
        // Without this reply the save sent at tick 61 would still be open at tick 121, and that
        // turn would be skipped.
        if (tick == 61) engine.getSavedStateFromServer(0);
    }
    EXPECT_EQ(localTicks, (std::vector<int>{31, 61, 91, 121}));
    EXPECT_EQ(serverTicks, (std::vector<int>{61, 121}));
}

TEST_F(SaveCadenceTest, UnansweredServerSaveSkipsItsTurn) {
    Engine& engine = loadedGame(1000, 60);
    engine.getSavedStateFromServer(0);
    for (int tick = 1; tick <= 121; ++tick) engine.setGoldGaindPerSec(big(1.0));
    EXPECT_EQ(serverSaves(), 1);  // tick 61; 121 is skipped: no reply yet
    engine.getSavedStateFromServer(0);
    for (int tick = 122; tick <= 181; ++tick) engine.setGoldGaindPerSec(big(1.0));
    EXPECT_EQ(serverSaves(), 2);
}

// The list drops its oldest entry once it is full: 65 values into 60 places lose 1 to 5, so 6 is
// at the front and 65 at the back.
TEST_F(SaveCadenceTest, GoldListKeepsTheLastSixtySeconds) {
    Engine& engine = loadedGame(1000, 1000);
    for (int second = 1; second <= 65; ++second) engine.setGoldGaindPerSec(big(second));
    ASSERT_EQ(engine.goldGainedHistory.size(), 60u);
    EXPECT_EQ(digits(engine.goldGainedHistory.front()), "6");
    EXPECT_EQ(digits(engine.goldGainedHistory.back()), "65");
}

TEST_F(SaveCadenceTest, ImmediateAndBackgroundSavesWriteBothCopies) {
    Engine& engine = loadedGame(1000, 1000);
    engine.saveAllowed = true;
    engine.saveData();
    EXPECT_EQ(serverSaves(), 1);
    EXPECT_FALSE(engine.saveAllowed);
    EXPECT_EQ(steps, (std::vector<std::string>{"mainWritten", "checksSet", "checksStored", "backupWritten"}));
    steps.clear();
    // Answers the first save; while it is open, a further save would wait for the reply instead of
    // being sent at once.
    engine.getSavedStateFromServer(0);
    vg::NotificationCenter::getInstance().postNotification("lastSave");
    EXPECT_EQ(serverSaves(), 2);
    EXPECT_EQ(localSaves(), 1);
}

TEST_F(SaveCadenceTest, ALocalSaveWritesEachFileOnceAndFlushesTheirFolderOnce) {
    Engine& engine = loadedGame(1000, 1000);
    vg::FileUtils& files = vg::FileUtils::getInstance();
    // Writes out settings still pending from the set-up, so that they don't add to the flushes
    // counted below.
    vg::UserDefault::getInstance().flush();
    std::size_t before = files.getDiskFlushCount();
    ASSERT_TRUE(engine.saveDataToLocal());
    // The main file, the settings with both check values, the backup, and their folder.
    EXPECT_EQ(files.getDiskFlushCount() - before, 4u);
    EXPECT_EQ(steps, (std::vector<std::string>{"mainWritten", "checksSet", "checksStored", "backupWritten"}));

    // A server save finds the settings unchanged and writes nothing.
    before = files.getDiskFlushCount();
    engine.saveAllowed = true;
    engine.saveDataToServer(false);
    EXPECT_EQ(serverSaves(), 1);
    EXPECT_EQ(files.getDiskFlushCount(), before);
}

TEST_F(SaveCadenceTest, SaveRepliesCountFailuresAndStopOnFatalOnes) {
    // Reply 0 is success and resets the failure count; the fourth 1 in a row blocks saving. In the
    // second row six failures stay harmless because the 0 splits them into three and three.
    // Replies 2 and 3 block at once, each with its own message, while 7 does not.
    const struct {
        std::vector<int> replies;
        bool blocked;
        std::vector<std::string> calls;
    } cases[] = {
        {{1, 1, 1, 0}, false, {}},
        {{1, 1, 1, 0, 1, 1, 1}, false, {}},
        {{1, 1, 1, 1}, true, {"EndErrorExitGameTip:Engine_cpp_78"}},
        {{2}, true, {"EndErrorExitGameTip:Engine_cpp_79"}},
        {{3}, true, {"EndErrorExitGameTip:Engine_cpp_80"}},
        {{7, 0}, false, {}},
    };
    for (const auto& c : cases) {
        Engine& engine = loadedGame(1000, 1000);
        scene.calls.clear();
        for (int state : c.replies) engine.getSavedStateFromServer(state);
        EXPECT_EQ(engine.savingBlocked, c.blocked) << c.replies.size();
        EXPECT_EQ(scene.calls, c.calls);
        // Holds for the blocked rows too, so saveAllowed says nothing about a fatal reply;
        // savingBlocked has to be checked as well.
        EXPECT_TRUE(engine.saveAllowed);
    }
}

TEST_F(SaveCadenceTest, BlockedSavingWritesNothing) {
    // With both periods at 1, the five ticks below would trigger timed saves of both kinds if the
    // block didn't hold.
    Engine& engine = loadedGame(1, 1);
    engine.getSavedStateFromServer(2);
    const int before = serverSaves();
    for (int tick = 0; tick < 5; ++tick) engine.setGoldGaindPerSec(big(1.0));
    engine.saveData();
    engine.saveDataToServer(true);
    EXPECT_FALSE(engine.saveDataToLocal());
    EXPECT_EQ(serverSaves(), before);
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(vg::FileUtils::getInstance().isFileExist(FileOperation::getFilePath(kUserId)));
    // Nothing opens it again within the run.
    engine.SaveEndError("endError", "other", false);
    EXPECT_TRUE(engine.savingBlocked);
}

TEST_F(SaveCadenceTest, NoReplyWritesOnlyTheBackup) {
    Engine& engine = loadedGame(1000, 1000);
    engine.getSavedStateFromServer(-1);
    // The backup file is written before its check value is set and stored, the same file-first
    // order the main file follows.
    EXPECT_EQ(steps, (std::vector<std::string>{"backupWritten", "backupChecked", "backupStored"}));
    EXPECT_FALSE(vg::FileUtils::getInstance().isFileExist(FileOperation::getFilePath(kUserId)));
    EXPECT_TRUE(vg::FileUtils::getInstance().isFileExist(FileOperation::getFilePathBackUp(kUserId)));
}

TEST_F(SaveCadenceTest, OneServerSaveInFlightTheNextGoesWithItsReply) {
    Engine& engine = loadedGame(1000, 1000);
    const int before = serverSaves();
    engine.heroSouls = 1;
    engine.saveDataToServer(false);
    engine.heroSouls = 2;
    // The shop mark must outlast the later call that passes false: waiting requests merge into
    // one, and a single true is enough to mark it.
    engine.saveDataToServer(true);   // a trade's save, while the first is out
    engine.saveDataToServer(false);  // and one more: still one follow-up
    EXPECT_EQ(serverSaves(), before + 1);
    engine.heroSouls = 5;
    engine.getSavedStateFromServer(0);
    ASSERT_EQ(serverSaves(), before + 2);
    const std::vector<std::string>& sent = servers.back()->arguments.back();
    // The follow-up is built when the reply arrives, so it carries 5 and not the 1 or 2 that were
    // current when the saves were requested.
    EXPECT_EQ(sent[23], "5");    // the state when the reply came
    EXPECT_EQ(sent.back(), "1");  // with the shop mark one of them asked for
    engine.getSavedStateFromServer(0);
    EXPECT_EQ(serverSaves(), before + 2);
}

// Unlike a success reply, a fatal one must not release the waiting save, so the count stays at the
// one already sent.
TEST_F(SaveCadenceTest, FatalReplyDropsTheQueuedSave) {
    Engine& engine = loadedGame(1000, 1000);
    const int before = serverSaves();
    engine.saveDataToServer(false);
    engine.saveDataToServer(false);
    engine.getSavedStateFromServer(3);
    EXPECT_EQ(serverSaves(), before + 1);
}

TEST_F(SaveCadenceTest, FailedWriteKeepsTheOldFileAndItsCheckValue) {
    Engine& engine = loadedGame(1000, 1000);
    engine.heroSouls = 11;
    ASSERT_TRUE(engine.saveDataToLocal());
    const std::string oldMain = TempWritableDir::read(FileOperation::getFilePath(kUserId));
    const std::string oldCheck = storedCheck("4711");

    // A directory where the temporary file has to go makes the write fail.
    const std::string blocker = FileOperation::getFilePath(kUserId) + ".tmp-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
    engine.heroSouls = 12;
    logLines.clear();
    EXPECT_FALSE(engine.saveDataToLocal());
    ::rmdir(blocker.c_str());

    EXPECT_EQ(TempWritableDir::read(FileOperation::getFilePath(kUserId)), oldMain);
    EXPECT_EQ(storedCheck("4711"), oldCheck);
    // The backup is still written after the main file fails, so its check value now belongs to the
    // state with 12 souls.
    EXPECT_NE(storedCheck("backup4711"), oldCheck);
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.front(), "can not create file " + FileOperation::getFilePath(kUserId));

    // The next load takes the main file: the last complete save.
    Engine& loaded = model();
    load(loaded, successReply(serverRecordOf(newGame(), kUserId, 0, 0)));
    // The old main file still matches its old check value, so it is accepted and gives 11,
    // although the backup holds the newer 12.
    EXPECT_EQ(loaded.getHeroSouls(), 11);
}

TEST_F(SaveCadenceTest, ShareRewardComesBackOnANewDay) {
    Engine& engine = loadedGame(1000, 1000);
    engine.shareRewardAvailable = false;
    // No month has a day 0, so this value can stand for a reward that was never taken, and there
    // is nothing to give back.
    engine.shareDay = 0;
    engine.setGoldGaindPerSec(big(1.0));
    EXPECT_FALSE(engine.shareRewardAvailable);  // never taken in this run

    const std::time_t today = static_cast<std::time_t>(now);
    std::tm local{};
    ::localtime_r(&today, &local);
    // The reward was taken today: the stored local day of the month equals the current one, so the
    // tick leaves it unavailable.
    engine.shareDay = local.tm_mday;
    engine.setGoldGaindPerSec(big(1.0));
    EXPECT_FALSE(engine.shareRewardAvailable);

    now += 86400;
    scene.calls.clear();
    engine.setGoldGaindPerSec(big(1.0));
    EXPECT_TRUE(engine.shareRewardAvailable);
    EXPECT_NE(engine.shareDay, local.tm_mday);
    EXPECT_EQ(scene.calls, std::vector<std::string>{"UpdateTodayShareTag"});
}

}  // namespace
