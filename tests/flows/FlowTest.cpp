// Whole flows of the game on the headless backend against the local game
// server, started in-process: the game's own screens, requests and model.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "model/base/DeploymentSettings.h"
#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/SecureStore.h"
#include "platform/system/UserDefault.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/backend/headless/SceneDump.h"
#include "platform/scene/Scene.h"
#include "platform/system/sdk/StandInSdk.h"
#include "platform/widgets/IMEDispatcher.h"
#include "platform/widgets/TextField.h"
#include "platform/menu/MenuItemImage.h"
#include "battle/GamePlay.h"
#include "model/Engine.h"
#include "model/base/RecordAccess.h"
#include "server/GameServer.h"
#include "server/ServerOptions.h"
#include "services/bridge/AuthSupport.h"
#include "services/screens/CrashReport.h"
#include "services/screens/ExitGameLayer.h"
#include "services/screens/GameApplication.h"
#include "services/screens/LoginPage.h"
#include "services/screens/ReGetServerDataLayer.h"
#include "services/screens/RegisterPage.h"
#include "services/screens/StartMenu.h"
#include "platform/TempWritableDir.h"
#include "tools/GameScript.h"
#include "tools/GameSession.h"
#include "flows/FlowFixture.h"

namespace {

using flowtest::text;

class FlowTest : public flowtest::FlowFixture {};

TEST_F(FlowTest, FirstRunWritesTheDefaultsAndReachesTheLoginPage) {
    launch();
    EXPECT_NE(running<StartMenu>(), nullptr);
    EXPECT_FALSE(CrashReport::isInstalled()) << "the SDK did not ask for crash reports";
    vg::UserDefault& settings = vg::UserDefault::getInstance();
    EXPECT_TRUE(settings.getBoolForKey("IsPlayedFirstGame"));
    // The fallback passed to the getter is the opposite of the value expected, so a key that was
    // not written fails. The keys that should be false are checked with hasKey too, since a
    // missing one would be easy to take for false.
    for (const char* key : {"ShowGoldTexts", "ShowDamageTexts", "UseAutoNext", "ShowHeroDPS"}) {
        EXPECT_TRUE(settings.getBoolForKey(key, false)) << key;
    }
    for (const char* key : {"IsSoundOff", "UseScientNotation", "HideGoldImage"}) {
        EXPECT_TRUE(settings.hasKey(key)) << key;
        EXPECT_FALSE(settings.getBoolForKey(key, true)) << key;
    }
    // 0.5 s on the splash, then the 0.5 s fade.
    driver_.advance(0.9);
    // 0.9 s is inside the fade, where running() gives null; the next 0.2 s make 1.1 s, past the
    // end of it.
    EXPECT_EQ(running<LoginPage>(), nullptr);
    driver_.advance(0.2);
    LoginPage* page = running<LoginPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isSdkLogin());
    EXPECT_TRUE(page->fieldWithTag(1)->isSecureTextEntry());

    // A later start writes nothing: the player's choice stays.
    settings.setBoolForKey("ShowGoldTexts", false);
    launch();
    // The same writable directory is used again, so the stored false must survive the second
    // start. With a fallback of true, a lost key would show up here.
    EXPECT_FALSE(settings.getBoolForKey("ShowGoldTexts", true));
}

// Registers once, restarts the game and logs in with the fields just as the page filled them. The
// first half checks where the password is kept, the second that it comes back from there.
TEST_F(FlowTest, RegisterThenLogInWithTheRememberedAccount) {
    launch();
    registerPlayer("flow-player", "s3cret-pass");
    GamePlay* battle = running<GamePlay>();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->currentZone, 1);
    EXPECT_TRUE(shows(battle->zoneName + " lv 1"));
    EXPECT_FALSE(ConfigData::getInstance()->notInBattle);

    // The password lives only in protected storage, never in the settings file.
    vg::UserDefault::getInstance().flush();
    // The flush before this brings the file up to date. Without it the search could look at an
    // older file and pass for the wrong reason.
    EXPECT_EQ(TempWritableDir::read(vg::UserDefault::getInstance().getFilePath()).find("s3cret-pass"), std::string::npos);
    EXPECT_EQ(vg::SecureStore::getInstance().getString(LoginPage::kPasswordKey), "s3cret-pass");

    launch();
    LoginPage* page = reachLoginPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->fieldWithTag(0)->getString(), "flow-player");
    EXPECT_EQ(page->fieldWithTag(1)->getString(), "s3cret-pass");
    page->loginProcessCallback();
    // The progress layer shows at the press, but the request waits 4 s of game time. At 3.9 s
    // nothing is pending yet; pumpUntil then runs the last tenth and waits for the saved game.
    EXPECT_NE(page->getProgressLayer(), nullptr);
    driver_.advance(3.9);
    EXPECT_FALSE(page->isLoginPending()) << "the request leaves 4 s after the press";
    ASSERT_TRUE(pumpUntil([&] { return running<GamePlay>() && running<GamePlay>()->hasSavedGame(); }));
}

