// The game model with its real requester against the local game server:
// a new account's game kept by the server, the choice of copy at the next
// login, the save cadence and the replies that end saving, diamond trades
// applied exactly once (or given up), a paid pack finished with the SDK
// once the server settled it, a reward taken once.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/FileOperation.h"
#include "model/base/ConfigData.h"
#include "model/base/RecordAccess.h"
#include "model/base/SpecialCalc.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Dictionary.h"
#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/system/HttpClient.h"
#include "platform/system/Md5.h"
#include "platform/system/SecureStore.h"
#include "platform/base/String.h"
#include "platform/system/UserDefault.h"
#include "services/net/ServerConnect.h"
#include "tests/net/RecordingServerConnectOwners.h"
#include "tests/platform/TempWritableDir.h"
#include "tests/server/ClientServerFixture.h"
#include "tests/support/MainThreadDrain.h"
#include "tests/support/RecordingGamePlay.h"
#include "tests/support/RecordingSdkChannel.h"

namespace servertest {
namespace {

// Not from __FILE__, which a compiler cache may make relative to the build.
std::string dataDirectory() { return SWIPEQUEST_DATA_DIR "/"; }

// The model's real requester, counting the saves it is asked to send.
class CountingServer : public IGameServer {
public:
    explicit CountingServer(std::shared_ptr<IGameServer> real) : real_(std::move(real)) {}
    void getDataFromServer() override { real_->getDataFromServer(); }
    void getRewardFromServer() override { real_->getRewardFromServer(); }
    void getPayInfo() override { real_->getPayInfo(); }
    void saveDataToServer(const SaveValues& values, const std::string& equip, bool shop) override {
        ++saves;
        real_->saveDataToServer(values, equip, shop);
    }
    void saveBuyDiamondToServer(const std::string& sign, const std::string& tradeno, const std::string& userid,
                                const std::string& diamond, const std::string& itemid,
                                const std::string& totalfee) override {
        ++trades;
        real_->saveBuyDiamondToServer(sign, tradeno, userid, diamond, itemid, totalfee);
    }
    void savePurchaseToServer(const std::string& itemId, const std::string& num, const std::string& check,
                              const std::string& getNum) override {
        real_->savePurchaseToServer(itemId, num, check, getNum);
    }
    void saveNickDataToServer(const std::string& country, const std::string& nickname) override {
        real_->saveNickDataToServer(country, nickname);
    }
    void saveRankDataToServer(int highestzone, bool isshowme) override {
        real_->saveRankDataToServer(highestzone, isshowme);
    }
    void requestMessageFromServer(int mid, int mtype) override { real_->requestMessageFromServer(mid, mtype); }
    void saveMessageToServer(const std::string& memo, int mcolor, int mtype) override {
        real_->saveMessageToServer(memo, mcolor, mtype);
    }
    void saveBarrageToServer(const std::string& memo, int mcolor, int mzone) override {
        real_->saveBarrageToServer(memo, mcolor, mzone);
    }
    void requestBarrageFromServer(int mzone) override { real_->requestBarrageFromServer(mzone); }
    void detachOwner() override { real_->detachOwner(); }

    int saves = 0;
    int trades = 0;

private:
    std::shared_ptr<IGameServer> real_;
};

class ModelEndToEndTest : public ClientServerFixture {
protected:
    void SetUp() override {
        ClientServerFixture::SetUp();
        savedSearchPaths = vg::FileUtils::getInstance().getSearchPaths();
        vg::FileUtils::getInstance().setSearchPaths({dataDirectory()});
    }

    void TearDown() override {
        if (engine) engine->gamePlay = nullptr;
        engine.reset();
        EXPECT_TRUE(settle());
        vg::FileUtils::getInstance().setSearchPaths(savedSearchPaths);
        ClientServerFixture::TearDown();
    }

    // Plays frames until every request is answered and handled.
    static bool settle() {
        return testsupport::drainMainThreadUntil([] { return vg::HttpClient::getInstance().inFlight() == 0; });
    }

    static bool until(const std::function<bool()>& done) { return testsupport::drainMainThreadUntil(done); }

    // Registers and logs in through the client's own pages.
    void signUp(const std::string& user) {
        nettest::RecordingRegisterPage registerPage;
        ServerConnect registering(&registerPage);
        registering.userRegister(user, "secret");
        ASSERT_TRUE(until([&] { return !registerPage.calls.empty(); }));
        ASSERT_EQ(registerPage.calls.front(), "getRegisterResult(0)");
        nettest::RecordingLoginPage loginPage;
        ServerConnect login(&loginPage);
        login.userLogin(user, "secret");
        ASSERT_TRUE(until([&] { return !loginPage.calls.empty(); }));
        ASSERT_EQ(loginPage.calls.front(), "getLoginResult(0)");
    }

