// The game model with its real requester against the local game server:
// a new account's game, diamond trades applied exactly once, a paid pack
// finished with the SDK once the server settled it, a reward taken once.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/base/ConfigData.h"
#include "platform/AutoreleasePool.h"
#include "platform/Dictionary.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/Md5.h"
#include "platform/String.h"
#include "services/net/ServerConnect.h"
#include "tests/net/RecordingServerConnectOwners.h"
#include "tests/platform/TempWritableDir.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/MainThreadDrain.h"
#include "tests/support/RecordingGamePlay.h"
#include "tests/support/RecordingSdkChannel.h"

namespace servertest {
namespace {

std::string dataDirectory() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data").string() + "/";
}

class ModelEndToEndTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        ::setenv("SWIPEQUEST_SIGN_SALT", kSalt, 1);
        ConfigData::getInstance()->Init();
        vg::Dictionary* config = vg::Dictionary::create();
        config->setObject(
            vg::String::create("http://127.0.0.1:" + std::to_string(server_->port()) + "/mother_android/"),
            "server_url");
        ConfigData::getInstance()->UpdataConfigData(0, config);
        savedSearchPaths = vg::FileUtils::getInstance().getSearchPaths();
        vg::FileUtils::getInstance().setSearchPaths({dataDirectory()});
    }

    void TearDown() override {
        if (engine) engine->gamePlay = nullptr;
        engine.reset();
        EXPECT_TRUE(settle());
        vg::FileUtils::getInstance().setSearchPaths(savedSearchPaths);
        ::unsetenv("SWIPEQUEST_SIGN_SALT");
        ConfigData::getInstance()->Init();
        vg::AutoreleasePool::getInstance().clear();
        ServerFixture::TearDown();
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

    // The model as the scene makes it: its default requester asks for the
    // saved game, which starts a new game and saves it.
    void startGame() {
        engine = vg::makeRef<Engine>();
        engine->gamePlay = &scene;
        ASSERT_TRUE(until([&] { return scene.count("DownloadedAllServerInfos:0") == 1 && engine->saveAllowed; }));
        ASSERT_GT(engine->getUserId(), 0);
        ASSERT_TRUE(engine->newAccount);
    }

    TempWritableDir writable;
    testsupport::RecordingGamePlay scene;
    vg::RefPtr<Engine> engine;
    std::vector<std::string> savedSearchPaths;
};

TEST_F(ModelEndToEndTest, ATradeIsAppliedOnceWhateverAnswersArriveAgain) {
    ASSERT_NO_FATAL_FAILURE(signUp("trader"));
    ASSERT_NO_FATAL_FAILURE(startGame());
    const int before = engine->getTotalDiamond();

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

}  // namespace
}  // namespace servertest
