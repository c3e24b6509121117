// The server relays of the model: rewards, pay information, ranking,
// nickname, message board, barrage and share results.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/base/RequestSignature.h"
#include "model/Engine.h"
#include "model/EngineFixture.h"
#include "model/StoreItemHandle.h"
#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "platform/base/Dictionary.h"
#include "platform/base/JsonConverter.h"
#include "platform/system/Md5.h"
#include "platform/system/SecureStore.h"
#include "platform/base/String.h"
#include "platform/system/UserDefault.h"
#include "support/RecordingGameServer.h"

namespace enginetest {
namespace {

constexpr int kUserId = 4711;
// SetUp stores this as the session's token, and only reward entries that carry it are granted.
constexpr const char* kToken = "session-token";

vg::Dictionary* textTable() {
    return vg::JsonConverter::dictionaryFrom(
        R"({"chdata":{"Engine_cpp_51":"E51","Engine_cpp_67":"E67","Engine_cpp_68":"E68","Engine_cpp_71":"From %s"}})");
}

// A reward list as the server signs it: the "result" array and the salt.
struct RewardReply {
    std::string body;
    std::string check;
};

RewardReply rewardReply(const std::string& entries) {
    // The signature covers the exact text of the array, brackets included. The same string
    // therefore goes into the body and into the signature; a single changed space in one of them
    // would break the match.
    const std::string result = "[" + entries + "]";
    return {R"({"errorcode":"0","errorstr":"Success","result":)" + result + "}",
            RequestSignature::of(result, ConfigData::getInstance()->getSignSalt())};
}

// The fields are raw JSON, so a caller can give one number as text and another as a plain number.
std::string rewardEntry(const std::string& token, const std::string& fields) {
    return R"({"token":")" + token + R"(",)" + fields + "}";
}

std::vector<std::string> ranks(vg::Array* rows) {
    std::vector<std::string> out;
    // A null list gives an empty result instead of a crash, so a missing ranking shows up as a
    // failed comparison.
    for (std::size_t i = 0; rows && i < rows->count(); ++i) out.push_back(text(row(rows, i), "rank"));
    return out;
}

class ServerRelayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CurrentLanguage::getInstance()->readLanguageJson(textTable());
        writeFiles(DataSet::standard());
        // The token and the data files must be in place before init() runs.
        vg::SecureStore::getInstance().setString("token", kToken);
        Engine& made = makeEngine([this](Engine*) {
            // The factory keeps a second reference to the server it hands out, which lets the
            // tests read what the engine sent.
            server = std::make_shared<testsupport::RecordingGameServer>();
            return server;
        });
        ASSERT_TRUE(made.init()) << made.lastLoadError();
        made.userId = kUserId;
        engine = &made;
        // Starting the engine may itself reach the scene and the server. Clearing both records
        // here lets the tests compare whole lists and use indexes from 0.
        scene.calls.clear();
        server->requests.clear();
        server->arguments.clear();
    }

    void TearDown() override {
        // Prices and sale texts sit in a singleton that outlives the engine, so they are reset for
        // the next test.
        StoreItemHandle::getInstance()->InitAllStoreItem();
        EngineTest::TearDown();
    }

    Engine* engine = nullptr;
    std::shared_ptr<testsupport::RecordingGameServer> server;
};