    // The model as the scene makes it: its requester asks for the saved
    // game, which starts a new game and saves it.
    void startGame() {
        ASSERT_NO_FATAL_FAILURE(openGame());
        ASSERT_GT(engine->getUserId(), 0);
        ASSERT_TRUE(engine->newAccount);
    }

    // The model going away and a new one logging in, as at the next start
    // of the game; true once its game is loaded and its first save answered.
    void openGame() {
        if (engine) {
            ASSERT_TRUE(settle());
            engine->gamePlay = nullptr;
            engine.reset();
        }
        const int loaded = scene.count("DownloadedAllServerInfos:0");
        engine = vg::makeRef<Engine>([this](Engine* model) {
            link = std::make_shared<CountingServer>(
                std::make_shared<ServerConnect>(static_cast<IServerConnectEngine*>(model)));
            return link;
        });
        engine->gamePlay = &scene;
        ASSERT_TRUE(until([&] {
            return scene.count("DownloadedAllServerInfos:0") == loaded + 1 && engine->saveAllowed;
        }));
        ASSERT_FALSE(engine->savingBlocked);
    }

    // A server save sent at once, its reply handled.
    void saveToServer() {
        engine->saveDataToServer(false);
        ASSERT_TRUE(settle());
        ASSERT_EQ(engine->failedSaves, 0);
        ASSERT_FALSE(engine->savingBlocked);
    }

    // The account's balance as the server keeps it: a trade the server
    // refuses for its signature is answered with the balance and changes nothing.
    int serverBalance() {
        Account account;
        account.token = vg::SecureStore::getInstance().getString("token");
        account.userId = engine->getUserId();
        const auto reply = trade(account, "balance-probe", 1, "0.000000", false);
        EXPECT_EQ(member(reply, "errorcode"), "1");
        return std::stoi(member(reply, "diamond"));
    }

    // One second of the battle scene's timer.
    void tick(int seconds) {
        for (int i = 0; i < seconds; ++i) engine->setGoldGaindPerSec(clickerNum());
    }

    void addFault(const std::string& json) {
        const auto result = control("fault", json);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
    }

    TempWritableDir writable;
    testsupport::RecordingGamePlay scene;
    vg::RefPtr<Engine> engine;
    std::shared_ptr<CountingServer> link;
    std::vector<std::string> savedSearchPaths;