// Each row: what the login page is given and the alert it shows.
struct LoginCase {
    const char* name;
    const char* account;
    const char* password;
    const char* alertKey;
};

// Takes the launch and registration helpers from FlowTest and one row of the table as its
// parameter.
class LoginTable : public FlowTest, public ::testing::WithParamInterface<LoginCase> {};

// Each row runs against a fresh server, so known-player is registered first and the game restarted
// to get back to the login page. A press made while the alert is open is checked to start no new
// login.
TEST_P(LoginTable, AFailedLoginShowsItsAlertAndTheNextPressSendsAgain) {
    const LoginCase& c = GetParam();
    launch();
    registerPlayer("known-player", "right-pass");
    launch();
    LoginPage* page = reachLoginPage();
    ASSERT_NE(page, nullptr);
    // The page comes up with known-player and its password already filled in; fill clears them,
    // which is what makes the empty rows truly empty.
    fill(page, 0, c.account);
    fill(page, 1, c.password);
    page->loginProcessCallback();
    ASSERT_TRUE(pumpUntil([&] { return shows(text(c.alertKey)); }, 20)) << driver_.dump().toText();
    // The failed login must leave the page idle, with no pending request and no progress layer
    // over it.
    EXPECT_FALSE(page->isLoginPending());
    EXPECT_EQ(page->getProgressLayer(), nullptr);
    // While the alert is open the buttons do nothing.
    EXPECT_FALSE(page->getTouchListener()->isEnabled());
    // The callback is called directly, past the disabled touch listener, so the page itself has to
    // refuse the press.
    page->loginProcessCallback();
    EXPECT_EQ(page->getProgressLayer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LoginTable,
    ::testing::Values(LoginCase{"WrongPassword", "known-player", "wrong-pass", "RegisterPage_cpp_11"},
                      LoginCase{"NoSuchAccount", "nobody-here", "any-pass", "RegisterPage_cpp_10"},
                      LoginCase{"EmptyAccount", "", "any-pass", "RegisterPage_cpp_4"},
                      LoginCase{"EmptyPassword", "known-player", "", "RegisterPage_cpp_5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, AVersionRefusalOpensTheStorePageOnce) {
    // Only the second launch uses these options. The account is registered first with the usual
    // version, because the refusal is meant to meet the login.
    GameSession::Options o = options();
    o.versionName = "0.0.1";
    launch();
    registerPlayer("old-client", "pass-word");
    launch(o);
    // Wait for the configuration answer to arrive before the login goes out.
    LoginPage* page = reachLoginPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return ConfigData::getInstance()->getVerName() == "0.0.1"; }, 5));
    page->loginProcessCallback();
    ASSERT_TRUE(pumpUntil([&] { return shows(text("ServerConnect_1")); }, 20));
    // Counts the store page openings the SDK has heard of. Its calls are handled outside the
    // game's frames, so the count waits for it to be idle first; otherwise a call on its way could
    // be missed.
    auto storeCalls = [&] {
        int n = 0;
        session_->sdk()->waitUntilIdle(std::chrono::milliseconds(500));
        for (const auto& call : session_->sdk()->calls()) {
            if (call.method == "goToShareApp" && call.json.find("appstore") != std::string::npos) ++n;
        }
        return n;
    };
    // Showing the alert opens nothing. The store page belongs to closing it.
    EXPECT_EQ(storeCalls(), 0);
    // Close the alert as the player does.
    const vg::SceneDump dump = driver_.dump();
    const vg::NodeRecord* close = dump.findByFrame("setting_close_button.png");
    ASSERT_NE(close, nullptr);
    driver_.tap(close->node);
    EXPECT_EQ(storeCalls(), 1);
    // An ordinary alert on the same page. Closing it must leave the count at 1, which shows that
    // the first close used up the request to open the store.
    page->showLoginAlert("again");
    driver_.step();
    driver_.tap(driver_.dump().findByFrame("setting_close_button.png")->node);
    EXPECT_EQ(storeCalls(), 1);
}