TEST_F(ServerRelayTest, RewardsForTheSessionAreGrantedEachWithItsPopup) {
    engine->diamond = 10;
    engine->currentDps = big(1000.0);
    // A reward counts gold in hours of play: "gold":2 pays what 7200 seconds earn. The amount is
    // taken before the grant, so that nothing granted can influence it.
    const clickerNum gold = engine->getInAppGold(7200);
    const clickerNum goldBefore = engine->getCurrentGold();
    const RewardReply reward = rewardReply(
        rewardEntry(kToken, R"("rewardType":"1","gold":2,"diamond":"5","other":"Admin","memo":"Thanks")") + "," +
        rewardEntry("someone-else", R"("rewardType":"1","diamond":500,"heroSouls":9)") + "," +
        rewardEntry(kToken, R"("heroSouls":"7","ascend":3,"monsterCard":1,"diamond":-4,"memo":"Sorry")"));
    engine->getRewardFromServer(reward.body, reward.check);

    // 10 + 5 = 15: the 500 belong to another session's entry, and the negative amount in the third
    // entry is ignored.
    EXPECT_EQ(engine->getTotalDiamond(), 15);
    EXPECT_EQ(engine->getHeroSouls(), 7);
    EXPECT_EQ(engine->getAscends(), 3);
    EXPECT_EQ(digits(engine->getCurrentGold()), digits(SpecialCalc::addTwoNum(goldBefore, gold)));
    EXPECT_EQ(scene.count("rewardLayerCreate"), 2);
    // Each popup gets its title first and then one call per reward, as kind and amount. Without a
    // sender the "From" line stays empty, so the title begins with the line break.
    const std::vector<std::string> expected = {
        "rewardLayerCreate",           "rewardLayerSetTitle:From Admin\nThanks",
        "rewardLayerAddReward:3:2",    "rewardLayerAddReward:6:5",
        "rewardLayerCreate",           "rewardLayerSetTitle:\nSorry",
        "rewardLayerAddReward:5:7",    "rewardLayerAddReward:2:3",
        "rewardLayerAddReward:1:1"};
    std::vector<std::string> rewardCalls;
    for (const auto& call : scene.calls) {
        // rfind with position 0 only matches at the start, which makes this a prefix test. It
        // leaves out the other scene calls made while granting.
        if (call.rfind("reward", 0) == 0) rewardCalls.push_back(call);
    }
    EXPECT_EQ(rewardCalls, expected);
    // The scene refreshes once, after the list.
    EXPECT_EQ(scene.calls.back(), "UpdateLeftPanel:false");
}

TEST_F(ServerRelayTest, RewardListsThatAreNotSignedOrEmpty) {
    engine->diamond = 10;
    const RewardReply reward = rewardReply(rewardEntry(kToken, R"("diamond":50)"));

    // An empty signature is passed over silently, while the wrong signature below ends the game
    // with a notice.
    engine->getRewardFromServer(reward.body, "");
    EXPECT_EQ(engine->getTotalDiamond(), 10);
    EXPECT_TRUE(scene.calls.empty()) << "an unsigned list is not applied";

    // The last body has its closing bracket before the "result" key, so there is no array between
    // the two to cut out. It must end in the same notice as a plain mismatch.
    for (const std::string& body : {reward.body, std::string("{}"), std::string("not json ]"),
                                    std::string(R"(] "result":)")}) {
        scene.calls.clear();
        engine->getRewardFromServer(body, vg::Md5::hex("something else"));
        EXPECT_EQ(engine->getTotalDiamond(), 10) << body;
        EXPECT_EQ(scene.calls, std::vector<std::string>{"EndErrorExitGameTip:GamePlayScene_cpp_18"}) << body;
    }
    // The reason is also stored in the user defaults, where it outlasts the exit.
    EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey("endError", ""), "getRewardError");

    // A signed list with no entries changes nothing and refreshes nothing.
    scene.calls.clear();
    const RewardReply empty = rewardReply("");
    engine->getRewardFromServer(empty.body, empty.check);
    EXPECT_TRUE(scene.calls.empty());
}

TEST_F(ServerRelayTest, PayInformationSetsThePricesTheSaleAndTheLoadedMark) {
    StoreItemHandle* store = StoreItemHandle::getInstance();
    EXPECT_FALSE(engine->isPayInfoLoaded());
    // Numbers are accepted as text or as plain numbers, and the bare 7 in the list is skipped. The
    // price -25.5 is stored without its sign.
    engine->setPayInfo(
        R"({"purchases":[{"type":"4","discount":"80","price":-25.5},{"type":93,"discount":100,"price":"12"},7],)"
        R"("enddate":"2031-02-03 04:05:06","context":"Spring sale"})");
    EXPECT_EQ(store->getStoreItemDiscount(4), 80);
    EXPECT_FLOAT_EQ(store->getStoreItemPrice(4), 25.5f);
    EXPECT_FLOAT_EQ(store->getStoreItemPrice(93), 12.0f);
    EXPECT_EQ(store->getSaleContext(), "Spring sale");
    EXPECT_NE(store->getEndTime(), 0);
    EXPECT_TRUE(engine->isPayInfoLoaded());

    // Without purchases nothing changes but the mark.
    Engine& other = makeEngine(nullptr);
    // The store is shared by all engines, so this second engine would overwrite the sale set above
    // if the empty texts were applied.
    other.setPayInfo(R"({"enddate":"","context":""})");
    EXPECT_TRUE(other.isPayInfoLoaded());
    EXPECT_EQ(store->getStoreItemDiscount(4), 80);
    EXPECT_EQ(store->getSaleContext(), "Spring sale");
}