    // The first quarter of the achievements owned: the first milestone's progress.
    void ownAQuarterOfTheAchievements() {
        vg::Array* table = engine->getAchievementInfos();
        const long owned = static_cast<long>((table->count() + 3) / 4);
        for (long i = 0; i < owned; ++i) recordAccess::setFlag(recordAccess::dictAt(table, i), "owned", true);
    }
};

TEST_F(ModelEndToEndTest, ATradeIsAppliedOnceWhateverAnswersArriveAgain) {
    ASSERT_NO_FATAL_FAILURE(signUp("trader"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    const int before = engine->getTotalDiamond();
    ownAQuarterOfTheAchievements();

    // The first answer is lost: the model sends the trade again after its time-out.
    ASSERT_EQ(control("fault", R"({"kind":"no_answer","path":"buyDiamond.php","times":1})")->status, 200);
    engine->tradeDiamond("e2e-41", 41, 0.0f);
    ASSERT_TRUE(until([&] { return scene.count("RemoveProgressLayer") >= 1; }));
    EXPECT_EQ(engine->getPendingTrades().size(), 1u);
    for (int second = 0; second <= static_cast<int>(Engine::kTradeResendDelay); ++second) {
        vg::Director::getInstance().stepFrame(1.0);
    }
    ASSERT_TRUE(until([&] { return engine->getPendingTrades().empty(); }));
    EXPECT_EQ(engine->getTotalDiamond(), before + 25);
    EXPECT_EQ(engine->boughtItems, ",41");
    EXPECT_EQ(scene.count("CheckAchieveReward"), 1);

    // The server's answer delivered once more (a second link of the same
    // model asks with the same number): nothing is granted again.
    const std::string userId = std::to_string(engine->getUserId());
    const std::string balance = std::to_string(engine->getTotalDiamond());
    ServerConnect again(engine.get());
    again.saveBuyDiamondToServer(sign("e2e-41" + userId + balance + "41" + "0.000000"), "e2e-41", userId, balance,
                                 "41", "0.000000");
    ASSERT_TRUE(settle());
    EXPECT_EQ(engine->getTotalDiamond(), before + 25);
    EXPECT_EQ(engine->boughtItems, ",41");
    EXPECT_EQ(scene.count("CheckAchieveReward"), 1);

    // The model itself never sends a confirmed number again.
    engine->tradeDiamond("e2e-41", 41, 0.0f);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(engine->getPendingTrades().empty());
    EXPECT_EQ(scene.count("CheckAchieveReward"), 1);
}

TEST_F(ModelEndToEndTest, APaidPackIsFinishedWithTheSdkOnceTheServerSettledIt) {
    testsupport::ScopedRecordingSdk sdk;
    ASSERT_NO_FATAL_FAILURE(signUp("buyer"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    const int before = engine->getTotalDiamond();
    auto finished = [&] {
        int n = 0;
        for (const auto& call : sdk->calls()) n += call.method == "finishOrder" ? 1 : 0;
        return n;
    };
    ASSERT_EQ(control("order", R"({"userid":)" + std::to_string(engine->getUserId()) +
                                   R"(,"order":"pay-1","type":5,"price":"6"})")
                  ->status,
              200);

    vg::Dictionary* result = vg::Dictionary::create();
    result->setObject(vg::String::create("pay-1"), "order");
    result->setObject(vg::String::create("5"), "type");
    engine->onSdkPurchaseResult(0, result);
    EXPECT_TRUE(engine->isPurchaseInProgress());
    EXPECT_EQ(finished(), 0);
    ASSERT_TRUE(until([&] { return engine->getPendingTrades().empty(); }));
    EXPECT_EQ(engine->getTotalDiamond(), before + 120) << "60 and the first-purchase bonus";
    EXPECT_FALSE(engine->isPurchaseInProgress());
    EXPECT_EQ(finished(), 1);

    // The SDK delivering the order again grants nothing and lets it go again.
    engine->onSdkPurchaseResult(0, result);
    ASSERT_TRUE(settle());
    EXPECT_EQ(engine->getTotalDiamond(), before + 120);
    EXPECT_EQ(finished(), 2);
}

TEST_F(ModelEndToEndTest, ARewardIsTakenOnce) {
    ASSERT_NO_FATAL_FAILURE(signUp("lucky"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    const int before = engine->getTotalDiamond();
    ASSERT_EQ(control("reward", R"({"userid":)" + std::to_string(engine->getUserId()) +
                                    R"(,"rewardType":1,"gold":0,"diamond":10,"heroSouls":3,"ascend":0,)"
                                    R"("monsterCard":0,"other":"Team","memo":"Thanks"})")
                  ->status,
              200);

    ServerConnect rewards(engine.get());
    rewards.getRewardFromServer();
    ASSERT_TRUE(settle());
    EXPECT_EQ(engine->getTotalDiamond(), before + 10);
    EXPECT_EQ(engine->getHeroSouls(), 3);
    EXPECT_EQ(scene.count("rewardLayerCreate"), 1);
    EXPECT_EQ(scene.count("rewardLayerAddReward:6:10"), 1);

    rewards.getRewardFromServer();
    ASSERT_TRUE(settle());
    EXPECT_EQ(engine->getTotalDiamond(), before + 10);
    EXPECT_EQ(scene.count("rewardLayerCreate"), 1);
    EXPECT_EQ(scene.count("EndErrorExitGameTip"), 0);
}

TEST_F(ModelEndToEndTest, ANewGameIsKeptByTheServerAndLoadedAtTheNextLogin) {
    ASSERT_NO_FATAL_FAILURE(signUp("newcomer"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    EXPECT_EQ(link->saves, 1) << "the new game is saved at once";
    const int userId = engine->getUserId();
    engine->heroSouls = 7;
    ASSERT_NO_FATAL_FAILURE(saveToServer());

    // No local files: what loads is the server's copy.
    ASSERT_NO_FATAL_FAILURE(openGame());
    EXPECT_FALSE(engine->newAccount);
    EXPECT_EQ(engine->getUserId(), userId);
    EXPECT_EQ(engine->getHeroSouls(), 7);
    EXPECT_EQ(link->saves, 1) << "the loaded game is saved at once";
}

struct CopyChoice {
    const char* name;
    int serverGold;
    int localGold;
    bool localOfAnotherUser;
    int expectedSouls;  // 1: the server copy, 2: the local one
};

void PrintTo(const CopyChoice& c, std::ostream* out) { *out << c.name; }

class ModelLoadChoiceEndToEndTest : public ModelEndToEndTest, public ::testing::WithParamInterface<CopyChoice> {};

TEST_P(ModelLoadChoiceEndToEndTest, TheNextLoginTakesTheRightCopy) {
    const CopyChoice& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(signUp("chooser"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    const int userId = engine->getUserId();
    engine->totalGold = SpecialCalc::toClickerNum(c.serverGold);
    engine->heroSouls = 1;
    ASSERT_NO_FATAL_FAILURE(saveToServer());

    engine->totalGold = SpecialCalc::toClickerNum(c.localGold);
    engine->heroSouls = 2;
    if (c.localOfAnotherUser) {
        // This user's file, checked, holding another account's game.
        engine->userId = userId + 1000;
        const std::string encoded = Engine::encodeLocalData(engine->getSaveDataLocalString());
        engine->userId = userId;
        ASSERT_TRUE(FileOperation::saveFile(encoded, userId));
        vg::UserDefault::getInstance().setStringForKey(std::to_string(userId), Engine::localCheckValue(encoded));
    } else {
        ASSERT_TRUE(engine->saveDataToLocal());
    }

    ASSERT_NO_FATAL_FAILURE(openGame());
    EXPECT_EQ(engine->getUserId(), userId);
    EXPECT_EQ(engine->getHeroSouls(), c.expectedSouls);
}

const CopyChoice kCopyChoices[] = {
    {"MoreServerGoldTakesTheServerCopy", 5000, 3000, false, 1},
    {"EqualGoldKeepsTheLocalCopy", 3000, 3000, false, 2},
    {"MoreLocalGoldKeepsTheLocalCopy", 1000, 3000, false, 2},
    {"AnotherUsersLocalCopyLoses", 1000, 3000, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Copies, ModelLoadChoiceEndToEndTest, ::testing::ValuesIn(kCopyChoices),
                         [](const ::testing::TestParamInfo<CopyChoice>& info) { return std::string(info.param.name); });

TEST_F(ModelEndToEndTest, PeriodicSavesGoOutOneAtATime) {
    ASSERT_NO_FATAL_FAILURE(signUp("steady"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    const int period = engine->saveTime;
    ASSERT_GT(period, 0);
    const int first = link->saves;

    // The first periodic save comes at the tick after a whole period.
    tick(period);
    EXPECT_EQ(link->saves, first);
    ASSERT_NO_FATAL_FAILURE(addFault(R"({"kind":"delay","ms":300,"path":"saveData.php","times":1})"));
    tick(1);
    EXPECT_EQ(link->saves, first + 1);
    EXPECT_FALSE(engine->saveAllowed);

    // Its answer is held: the next period passes without another save.
    tick(period);
    EXPECT_EQ(link->saves, first + 1);
    ASSERT_TRUE(until([&] { return engine->saveAllowed; }));
    EXPECT_EQ(engine->failedSaves, 0);

    tick(period);
    EXPECT_EQ(link->saves, first + 2);
    ASSERT_TRUE(until([&] { return engine->saveAllowed; }));
    EXPECT_EQ(engine->failedSaves, 0);
    EXPECT_FALSE(engine->savingBlocked);
}

struct FatalSave {
    int state;
    int replies;  // how many such replies in a row
    const char* text;
};

void PrintTo(const FatalSave& c, std::ostream* out) { *out << "state " << c.state << " x" << c.replies; }

class ModelFatalSaveEndToEndTest : public ModelEndToEndTest, public ::testing::WithParamInterface<FatalSave> {};

TEST_P(ModelFatalSaveEndToEndTest, AFatalSaveReplyEndsAllSaving) {
    const FatalSave& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(signUp("doomed"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(addFault(R"({"kind":"save_state","path":"saveData.php","times":)" +
                                     std::to_string(c.replies) + R"(,"value":)" + std::to_string(c.state) + "}"));
    for (int reply = 0; reply < c.replies; ++reply) {
        EXPECT_FALSE(engine->savingBlocked) << "after " << reply << " replies";
        engine->saveData();
        ASSERT_TRUE(settle());
    }
    EXPECT_TRUE(engine->savingBlocked);
    EXPECT_EQ(scene.count(std::string("EndErrorExitGameTip:") + c.text), 1);

    // Nothing more is sent, neither by the cadence nor at once.
    const int sent = link->saves;
    tick(engine->saveTime + 1);
    engine->saveData();
    engine->saveDataToServer(true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(link->saves, sent);
}

INSTANTIATE_TEST_SUITE_P(States, ModelFatalSaveEndToEndTest,
                         ::testing::Values(FatalSave{1, 4, "Engine_cpp_78"}, FatalSave{2, 1, "Engine_cpp_79"},
                                           FatalSave{3, 1, "Engine_cpp_80"}),
                         [](const ::testing::TestParamInfo<FatalSave>& info) {
                             return "State" + std::to_string(info.param.state);
                         });

TEST_F(ModelEndToEndTest, AConfirmedTradeLeavesModelAndServerWithOneBalance) {
    ASSERT_NO_FATAL_FAILURE(signUp("spender"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    grant(Account{"", engine->getUserId(), ""}, 150);
    // The grant shows at the next download.
    ASSERT_NO_FATAL_FAILURE(openGame());
    ASSERT_EQ(engine->getTotalDiamond(), 150);
    ASSERT_EQ(serverBalance(), 150);

    engine->tradeDiamond("e2e-reset", 4, 0.0f);
    ASSERT_TRUE(until([&] { return engine->getPendingTrades().empty(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(engine->getTotalDiamond(), 50) << "the reset costs 100";
    EXPECT_EQ(serverBalance(), 50);
    EXPECT_EQ(scene.count("ResetCoolDownTimes"), 1);
    EXPECT_EQ(engine->failedSaves, 0) << "the save after the trade was taken";
}

TEST_F(ModelEndToEndTest, ATradeNotSettledAfterThreeAnswersIsGivenUp) {
    ASSERT_NO_FATAL_FAILURE(signUp("patient"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    grant(Account{"", engine->getUserId(), ""}, 150);
    ASSERT_NO_FATAL_FAILURE(openGame());
    ASSERT_NO_FATAL_FAILURE(addFault(R"({"kind":"not_yet","path":"buyDiamond.php","times":3})"));

    // The scene: the current trade again 5 s after each "not yet", twice;
    // the third time it gives up.
    int checks = 0;
    scene.onCheckTradeOrder = [&] {
        if (++checks < 3) {
            vg::Director::getInstance().getScheduler().scheduleOnce(
                [this](float) {
                    engine->tradeDiamond(engine->getCurrentTradeNo(), engine->getCurrentTradeItem(),
                                         engine->getCurrentTradePrice());
                },
                &scene, 5.0f, "tradeAgain");
        } else {
            engine->CompleteTrade();
        }
    };
    engine->tradeDiamond("e2e-wait", 4, 0.0f);
    for (int answered = 1; answered <= 3; ++answered) {
        ASSERT_TRUE(until([&] { return checks == answered; })) << answered;
        if (answered < 3) {
            EXPECT_EQ(engine->getPendingTrades().size(), 1u);
            for (int second = 0; second <= 5; ++second) vg::Director::getInstance().stepFrame(1.0);
        }
    }
    ASSERT_TRUE(settle());
    scene.onCheckTradeOrder = nullptr;
    EXPECT_EQ(link->trades, 3);
    EXPECT_TRUE(engine->getPendingTrades().empty());
    EXPECT_EQ(engine->getCurrentTradeNo(), "");
    EXPECT_EQ(engine->getTotalDiamond(), 150);
    EXPECT_EQ(serverBalance(), 150);
    EXPECT_EQ(scene.count("ResetCoolDownTimes"), 0);
}

// A trade unanswered when the game ended goes out again after the next
// login, whichever copy that login takes.
TEST_F(ModelEndToEndTest, ATradeLeftPendingIsSettledAfterTheNextLogin) {
    ASSERT_NO_FATAL_FAILURE(signUp("returner"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    engine->totalGold = SpecialCalc::toClickerNum(5000);
    ownAQuarterOfTheAchievements();
    ASSERT_NO_FATAL_FAILURE(saveToServer());

    ASSERT_NO_FATAL_FAILURE(addFault(R"({"kind":"no_answer","path":"buyDiamond.php","times":1})"));
    engine->tradeDiamond("e2e-left", 41, 0.0f);
    ASSERT_TRUE(until([&] { return scene.count("RemoveProgressLayer") >= 1; }));
    ASSERT_EQ(engine->getPendingTrades().size(), 1u);
    // The local copy, with less gold than the server's, names the trade.
    engine->totalGold = SpecialCalc::toClickerNum(3000);
    ASSERT_TRUE(engine->saveDataToLocal());

    ASSERT_NO_FATAL_FAILURE(openGame());
    EXPECT_EQ(SpecialCalc::toStdString(engine->totalGold), SpecialCalc::toStdString(SpecialCalc::toClickerNum(5000)))
        << "the server copy was taken";
    ASSERT_TRUE(until([&] { return engine->getPendingTrades().empty(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(link->trades, 1);
    EXPECT_EQ(engine->getTotalDiamond(), 25);
    EXPECT_EQ(serverBalance(), 25);
    EXPECT_EQ(engine->boughtItems, ",41");
}

}  // namespace
}  // namespace servertest
