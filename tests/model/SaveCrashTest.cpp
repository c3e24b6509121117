// A save killed at any moment never costs the player the last complete save:
// a child process saves and is killed, the test then loads as the next start
// of the game would.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/SaveFixture.h"

using namespace savetest;

namespace {

class SaveCrashTest : public SaveTest {
protected:
    // The hero souls of the copy the next start of the game loads; the
    // server copy holds 1 soul, no gold and no balance, so a local save
    // always wins and keeps its own.
    int soulsAfterRestart(std::string* state = nullptr) {
        vg::UserDefault::getInstance().reload();
        Engine& loaded = model();
        load(loaded, successReply(serverRecord));
        if (state) *state = stateOf(loaded);
        return loaded.getHeroSouls();
    }

    void SetUp() override {
        SaveTest::SetUp();
        Engine& server = newGame();
        server.heroSouls = 1;
        serverRecord = serverRecordOf(server, kUserId, 0, 0, false);
    }

    std::string serverRecord;
};

// Hero souls change the DPS: the state is compared recomputed, as a load
// leaves it.
void setSouls(Engine& engine, int souls) {
    engine.heroSouls = souls;
    engine.recalculate();
}

// Waits for the child; true when it was killed by SIGKILL.
bool killedBySigkill(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(SaveCrashTest, KilledAfterAnyStepTheLastCompleteSaveLoads) {
    const struct {
        const char* step;
        int souls;  // 10: the save before, 20: the one being written
    } cases[] = {
        {"mainWritten", 10}, {"checksSet", 10}, {"checksStored", 20}, {"backupWritten", 20},
    };
    Engine& engine = playedGame();
    setSouls(engine, 20);
    const std::string newState = stateOf(engine);
    setSouls(engine, 10);
    const std::string oldState = stateOf(engine);

    for (const auto& c : cases) {
        setSouls(engine, 10);
        ASSERT_TRUE(engine.saveDataToLocal());

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string killAt = c.step;
            setSouls(engine, 20);
            engine.saveStepProbe = [killAt](const char* step) {
                if (killAt == step) std::raise(SIGKILL);
            };
            engine.saveDataToLocal();
            ::_exit(3);  // the step never came
        }
        ASSERT_TRUE(killedBySigkill(child)) << c.step;

        std::string state;
        EXPECT_EQ(soulsAfterRestart(&state), c.souls) << c.step;
        EXPECT_EQ(state, c.souls == 10 ? oldState : newState) << c.step;
    }
}

TEST_F(SaveCrashTest, KilledAtARandomMomentOfSavingALoadableSaveRemains) {
    Engine& engine = playedGame();
    engine.heroSouls = 100;
    ASSERT_TRUE(engine.saveDataToLocal());

    for (int trial = 0; trial < 12; ++trial) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int save = 1;; ++save) {
                setSouls(engine, 100 + save);
                engine.saveDataToLocal();
            }
        }
        ::usleep(static_cast<useconds_t>(1000 + trial * 1700));
        ::kill(child, SIGKILL);
        ASSERT_TRUE(killedBySigkill(child));

        std::string state;
        const int souls = soulsAfterRestart(&state);
        ASSERT_GE(souls, 100) << "trial " << trial << " lost the local save";
        // Whole: the state of that save, nothing half-written.
        setSouls(engine, souls);
        EXPECT_EQ(state, stateOf(engine)) << "trial " << trial;
        setSouls(engine, 100);
    }
}

}  // namespace