TEST_F(ServerRelayTest, RankingRowsOfThePlayerAreRenumberedBelowTheOwner) {
    engine->getRankData(
        R"({"result":[{"rank":"1"},{"rank":"2"}],"group":"Gold",)"
        R"("resultme":[{"rank":"5","type":"owner"},{"rank":"3"},{"rank":5}]})",
        "NoRank");
    EXPECT_EQ(engine->getRankingList()->count(), 2u);
    // The owner keeps rank 5 and the better row keeps 3, while the row tied with the owner moves
    // down to 6.
    EXPECT_EQ(ranks(engine->getRankingMe()), (std::vector<std::string>{"5", "3", "6"}));
    EXPECT_EQ(engine->getRankingGroup(), "Gold");
    EXPECT_TRUE(engine->isNoRank());

    // Without an owner row the first row is left out and the others count from 1.
    engine->getRankData(R"({"result":[{"rank":"1"}],"group":7,"resultme":[{"rank":"4"},{"rank":"4"},{"rank":"9"}]})",
                        "NoRank");
    EXPECT_EQ(ranks(engine->getRankingMe()), (std::vector<std::string>{"4", "1", "2"}));
    EXPECT_EQ(engine->getRankingGroup(), "Gold") << "a group that is no text keeps the old one";

    // A list of one never sets the no-rank mark; missing lists become empty ones.
    Engine& fresh = makeEngine(nullptr);
    fresh.getRankData(R"({"result":[{"rank":"1"}]})", "NoRank");
    // The mark needs both the "NoRank" text and more than one row; the first call of this test had
    // two.
    EXPECT_FALSE(fresh.isNoRank());
    fresh.getRankData("not json", "error");
    // Unreadable answers still leave real, empty arrays, so the scene can walk them without a null
    // check.
    ASSERT_NE(fresh.getRankingList(), nullptr);
    EXPECT_EQ(fresh.getRankingList()->count(), 0u);
    EXPECT_EQ(fresh.getRankingMe()->count(), 0u);
}

TEST_F(ServerRelayTest, RequestsAreForwardedAsTheyAre) {
    engine->highestZone = 77;
    engine->saveRankData();
    engine->saveNickData("FRA", "Zoé");
    engine->requestMessage(12, 2);
    // The text is handed over as typed, the ampersand included; the engine does no escaping before
    // the server object gets it.
    engine->saveMessageToServer("hi & bye", 4, 3);
    engine->saveBarrageDataToServer("wow", 5, 140);
    engine->requestBarrageData(140);
    engine->getPayInfo();
    EXPECT_EQ(server->requests,
              (std::vector<std::string>{"saveRankDataToServer", "saveNickDataToServer", "requestMessageFromServer",
                                        "saveMessageToServer", "saveBarrageToServer", "requestBarrageFromServer",
                                        "getPayInfo"}));
    EXPECT_EQ(server->arguments[0], (std::vector<std::string>{"77", "1"}));
    EXPECT_EQ(server->arguments[1], (std::vector<std::string>{"FRA", "Zoé"}));
    EXPECT_EQ(server->arguments[2], (std::vector<std::string>{"12", "2"}));
    EXPECT_EQ(server->arguments[3], (std::vector<std::string>{"hi & bye", "4", "3"}));
    EXPECT_EQ(server->arguments[4], (std::vector<std::string>{"wow", "5", "140"}));
    // The type stays at the 3 of the posted message, not the 2 of the request before it.
    EXPECT_EQ(engine->getMessageType(), 3);
}