// Each row: the SDK's answer code to "auth" and what the page does.
struct SdkCase {
    const char* name;
    const char* code;
    bool entersBattle;
    bool exitDialog;
};

// Adds the SDK row to the same fixture. The sdkLogin option is what turns the login page into one
// with a start button.
class SdkTable : public FlowTest, public ::testing::WithParamInterface<SdkCase> {};

// The three rows share the start and part after the press: success goes on into the battle, quit
// opens the exit dialog, and a cancelled login gives the button back.
TEST_P(SdkTable, TheStartButtonHandsTheLoginToTheSdk) {
    const SdkCase& c = GetParam();
    GameSession::Options o = options();
    o.sdkLogin = true;
    o.authCode = c.code;
    launch(o);
    LoginPage* page = reachLoginPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isSdkLogin());
    page->sdkStartCallback();
    // Pending is set during the press itself, before the SDK has answered. That, with the disabled
    // button, is what makes the second press harmless.
    EXPECT_TRUE(page->isLoginPending());
    EXPECT_FALSE(page->getSdkStartButton()->isEnabled());
    page->sdkStartCallback();  // ignored while pending
    if (c.entersBattle) {
        ASSERT_TRUE(pumpUntil([&] { return running<GamePlay>() && running<GamePlay>()->hasSavedGame(); }));
        // An SDK login leaves no remembered account name, so the account form has nothing to fill
        // in later.
        EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey("SuccessLoginUsername"), "");
        return;
    }
    if (c.exitDialog) {
        // The exit dialog is found by the tag it is added under, the same one the back key test
        // uses.
        ASSERT_TRUE(pumpUntil([&] { return page->getChildByTag(898756) != nullptr; }, 5));
        return;
    }
    // After a cancelled login the player must be able to press again, so both the pending state
    // and the button are checked.
    ASSERT_TRUE(pumpUntil([&] { return !page->isLoginPending(); }, 5));
    EXPECT_TRUE(page->getSdkStartButton()->isEnabled());
}

