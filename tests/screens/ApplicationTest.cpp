/*
 * Checks what the application does around the game itself: leaving and returning, resource paths,
 * the data-file check, sounds, vibration and the crash marker. In the leave-and-return tests no
 * request goes out; the test hands in the server's replies by hand and reads the outcome from
 * recorded notifications, the tips on the running scene and the request count. The other groups
 * use temporary files, an audio recorder or a forked child in the same way, so results are read
 * from records instead of the real device. Much of the state is shared by the process, so fixtures
 * set it up first and mostly put it back.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "model/base/ConfigData.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/base/Integer.h"
#include "platform/base/Log.h"
#include "platform/system/Md5.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/UserDefault.h"
#include "platform/system/WallClock.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/media/AudioEngine.h"
#include "platform/media/AudioRecorder.h"
#include "platform/scene/Scene.h"
#include "services/screens/CheckRawData.h"
#include "services/screens/CrashReport.h"
#include "services/screens/GameApplication.h"
#include "services/screens/PromptLayer.h"
#include "services/screens/SoundEffects.h"
#include "services/screens/Vibrator.h"
#include "platform/device/Device.h"
#include "platform/TempWritableDir.h"

namespace {

// The application with its server-time requests counted instead of sent.
class CountingApplication : public GameApplication {
public:
    CountingApplication() : GameApplication("") {}
    // Counts how often the time was asked for. No reply follows by itself; a test gives one
    // through UpdateServerTime.
    int requests = 0;

protected:
    void requestServerTime() override { ++requests; }
};

// Records the notifications the application posts, with their payloads.
class Posted {
public:
    // Writes each notification down as its name, followed by "=value" when it carries an Integer:
    // 3600 seconds become "ResumeCountDown=3600", and a post without a number is just "lastSave".
    Posted() {
        for (const char* name : {"lastSave", "ResumeCountDown", "loginState", "setComboClickCount"}) {
            vg::NotificationCenter::getInstance().addObserver(this, name, [this, name](vg::Ref* object) {
                auto* number = dynamic_cast<vg::Integer*>(object);
                seen.push_back(std::string(name) + (number ? "=" + std::to_string(number->getValue()) : ""));
            });
        }
    }
    // The observers hold a pointer to this object, so they have to be gone before it is.
    ~Posted() { vg::NotificationCenter::getInstance().removeAllObservers(this); }
    // In the order of posting, which the tests compare as well as the content.
    std::vector<std::string> seen;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tips are looked for among the running scene's children, so a scene has to be running
        // before the application shows one.
        vg::Director::getInstance().runWithScene(vg::Scene::create());
        driver_.step();
        // With the flag true, going to the background neither saves nor asks for the time, so most
        // of these tests need it false.
        ConfigData::getInstance()->notInBattle = false;
    }
    void TearDown() override {
        // The configuration is a shared instance; a flag or user id left behind would change the
        // tests after this one.
        ConfigData::getInstance()->notInBattle = true;
        ConfigData::getInstance()->userId.clear();
    }
    // Prompts on the running scene (the tips).
    std::size_t prompts() const {
        // Only direct children are counted; a prompt nested deeper would not be found.
        std::size_t count = 0;
        for (const auto& child : vg::Director::getInstance().getRunningScene()->getChildren()) {
            if (dynamic_cast<PromptLayer*>(child.get())) ++count;
        }
        return count;
    }

    // Members go in reverse order, so the observers are removed first and the directory is deleted
    // last.
    TempWritableDir home_;
    vg::HeadlessDriver driver_;
    CountingApplication app_;
    Posted posted_;
};

// The first reply becomes the base and the second is measured against it: 1450003600 - 1450000000
// = 3600 seconds. The time was asked for twice, once on leaving and once on returning.
TEST_F(ApplicationTest, AnHourAwayIsPostedToTheSkillsBarThenTheModel) {
    app_.applicationDidEnterBackground();
    EXPECT_EQ(posted_.seen, std::vector<std::string>{"lastSave"});
    app_.UpdateServerTime(1450000000L);
    app_.applicationWillEnterForeground();
    app_.UpdateServerTime(1450003600L);
    EXPECT_EQ(posted_.seen, (std::vector<std::string>{"lastSave", "ResumeCountDown=3600", "loginState=3600"}));
    EXPECT_EQ(app_.requests, 2);
}

// Each row: the replies after going to the background, what is posted and how many tips show.
struct AwayCase {
    const char* name;
    // In order of arrival: the first answers the request made on leaving, the second counts as the
    // one for the return.
    std::vector<long> replies;
    std::vector<std::string> posted;
    std::size_t tips;
};

class AwayTable : public ApplicationTest, public ::testing::WithParamInterface<AwayCase> {};

// The save is posted on leaving whatever the replies are, so it heads every expected list and the
// rows name only what comes after it.
TEST_P(AwayTable, RepliesDecideWhatIsPosted) {
    const AwayCase& c = GetParam();
    app_.applicationDidEnterBackground();
    for (long reply : c.replies) app_.UpdateServerTime(reply);
    std::vector<std::string> expected = {"lastSave"};
    expected.insert(expected.end(), c.posted.begin(), c.posted.end());
    EXPECT_EQ(posted_.seen, expected);
    EXPECT_EQ(prompts(), c.tips);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AwayTable,
    ::testing::Values(
        // A failed background reply shows the message; the return's reply becomes the new base.
        AwayCase{"BackgroundReplyZero", {0, 1450003600L}, {}, 1},
        // Below the floor: no valid time, nothing posted (never negative seconds).
        AwayCase{"ReplyBelowTheFloor", {1450000000L, 1000L}, {}, 1},
        // At or before the base: counts as no reply, the retry is offered.
        AwayCase{"ReplyBeforeTheBase", {1450000000L, 1449999000L}, {}, 1},
        AwayCase{"ReplyAtTheBase", {1450000000L, 1450000000L}, {}, 1},
        // A second message case before the next background shows nothing new.
        AwayCase{"SecondMessageShowsNothing", {0, 0}, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, ThreeRetriesAreOfferedThenTheMessage) {
    app_.applicationDidEnterBackground();
    app_.UpdateServerTime(1450000000L);
    // A reply of 0 means the request failed. Each of the first three failures offers a retry; the
    // fourth, after the loop, shows the plain message and offers none.
    for (int failure = 1; failure <= 3; ++failure) {
        app_.UpdateServerTime(0);
        ASSERT_NE(app_.getOfflineTip(), nullptr) << failure;
        app_.getOfflineTip()->confirmCallBack();  // retry: the tip goes and the time is asked again
        EXPECT_EQ(app_.getOfflineTip(), nullptr);
        // Confirming leaves state 2, where the next reply is taken as the return's; closing the
        // tip, tested below, ends in state 1.
        EXPECT_EQ(app_.getTimeState(), 2);
    }
    app_.UpdateServerTime(0);
    EXPECT_EQ(app_.getOfflineTip(), nullptr);
    EXPECT_TRUE(app_.isTipShown());
    // The three confirmed tips have gone from the scene, so the one prompt left is the message.
    EXPECT_EQ(prompts(), 1u);
    EXPECT_EQ(posted_.seen, std::vector<std::string>{"lastSave"});
}

TEST_F(ApplicationTest, ClosingTheOfflineTipForgetsIt) {
    app_.applicationDidEnterBackground();
    app_.UpdateServerTime(1450000000L);
    app_.UpdateServerTime(0);
    ASSERT_NE(app_.getOfflineTip(), nullptr);
    app_.getOfflineTip()->closeBtnCallBack();
    // Checked before the step on purpose: the application has to drop its pointer at once, not
    // when the next frame clears the tip away.
    EXPECT_EQ(app_.getOfflineTip(), nullptr);
    driver_.step();
    EXPECT_EQ(app_.getTimeState(), 1);
}

TEST_F(ApplicationTest, BeforeTheBattleHasItsSaveOnlyTheLoopStops) {
    // Put back to true by hand, since SetUp turned it off for the other tests.
    ConfigData::getInstance()->notInBattle = true;
    app_.applicationDidEnterBackground();
    EXPECT_FALSE(vg::Director::getInstance().isAnimating());
    app_.applicationWillEnterForeground();
    EXPECT_TRUE(vg::Director::getInstance().isAnimating());
    EXPECT_TRUE(posted_.seen.empty());
    EXPECT_EQ(app_.requests, 0);
}

TEST_F(ApplicationTest, TheComboMomentGivesPositiveSecondsEvenWhenTheClockWentBack) {
    const long now = static_cast<long>(vg::WallClock::nowSeconds());
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    // No user id, then no entry: nothing posted.
    app_.applicationWillEnterForeground();
    // The id is part of the settings key, so from here on the entry looked for is
    // "ComboLocalTime7".
    ConfigData::getInstance()->userId = "7";
    app_.applicationWillEnterForeground();
    EXPECT_TRUE(posted_.seen.empty());
    // A moment 100 seconds ahead looks like a clock that was set back. The plain difference would
    // be about -100, and what is posted has to be about 100.
    settings.setStringForKey("ComboLocalTime7", std::to_string(now + 100));
    app_.applicationWillEnterForeground();
    ASSERT_EQ(posted_.seen.size(), 1u);
    // Takes the digits after the "=". A post without a number has none, and stoi would throw on
    // the bare name and fail the test.
    const int seconds = std::stoi(posted_.seen[0].substr(posted_.seen[0].find('=') + 1));
    // One second of room each way, because the clock may tick between the reading above and the
    // application's own.
    EXPECT_GE(seconds, 99);
    EXPECT_LE(seconds, 101);
}

TEST(SearchPaths, TheFixedFoldersAndOnePerHeroAndMonsterInOrder) {
    const std::vector<std::string> paths = GameApplication::searchPathsFor(SWIPEQUEST_SOURCE_DIR);
    std::size_t heroes = 0, monsters = 0;
    for (const std::string& path : paths) {
        // A comparison adds 1 or 0, so these lines count the paths that match.
        heroes += path.find("/images/heros/upgrades/") != std::string::npos;
        monsters += path.find("_wait/") != std::string::npos;
    }
    // 43 fixed folders; the shipped data names the heroes' and monsters' own.
    EXPECT_GT(heroes, 0u);
    EXPECT_GT(monsters, 0u);
    ASSERT_EQ(paths.size(), 43u + heroes + monsters);
    EXPECT_EQ(paths.front(), std::string(SWIPEQUEST_SOURCE_DIR) + "/data/");
    // Ten fixed folders, indexes 0 to 9, come before the first hero folder. The search from
    // position 0 that has to return 0 is a test for a prefix.
    EXPECT_EQ(paths[10].rfind(std::string(SWIPEQUEST_SOURCE_DIR) + "/images/heros/upgrades/", 0), 0u);
    EXPECT_EQ(paths.back(), std::string(SWIPEQUEST_SOURCE_DIR) + "/images/effects/animations/skilleffect/Progress/");
}

// ---- data-file check --------------------------------------------------------

class CheckRawDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = vg::FileUtils::getInstance().getSearchPaths();
        // The temporary directory is the only search path, so the check can find no data.json or
        // check.json but the ones written here.
        vg::FileUtils::getInstance().setSearchPaths({home_.path()});
        write("data.json", "{\"chdata\": []}");
    }
    void TearDown() override {
        vg::FileUtils::getInstance().setSearchPaths(saved_);
        // These tests run no frames that would empty the pool, so objects the check left in it are
        // released here.
        vg::AutoreleasePool::getInstance().clear();
    }
    void write(const std::string& name, const std::string& text) {
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the cached entries are dropped and the file is read again.
        std::ofstream(home_.path() + name, std::ios::binary) << text;
        // Made behind the engine's back: resolutions it keeps are stale.
        vg::FileUtils::getInstance().purgeCachedEntries();
    }
    TempWritableDir home_;
    std::vector<std::string> saved_;
};

// The steps build on each other: the value written to check.json belongs to the data.json of that
// moment, so changing data.json afterwards makes the same check fail.
TEST_F(CheckRawDataTest, MissingMatchingChangedAndUpperCase) {
    CheckRawData* check = CheckRawData::getInstance();
    EXPECT_EQ(CheckRawData::makeKeyStr().size(), 44u);
    EXPECT_TRUE(check->checkRawLocData()) << "no check.json passes";
    const std::string value = check->makeLocDataMd5("data.json");
    write("check.json", "{\"data.json\": \"" + value + "\"}");
    EXPECT_TRUE(check->checkRawLocData());
    write("data.json", "{\"chdata\": [1]}");
    EXPECT_FALSE(check->checkRawLocData()) << "one changed byte fails";
    // Computed again from the changed file, so the letters' case is the only difference from a
    // value that would match.
    std::string upper = check->makeLocDataMd5("data.json");
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    write("check.json", "{\"data.json\": \"" + upper + "\"}");
    EXPECT_FALSE(check->checkRawLocData()) << "upper-case hex never matches";
    write("check.json", "not json");
    EXPECT_TRUE(check->checkRawLocData()) << "an unreadable check.json passes";
}

// ---- sound --------------------------------------------------------------------

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder takes the place of the audio backend and keeps the calls and each effect's
        // state for the tests to read.
        recorder_ = std::make_shared<vg::AudioRecorder>();
        vg::AudioEngine::getInstance().setBackend(recorder_);
        vg::FileUtils::getInstance().setSearchPaths({std::string(SWIPEQUEST_SOURCE_DIR) + "/build/resources/sounds/"});
        // A new instance has no sound ids from earlier tests, which the stop-without-a-sound case
        // depends on.
        SoundEffects::destroyInstance();
        vg::Log::setSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        // The sink writes into this fixture's log, so it has to be taken out before the fixture
        // goes.
        vg::Log::setSink(nullptr);
        SoundEffects::destroyInstance();
        vg::AudioEngine::getInstance().setBackend(nullptr);
    }
    std::shared_ptr<vg::AudioRecorder> recorder_;
    std::vector<std::string> log_;
};

TEST_F(SoundTest, StopAppliesToTheLastInstanceAndLogsWithoutOne) {
    SoundEffects* sound = SoundEffects::getInstance();
    sound->StopSoundEffect(GameSoundEffects::waring);
    EXPECT_NE(std::find(log_.begin(), log_.end(), "can't find sound id to stop"), log_.end());
    // Without the sound files the ids stay 0; the kept id is what the engine returned.
    sound->PlaySoundEffect(GameSoundEffects::waring, false);
    const unsigned first = sound->getSoundId(GameSoundEffects::waring);
    sound->PlaySoundEffect(GameSoundEffects::waring, false);
    const unsigned second = sound->getSoundId(GameSoundEffects::waring);
    // An id of 0 means nothing was played, and there are no two instances to tell apart.
    if (second != 0) {
        EXPECT_NE(first, second);
        sound->StopSoundEffect(GameSoundEffects::waring);
        EXPECT_EQ(recorder_->effectState(second), vg::AudioRecorder::State::Stopped);
        // The first sound goes on: the second play replaced its id, so a stop reaches just the
        // later one.
        EXPECT_NE(recorder_->effectState(first), vg::AudioRecorder::State::Stopped);
    }
    EXPECT_EQ(SoundEffects::fileNameOf(GameSoundEffects::buttonClick), "buttonClick.mp3");
}

TEST_F(SoundTest, DeathSoundsOutsideOneToFiftyPlayNothing) {
    SoundEffects* sound = SoundEffects::getInstance();
    // Drops whatever was recorded while the instance was made, so an empty list speaks for the two
    // calls below alone.
    recorder_->clear();
    sound->PlayDieEffect(0);
    // 0 and 51 are the nearest numbers outside the range on either side.
    sound->PlayDieEffect(51);
    EXPECT_TRUE(recorder_->calls().empty());
}

TEST(VibratorTest, WithoutAJavaVmTheDeviceServiceHearsIt) {
    vg::Device::getInstance().clearVibrations();
    Vibrator vibrator;
    vibrator.vibrate(200);
    vibrator.cancelVibrate();
    // The service keeps the length asked for and notes a cancel as -1, so the list shows both
    // calls and their order.
    EXPECT_EQ(vg::Device::getInstance().getVibrations(), (std::vector<int>{200, -1}));
}

// ---- crash hook ---------------------------------------------------------------

// Runs the body in a child; returns its wait status.
int inChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    // The child ends through _exit, so it does not return into the test runner and run the
    // remaining tests a second time, nor flush output buffers copied from the parent.
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Uses _exit because exit may not be called from a signal handler. The 7 tells this ending from
// the child's ordinary 0.
void exitSeven(int) { ::_exit(7); }

TEST(CrashHook, TheChildDiesOrGoesOnAsItWouldHaveAndLeavesTheMarker) {
    struct Case {
        int signal;
        void (*previous)(int);
        bool killed;
        int exitCode;
    };
    // One row for each kind of earlier handling. By default SIGABRT kills the child; an ignored
    // SIGBUS lets it run on to exit code 0; and for SIGILL the earlier handler has to be called
    // and ends it with 7.
    const Case cases[] = {{SIGABRT, SIG_DFL, true, 0}, {SIGBUS, SIG_IGN, false, 0}, {SIGILL, &exitSeven, false, 7}};
    for (const Case& c : cases) {
        // A writable array, since mkdtemp replaces the X's in place, and declared inside the loop
        // so that each case starts from the full pattern.
        char pattern[] = "/tmp/swipequest-crash-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        const std::string marker = std::string(pattern) + "/marker";
        const int status = inChild([&] {
            // The earlier handling has to be set before install(), so that the hook has something
            // to hand the signal on to.
            std::signal(c.signal, c.previous);
            CrashReport::setMarkerPath(marker);
            CrashReport::install();
            ::raise(c.signal);
        });
        if (c.killed) {
            ASSERT_TRUE(WIFSIGNALED(status)) << c.signal;
            EXPECT_EQ(WTERMSIG(status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << c.signal;
            EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        }
        EXPECT_EQ(::access(marker.c_str(), F_OK), 0) << c.signal;
        // The next launch reports it once.
        CrashReport::setMarkerPath(marker);
        int reports = 0;
        // The first call finds the marker and reports; the second finds none. The directory is
        // then empty, as rmdir needs it to be.
        EXPECT_TRUE(CrashReport::reportEarlierCrash([&] { ++reports; }));
        EXPECT_FALSE(CrashReport::reportEarlierCrash([&] { ++reports; }));
        EXPECT_EQ(reports, 1);
        ::rmdir(pattern);
    }
    // The path is shared by the process and its directory is gone, so it is cleared for later
    // tests.
    CrashReport::setMarkerPath("");
}

TEST(CrashHook, ABrokenPipeIsNotHooked) {
    // Writing to a closed pipe or socket raises this signal, which is an ordinary network event
    // and should leave no crash marker.
    for (const int signal : CrashReport::kSignals) EXPECT_NE(signal, SIGPIPE);
}

}  // namespace