TEST_F(ServerRelayTest, AnswersReachTheScene) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> answer;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"ranking", [](Engine& e) { e.openRankingLayer(); }, {"openRankingLayer"}},
        {"ranking failed", [](Engine& e) { e.failedOpenRaningLayer(); },
         {"ShowAlertMessage:E51", "RemoveProgressLayer"}},
        {"nickname saved", [](Engine& e) { e.closeNicknameAlertLayer(); }, {"closeNicknameAlertLayer"}},
        {"nickname refused", [](Engine& e) { e.failedSaveNickData("Bad name"); },
         {"ShowAlertMessage:Bad name", "closeCurrentAlertLayer"}},
        {"messages", [](Engine& e) { e.getMessageData(R"({"list":[]})"); }, {"setMessagesMayLoad:true"}},
        {"message board", [](Engine& e) { e.openMessageLayer(); }, {"openMessageLayer"}},
        {"messages failed", [](Engine& e) { e.requestMsgFailed(); }, {"setMessagesMayLoad:true", "RemoveProgressLayer"}},
        {"message posted", [](Engine& e) { e.SaveMessageResult(); }, {"closeSendMsgLayer"}},
        {"post failed", [](Engine& e) { e.failedSaveMsgData("Too long"); },
         {"ShowAlertMessage:Too long", "RemoveProgressLayer"}},
        {"barrage posted", [](Engine& e) { e.SaveBarrageResult(); }, {"saveBarrageResult"}},
        {"barrage", [](Engine& e) { e.getBarrageData("[1]"); }, {"setBarrageArrived:true", "updateBarrageData"}},
    };
    for (const Case& c : cases) {
        scene.calls.clear();
        c.answer(*engine);
        // The whole list is compared, so an additional call or another order fails as well. In a
        // failed ranking, for example, the alert comes before the progress layer goes.
        EXPECT_EQ(scene.calls, c.calls) << c.what;
    }
    // The scene calls carry no data. The engine keeps the text and the scene fetches it from
    // there, so it must be stored by the time the scene is called.
    EXPECT_EQ(engine->getMessageBoardText(), R"({"list":[]})");
    EXPECT_EQ(engine->getBarrageText(), "[1]");

    // A barrage the scene was waiting for plays at once.
    scene.calls.clear();
    // The pending mark is taken back before playing, so one request plays one barrage and a later
    // answer does not start another.
    scene.barragePlayPending = true;
    engine->getBarrageData("[2]");
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"setBarrageArrived:true", "updateBarrageData",
                                                     "setBarragePlayPending:false", "playBarrageText"}));
}

TEST_F(ServerRelayTest, ShareResults) {
    scene.shareGold = big(300.0);
    engine->shareRewardAvailable = true;

    // Results other than 0, such as this 3, show a text and pay nothing, even with the daily
    // reward available.
    engine->shareMsgResult(3, "wechat");
    EXPECT_EQ(scene.calls, std::vector<std::string>{"ShowAlertMessage:E68"});

    // WeChat: the popup closes and the share gold is paid, diamonds only when the scene says so.
    scene.calls.clear();
    engine->shareMsgResult(0, "wechat");
    EXPECT_EQ(scene.calls,
              (std::vector<std::string>{"ShowAlertMessage:E67", "shareMsgCloseLayer", "UpdateTotalGold:300"}));
    EXPECT_TRUE(server->requests.empty());
    // Moving the clock gives the diamond request a time text of its own, which it sends as its
    // second argument.
    now += 1;
    scene.shareGivesDiamonds = true;
    engine->shareMsgResult(0, "wechat");
    ASSERT_EQ(server->requests, std::vector<std::string>{"saveBuyDiamondToServer"});
    // The fifth argument tells the two grants apart: 60 for the WeChat diamonds, 61 for the daily
    // reward below.
    EXPECT_EQ(server->arguments[0][4], "60");
    EXPECT_EQ(server->arguments[0][1], Engine::GetTime());

    // Any other channel: the daily reward while it is available. The SDK
    // event passes its "target".
    now += 1;
    vg::Dictionary* result = vg::Dictionary::create();
    result->setObject(vg::String::create("appstore"), "target");
    engine->onSdkSocialShareResult(0, result);
    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->arguments[1][4], "61");
    engine->shareRewardAvailable = false;
    now += 1;
    // A result without a dictionary is accepted. With the reward marked as taken by hand, no third
    // request goes out.
    engine->onSdkSocialShareResult(0, nullptr);
    EXPECT_EQ(server->requests.size(), 2u);
}

TEST_F(ServerRelayTest, CountryCodes) {
    // A number without a country gives an empty text, not some default country.
    EXPECT_EQ(Engine::setCountryType(5), "");
    EXPECT_EQ(Engine::setCountryType(2000), "U.N.");
    EXPECT_EQ(Engine::setCountryType(9), "JPN");
}

}  // namespace
}  // namespace enginetest