// The last argument names each case after its row, so a failure reads Success, Quit or Cancelled
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Codes, SdkTable,
                         ::testing::Values(SdkCase{"Success", "0", true, false}, SdkCase{"Quit", "6", false, true},
                                           SdkCase{"Cancelled", "3", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, AnSdkThatWantsCrashReportsGetsTheHookAndHearsOfTheLastCrash) {
    GameSession::Options o = options();
    o.crashReports = true;
    // The marker an earlier crash left.
    std::ofstream(vg::FileUtils::getInstance().getWritablePath() + "native-crash.marker") << "11\n";
    launch(o);
    EXPECT_TRUE(CrashReport::isInstalled());
    session_->sdk()->waitUntilIdle(std::chrono::milliseconds(500));
    int reports = 0;
    // The comparison adds 1 for each matching call and 0 for the others.
    for (const auto& call : session_->sdk()->calls()) reports += call.method == "onNativeCrashed";
    EXPECT_EQ(reports, 1);
    // The marker is removed once reported; if it stayed, the next start would report the same
    // crash again.
    EXPECT_FALSE(std::filesystem::exists(vg::FileUtils::getInstance().getWritablePath() + "native-crash.marker"));
}

TEST_F(FlowTest, AReplyToAReplacedPageReachesNobody) {
    FaultInjector::Rule slow;
    slow.kind = FaultInjector::Kind::Delay;
    slow.path = "register.php";
    // The delay is real time on the server. The wait further down is 2 s of real time and so
    // outlasts it.
    slow.ms = 1500;
    server_->faults().add(slow);
    launch();
    LoginPage* login = reachLoginPage();
    ASSERT_NE(login, nullptr);
    login->registerProcessCallback();
    ASSERT_TRUE(pumpUntil([&] { return running<RegisterPage>() != nullptr; }, 5));
    RegisterPage* page = running<RegisterPage>();
    page->fieldWithTag(0)->setString("gone-player");
    page->fieldWithTag(1)->setString("pass-word");
    page->fieldWithTag(2)->setString("pass-word");
    page->registerProcessCallback();
    // The request is out when the page is left, so its answer finds the page that sent it gone.
    page->loginProcessCallback();  // back to the login page while the request is out
    ASSERT_TRUE(pumpUntil([&] { return running<LoginPage>() != nullptr; }, 5));
    // The answer comes well after the page has gone.
    pumpUntil([] { return false; }, 2.0);
    EXPECT_NE(running<LoginPage>(), nullptr) << "the late success starts no loading";
    // No alert either: the late answer must not be taken for one meant for the new login page.
    EXPECT_EQ(running<LoginPage>()->openAlertCount(), 0u);
}

// The second key release comes while the dialog is already open and must not stack another on top.
TEST_F(FlowTest, TheBackKeyOpensOneExitDialogThatPausesTheGame) {
    launch();
    LoginPage* page = reachLoginPage();
    ASSERT_NE(page, nullptr);
    driver_.keyReleased(vg::KeyCode::Back);
    driver_.keyReleased(vg::KeyCode::Back);
    int dialogs = 0;
    // Counted by type among the children, because a lookup by tag would find one dialog even if
    // there were two.
    for (const auto& child : page->getChildren()) dialogs += dynamic_cast<ExitGameLayer*>(child.get()) != nullptr;
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(vg::Director::getInstance().isPaused());
    // Closing the dialog has to undo its pause as well. A director left paused would stop the
    // game's frames from moving anything.
    static_cast<ExitGameLayer*>(page->getChildByTag(898756))->closeLayer();
    EXPECT_FALSE(vg::Director::getInstance().isPaused());
    EXPECT_EQ(page->getChildByTag(898756), nullptr);
}

TEST_F(FlowTest, BackgroundPostsNoSaveBeforeTheBattleAndTheTimeAwayAfter) {
    int lastSaves = 0;
    int resumes = 0;
    // Both observers hold references to local counters and are registered under this, so they are
    // removed at the end of the test. A later post would otherwise write to variables that no
    // longer exist.
    vg::NotificationCenter::getInstance().addObserver(this, "lastSave", [&](vg::Ref*) { ++lastSaves; });
    vg::NotificationCenter::getInstance().addObserver(this, "ResumeCountDown", [&](vg::Ref*) { ++resumes; });
    launch();
    reachLoginPage();
    session_->application().applicationDidEnterBackground();
    session_->application().applicationWillEnterForeground();
    // There is no saved game on the login page, so going to the background and back there must ask
    // for no save.
    EXPECT_EQ(lastSaves, 0);
    registerPlayer("away-player", "pass-word");
    session_->application().applicationDidEnterBackground();
    EXPECT_GE(lastSaves, 1);
    // The return waits until the application has reached time state 2. The sleep after it is real
    // time, so more than one whole second has passed when the game comes back.
    ASSERT_TRUE(pumpUntil([&] { return session_->application().getTimeState() == 2; }, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    session_->application().applicationWillEnterForeground();
    EXPECT_TRUE(pumpUntil([&] { return resumes == 1; }, 10));
    vg::NotificationCenter::getInstance().removeAllObservers(this);
}

TEST_F(FlowTest, AFailedDownloadOffersTheRetryBox) {
    FaultInjector::Rule rule;
    rule.kind = FaultInjector::Kind::Http500;
    rule.path = "getData.php";
    // The fault hits one request and is then used up, so the first download fails and the retry
    // gets through.
    rule.times = 1;
    server_->faults().add(rule);
    launch();
    LoginPage* login = reachLoginPage();
    ASSERT_NE(login, nullptr);
    login->registerProcessCallback();
    ASSERT_TRUE(pumpUntil([&] { return running<RegisterPage>() != nullptr; }, 5));
    // Registration is written out here because registerPlayer waits for the saved game, and that
    // does not arrive on the first try.
    RegisterPage* page = running<RegisterPage>();
    fill(page, 0, "retry-player");
    fill(page, 1, "pass-word");
    fill(page, 2, "pass-word");
    page->registerProcessCallback();
    ASSERT_TRUE(pumpUntil([&] { return running<GamePlay>() && shows(text("ReGetServerDataLayer_1")); }));
    // The battle scene is already running without its saved game; the box lies over it until the
    // download succeeds.
    EXPECT_FALSE(running<GamePlay>()->hasSavedGame());
    driver_.tap(driver_.dump().findByText(text("ReGetServerDataLayer_1"))->node);
    // The same scene goes on after the tap: the retry loads the saved game into it, and the box
    // goes away.
    ASSERT_TRUE(pumpUntil([&] { return running<GamePlay>()->hasSavedGame(); }));
    EXPECT_EQ(driver_.dump().findByText(text("ReGetServerDataLayer_1")), nullptr);
}

}  // namespace

namespace {

// The script driver's play: swipes, purchases and the step to the newest zone.
TEST_F(FlowTest, AScriptPlaysOnToAZone) {
    launch();
    registerPlayer("zone-player", "s3cret-pass");
    GamePlay* battle = running<GamePlay>();
    ASSERT_NE(battle, nullptr);
    std::string error;
    // Zone 3 with a limit of 300. Parsing and running are separate steps with their own failures,
    // and both report through the same error string.
    auto script = GameScript::parse("play-to-zone 3 300\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(script->run({}, error)) << error;
    // The play must reach the zone and stop there. The first hero's level shows that it also spent
    // gold on the way.
    EXPECT_EQ(battle->currentZone, 3);
    EXPECT_GE(battle->unlockedZoneCount, 3);
    EXPECT_GT(recordAccess::intOf(recordAccess::dictAt(battle->engine->getHeroInfos(), 0), "level"), 0) << "nothing bought";

    // Out of time: the step fails and says so.
    script = GameScript::parse("play-to-zone 60 1\n", error);
    ASSERT_TRUE(script) << error;
    // Zone 60 with a limit of 1 is well formed, so it parses; it is the run that fails.
    EXPECT_FALSE(script->run({}, error));
    EXPECT_NE(error.find("zone 60 not reached"), std::string::npos) << error;
}

// The script's popup moments, for screenshots: each opens its popup over the battle.
TEST_F(FlowTest, AScriptBringsOnThePopups) {
    launch();
    registerPlayer("popup-player", "s3cret-pass");
    GamePlay* battle = running<GamePlay>();
    ASSERT_NE(battle, nullptr);
    // Pairs the word used in the script with the popup it must open.
    const struct {
        const char* moment;
        PopupKind kind;
    } cases[] = {{"ascension", PopupKind::Ascension}, {"respec", PopupKind::AncientRespec},
                 {"treasure-box", PopupKind::TreasureBox}, {"alert", PopupKind::Alert}, {"confirm", PopupKind::Confirm}};
    for (const auto& c : cases) {
        std::string error;
        auto script = GameScript::parse(std::string("show ") + c.moment + "\n", error);
        ASSERT_TRUE(script) << error;
        ASSERT_TRUE(script->run({}, error)) << error;
        // The whole list is compared, so a popup left over from an earlier row would fail here
        // too. That is why each row closes its own.
        EXPECT_EQ(battle->popups().openPopups(), std::vector<PopupKind>{c.kind}) << c.moment;
        EXPECT_TRUE(battle->popups().closeTop()) << c.moment;
    }
    std::string error;
    // An unknown moment is turned down by the parser, before anything runs.
    EXPECT_FALSE(GameScript::parse("show nothing\n", error));
}

TEST(GameScriptParse, PlayToZoneNeedsAZoneAndATimeLimit) {
    // In order: both arguments missing, no time limit, zone 0, limit 0, a limit that is too large,
    // and a word too many. The 300 used in the test above is accepted, so the upper bound lies
    // between it and 4000.
    for (const char* bad : {"play-to-zone\n", "play-to-zone 5\n", "play-to-zone 0 10\n", "play-to-zone 5 0\n",
                            "play-to-zone 5 4000\n", "play-to-zone 5 10 x\n"}) {
        std::string error;
        EXPECT_FALSE(GameScript::parse(bad, error)) << bad;
        // The message is checked as well, so a line turned down for another reason, such as an
        // unknown command, does not pass.
        EXPECT_NE(error.find("bad arguments"), std::string::npos) << bad;
    }
}

}  // namespace
