/*
 * Checks how a connection translates server replies into calls on its owner. Most tests hand a
 * ready-made response straight to a completion handler and compare the recorder's log with the
 * exact calls expected; the last one sends real requests through the HTTP client. The engine and
 * its connection live in the fixture, while login, registration and server time get connections
 * with owners of their own. Handlers also write to global stores, such as the token, the login
 * status and the configuration, so some tests reset or inspect those around each call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/base/ConfigData.h"
#include "model/base/CurrentLanguage.h"
#include "net/RecordingServerConnectOwners.h"
#include "net/ServerConnectFixture.h"
#include "platform/system/HttpResponse.h"
#include "platform/system/Md5.h"
#include "platform/system/SecureStore.h"
#include "platform/system/UserDefault.h"
#include "services/net/ServerConnect.h"

namespace nettest {
namespace {

using Calls = std::vector<std::string>;

// A response with every field at its default, which the handlers treat as a request that got no
// reply at all.
vg::HttpResponse noAnswer() { return {}; }
// Sets the first field to true, so an error status with a body stays distinct from no answer.
vg::HttpResponse status(long code, std::string body = "{}") { return {true, code, std::move(body)}; }
vg::HttpResponse ok(std::string body) { return status(200, std::move(body)); }

// Looks the text up at run time, so the expectations follow whichever language is current.
std::string tr(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

// An empty list of expected calls is a real expectation: the handler must leave the owner alone.
struct ReplyCase {
    const char* what;
    vg::HttpResponse response;
    // "%B" stands for the reply body.
    Calls expected;
};

// Works on its own copy of the calls. With the body {"a":1}, "getRewardFromServer(%B|cd)" becomes
// "getRewardFromServer({"a":1}|cd)".
Calls withBody(Calls calls, const std::string& body) {
    for (auto& call : calls) {
        // The search goes on behind the inserted text, so a body that itself holds "%B" is not
        // expanded again and cannot loop forever.
        for (auto at = call.find("%B"); at != std::string::npos; at = call.find("%B", at + body.size())) {
            call.replace(at, 2, body);
        }
    }
    return calls;
}

class ServerConnectReply : public ServerConnectFixture {
protected:
    // Feeds each reply to one handler of an engine-owned connection.
    void expectEngineCalls(void (ServerConnect::*handler)(const vg::HttpResponse&),
                           const std::vector<ReplyCase>& cases) {
        // The log is cleared for each case, but the connection and the global stores are not, so
        // what one reply stores is still there for the next.
        for (const ReplyCase& c : cases) {
            engine.calls.clear();
            (connect.*handler)(c.response);
            // Compares whole lists, so an extra call, a missing one or a different order fails the
            // case; the name printed tells which reply it was.
            EXPECT_EQ(engine.calls, withBody(c.expected, c.response.body)) << c.what;
        }
    }

    // A trade reply as the server signs it.
    std::string tradeReply(int itemId, int diamond, int userId = 42, int errorcode = 0, bool goodSignature = true) {
        const std::string tradeNo = "2024115930123";
        // The hash covers trade number, user, diamonds, a fixed "0", item and salt without
        // separators. For item 41 and 125 diamonds that is "2024115930123" + "42" + "125" + "0" +
        // "41" + salt. The "0" does not follow errorcode: a reply with code 9 is still signed with
        // "0". A bad signature appends "x" before hashing, so the token keeps the form of an MD5
        // value and differs only in content.
        const std::string signature =
            vg::Md5::hex(tradeNo + std::to_string(userId) + std::to_string(diamond) + "0" + std::to_string(itemId) +
                         salt() + (goodSignature ? "" : "x"));
        return R"({"diamond":")" + std::to_string(diamond) + R"(","tradeno":")" + tradeNo + R"(","errorcode":")" +
               std::to_string(errorcode) + R"(","userid":")" + std::to_string(userId) + R"(","token":")" + signature +
               R"(","itemid":")" + std::to_string(itemId) + R"(","errorstr":"Success"})";
    }

    // Declared before the connection, which takes its address; members are destroyed in reverse
    // order, so the engine also outlives it.
    RecordingEngine engine;
    ServerConnect connect{&engine};
};

// Accepted because the version list names 1.5.9. The commas around the entries matter: a list with
// 1.5.90 in its place is refused, so a mere prefix is not a match.
const char kLoginOk[] =
    R"({"result":"t0k","errorstr":"Success","errorcode":"0","versioncode":",1.5.8,1.5.9,","loginstatus":"011110",)"
    R"("info":"Maintenance at 3"})";

// Walks through the login decisions from the transport inwards: HTTP status, then the shape of the
// JSON, then errorcode with errorstr, and last the version list.
TEST_F(ServerConnectReply, LoginOutcomes) {
    struct Case {
        const char* what;
        vg::HttpResponse response;
        std::string expected;
    };
    // Also serves below as the mark of the one case that must clear versionAccepted.
    const std::string refused = "getLoginResult(text:" + tr("ServerConnect_1") + ")";
    // A 500 gives code 2 even with a body that would be accepted, so the status is judged first. A
    // 200 reply of the wrong shape hands its whole body to the page: errorcode has to be text, so
    // the number 0 does not count, and info may be null but not absent. Once the shape is right,
    // errorstr and errorcode must match as a pair; "Logged In" with code 1 falls through to the
    // result text.
    const Case cases[] = {
        {"no answer", noAnswer(), "getLoginResult(2)"},
        {"HTTP 500", status(500, kLoginOk), "getLoginResult(2)"},
        {"not JSON", ok("<html>busy</html>"), "getLoginResult(text:<html>busy</html>)"},
        {"not an object", ok(R"(["result"])"), R"(getLoginResult(text:["result"]))"},
        {"no errorcode", ok(R"({"result":"x","errorstr":"Success"})"),
         R"(getLoginResult(text:{"result":"x","errorstr":"Success"}))"},
        {"errorcode of another kind", ok(R"({"result":"x","errorstr":"Success","errorcode":0})"),
         R"(getLoginResult(text:{"result":"x","errorstr":"Success","errorcode":0}))"},
        {"accepted", ok(kLoginOk), "getLoginResult(0)"},
        {"any version with 1.0.2.1",
         ok(R"({"result":"t0k","errorstr":"Success","errorcode":"0","versioncode":"0.9,1.0.2.1",)"
            R"("loginstatus":null,"info":null})"),
         "getLoginResult(0)"},
        {"version refused",
         ok(R"({"result":"t0k","errorstr":"Success","errorcode":"0","versioncode":",1.5.8,1.5.90,",)"
            R"("loginstatus":"1","info":""})"),
         refused},
        {"success without info",
         ok(R"({"result":"t0k","errorstr":"Success","errorcode":"0","versioncode":",1.5.9,","loginstatus":"1"})"),
         R"(getLoginResult(text:{"result":"t0k","errorstr":"Success","errorcode":"0","versioncode":",1.5.9,","loginstatus":"1"}))"},
        {"no such account", ok(R"({"result":"?","errorstr":"No Exist","errorcode":"1"})"), "getLoginResult(4)"},
        {"wrong password", ok(R"({"result":"?","errorstr":"Password Fail","errorcode":"1"})"), "getLoginResult(5)"},
        {"logged in elsewhere", ok(R"({"result":"?","errorstr":"Logged In","errorcode":"2"})"), "getLoginResult(6)"},
        {"Logged In needs code 2", ok(R"({"result":"Come back later","errorstr":"Logged In","errorcode":"1"})"),
         "getLoginResult(text:Come back later)"},
        {"code 0 without Success", ok(R"({"result":"Odd","errorstr":"Hmm","errorcode":"0"})"),
         "getLoginResult(text:Odd)"},
    };
    for (const Case& c : cases) {
        // A new page for each case starts with an empty log, so nothing has to be cleared.
        RecordingLoginPage page;
        ServerConnect login(&page);
        // SetUp() has stored a token, and an accepted case leaves "t0k" behind. Without the
        // removal, a refused login could not be shown to store nothing.
        vg::SecureStore::getInstance().remove("token");
        vg::UserDefault::getInstance().deleteValueForKey("loginstatus");
        // The refused version leaves this false, which would spoil the check for the cases after
        // it.
        CurrentLanguage::getInstance()->versionAccepted = true;

        login.onHttpLoginConnectComplete(c.response);

        EXPECT_EQ(page.calls, Calls{c.expected}) << c.what;
        // Only result 0 may store the token. A refused version must not, although the server
        // reported success and sent one.
        const bool stored = c.expected == "getLoginResult(0)";
        EXPECT_EQ(vg::SecureStore::getInstance().getString("token"), stored ? "t0k" : "") << c.what;
        // Other failures leave the flag as it was; only a reply refused for its version turns it
        // off.
        EXPECT_EQ(CurrentLanguage::getInstance()->versionAccepted, c.expected != refused) << c.what;
    }
}

// The token from SetUp() is left in place here, so the login has to replace an existing one.
TEST_F(ServerConnectReply, AcceptedLoginKeepsTokenProtectedAndStatusAndNotice) {
    RecordingLoginPage page;
    ServerConnect login(&page);
    login.onHttpLoginConnectComplete(ok(kLoginOk));

    EXPECT_EQ(page.calls, Calls{"getLoginResult(0)"});
    // Rereads the store, since a token kept only in memory would otherwise pass the next check as
    // well.
    vg::SecureStore::getInstance().reload();
    EXPECT_EQ(vg::SecureStore::getInstance().getString("token"), "t0k") << "flushed to protected storage";
    EXPECT_FALSE(vg::UserDefault::getInstance().hasKey("token")) << "never in the stored settings";
    EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey("loginstatus"), "011110");
    EXPECT_EQ(CurrentLanguage::getInstance()->getServerNoticeStr(), "Maintenance at 3");
}

// Registration reads the same reply format as login but maps it differently, so its results cannot
// be derived from the login cases.
TEST_F(ServerConnectReply, RegisterOutcomes) {
    const std::string refused = "getRegisterResult(text:" + tr("ServerConnect_1") + ")";
    struct Case {
        const char* what;
        vg::HttpResponse response;
        std::string expected;
    };
    // The server's codes are not the page's codes: server 1 becomes 3, and server 3 becomes 2, the
    // same result as no answer. Code 4 shows the result text. With code 0 any errorstr will do,
    // where login insists on "Success". A versioncode sent as the number 159 counts as a version
    // that does not match, so the page gets the refusal text and not the raw body.
    const Case cases[] = {
        {"no answer", noAnswer(), "getRegisterResult(2)"},
        {"not JSON", ok("oops"), "getRegisterResult(text:oops)"},
        {"exists", ok(R"({"result":"?","errorstr":"x","errorcode":"1"})"), "getRegisterResult(3)"},
        {"server code 3 is no answer", ok(R"({"result":"?","errorstr":"x","errorcode":"3"})"), "getRegisterResult(2)"},
        {"other code", ok(R"({"result":"Name too long","errorstr":"x","errorcode":"4"})"),
         "getRegisterResult(text:Name too long)"},
        {"registered, errorstr not consulted",
         ok(R"({"result":"t0k","errorstr":"whatever","errorcode":"0","versioncode":",1.5.9,","loginstatus":"1",)"
            R"("info":""})"),
         "getRegisterResult(0)"},
        {"a versioncode that is no text is refused",
         ok(R"({"result":"t0k","errorstr":"Success","errorcode":"0","versioncode":159,"loginstatus":"1","info":""})"),
         refused},
    };
    for (const Case& c : cases) {
        RecordingRegisterPage page;
        ServerConnect registering(&page);
        // Clears the token left by SetUp() or by an accepted case, so that a failed registration
        // must leave the store empty.
        vg::SecureStore::getInstance().remove("token");
        registering.onHttpRegisterConnectComplete(c.response);
        EXPECT_EQ(page.calls, Calls{c.expected}) << c.what;
        EXPECT_EQ(vg::SecureStore::getInstance().getString("token"), c.expected == "getRegisterResult(0)" ? "t0k" : "")
            << c.what;
    }
}

TEST_F(ServerConnectReply, SavedGameDownload) {
    // One fixed substitute stands in for every unusable reply: body "Server Error", status
    // "Error", code 1 and an empty check value.
    const Calls serverError{"getCheckData(Server Error|Error|1|)"};
    // An errorcode of 1 is still a usable reply and goes to the engine with its body. A null
    // chkToken arrives as empty text, while a missing errorstr makes the whole reply unusable.
    expectEngineCalls(
        &ServerConnect::onHttpGetDataConnectComplete,
        {
            {"new account",
             ok(R"({"errorcode":"0","errorstr":"NoData","result":"42","loginVersion":"3","notice":"0","chkToken":"ab"})"),
             {"getCheckData(%B|NoData|0|ab)"}},
            {"null check", ok(R"({"errorcode":"1","errorstr":"Error","chkToken":null})"), {"getCheckData(%B|Error|1|)"}},
            {"no answer", noAnswer(), serverError},
            {"HTTP 500", status(500), serverError},
            {"not JSON", ok("<html>"), serverError},
            {"not an object", ok("[]"), serverError},
            {"no errorstr", ok(R"({"errorcode":"0"})"), serverError},
        });
    // Only the first reply carried a loginVersion. The six after it had none and must not have
    // overwritten the stored value.
    EXPECT_EQ(ConfigData::getInstance()->loginVersion, "3") << "sent back with every save";
    EXPECT_TRUE(server.captured().empty()) << "no rewards waiting";

    engine.calls.clear();
    // The notice value "1" makes the handler send a request of its own, where "0" above sent none.
    // That request goes through the HTTP client, hence the wait.
    connect.onHttpGetDataConnectComplete(ok(R"({"errorcode":"0","errorstr":"Success","result":[],"notice":"1"})"));
    ASSERT_TRUE(waitForReplies());
    // Fatal on a mismatch, because the next line reads the first element.
    ASSERT_EQ(server.captured().size(), 1u) << "rewards are waiting";
    // The fixture's token "tok en&1" appears encoded: the space as '+' and the '&' as "%26". Left
    // raw, the '&' would end the parameter early.
    EXPECT_EQ(server.captured()[0].target, "/mother_android/getReward.php?token=tok+en%261");
}

TEST_F(ServerConnectReply, RewardsPayInformationAndSaveState) {
    // A failed reward request is silent: the engine gets no call for an error code, a bad status
    // or an unreadable body. A missing chkToken does not stop the reply; it is passed on as empty
    // text.
    expectEngineCalls(&ServerConnect::onHttpGetRewardConnectComplete,
                      {
                          {"granted", ok(R"({"errorcode":"0","errorstr":"Success","result":[],"chkToken":"cd"})"),
                           {"getRewardFromServer(%B|cd)"}},
                          {"unsigned", ok(R"({"errorcode":"0","result":[]})"), {"getRewardFromServer(%B|)"}},
                          {"error code", ok(R"({"errorcode":"1"})"), {}},
                          {"HTTP 500", status(500), {}},
                          {"not JSON", ok("<html>"), {}},
                          {"no answer", noAnswer(), {}},
                      });
    // Payment information is passed on whole, and failures are silent here too.
    expectEngineCalls(&ServerConnect::onHttpGetPayInfoConnectComplete,
                      {
                          {"configuration", ok(R"({"purchases":[]})"), {"setPayInfo(%B)"}},
                          {"HTTP 404", status(404), {}},
                          {"not JSON", ok("<html>"), {}},
                      });
    // A save is answered in every case with one state, and -1 covers whatever gives no code. The
    // status outranks the body, so a 500 with errorcode "0" is still -1. Unlike login, this
    // handler takes the code as text or as a number: 3 without quotes gives state 3.
    expectEngineCalls(&ServerConnect::onHttpSaveDataConnectComplete,
                      {
                          {"saved", ok(R"({"errorcode":"0"})"), {"getSavedStateFromServer(0)"}},
                          {"elsewhere", ok(R"({"errorcode":"2"})"), {"getSavedStateFromServer(2)"}},
                          {"number code", ok(R"({"errorcode":3})"), {"getSavedStateFromServer(3)"}},
                          {"null code", ok(R"({"errorcode":null})"), {"getSavedStateFromServer(-1)"}},
                          {"no code", ok("{}"), {"getSavedStateFromServer(-1)"}},
                          {"not JSON", ok("saved!"), {"getSavedStateFromServer(-1)"}},
                          {"HTTP 500", status(500, R"({"errorcode":"0"})"), {"getSavedStateFromServer(-1)"}},
                          {"no answer", noAnswer(), {"getSavedStateFromServer(-1)"}},
                      });
}

TEST_F(ServerConnectReply, ServerTime) {
    RecordingApplication application;
    ServerConnect time(&application);
    // The body is a bare number, not JSON, and a trailing newline does no harm. 4102444800 is
    // above 2147483647, so it shows that the value does not pass through a signed 32-bit integer.
    // Text that is no number, a bad status and no answer all give 0, even when the 500 carries a
    // valid time.
    const std::pair<vg::HttpResponse, const char*> cases[] = {
        {ok("1450003600"), "UpdateServerTime(1450003600)"},
        {ok("1450003600\n"), "UpdateServerTime(1450003600)"},
        {ok("4102444800"), "UpdateServerTime(4102444800)"},
        {ok("soon"), "UpdateServerTime(0)"},
        {status(500, "1450003600"), "UpdateServerTime(0)"},
        {noAnswer(), "UpdateServerTime(0)"},
    };
    for (const auto& [response, expected] : cases) {
        // The application is shared by the cases, so its log has to be emptied by hand.
        application.calls.clear();
        time.onHttpRequestServerTimeComplete(response);
        EXPECT_EQ(application.calls, Calls{expected}) << response.body;
    }
}

// The order is part of the contract: the balance is updated before the save, and the trade is
// completed last, after the save has been asked for.
TEST_F(ServerConnectReply, ConfirmedTradesApplyInOrder) {
    struct Case {
        int itemId;
        Calls expected;
    };
    // The item decides two things. The mode passed with the new total is 2 for item 41, 1 for item
    // 21 and 0 for the rest here. The extra callback also moves: items 2, 14 and 7 get theirs
    // after the save, item 62 before the balance changes, and items 93 and 80 between the balance
    // and the store update.
    const Case cases[] = {
        {41, {"updateUIByItemid(41|2024115930123)", "addTotalDiamond(125|2)",
              "updateStoreLayerState()", "saveDataToServer(true)",
              "CompleteTrade(2024115930123)"}},
        {21, {"updateUIByItemid(21|2024115930123)", "addTotalDiamond(125|1)",
              "updateStoreLayerState()", "saveDataToServer(true)",
              "CompleteTrade(2024115930123)"}},
        {2, {"updateUIByItemid(2|2024115930123)", "addTotalDiamond(125|0)",
             "updateStoreLayerState()", "saveDataToServer(true)",
             "buyDiamondCallBack1(2)", "CompleteTrade(2024115930123)"}},
        {14, {"updateUIByItemid(14|2024115930123)", "addTotalDiamond(125|0)",
              "updateStoreLayerState()", "saveDataToServer(true)",
              "buyDiamondCallBack1(14)", "CompleteTrade(2024115930123)"}},
        {7, {"updateUIByItemid(7|2024115930123)", "addTotalDiamond(125|0)",
             "updateStoreLayerState()", "saveDataToServer(true)",
             "buyDiamondCallBack2()", "CompleteTrade(2024115930123)"}},
        {62, {"updateUIByItemid(62|2024115930123)", "buyDiamondCallBack1(62)",
              "addTotalDiamond(125|0)", "updateStoreLayerState()",
              "saveDataToServer(true)", "CompleteTrade(2024115930123)"}},
        {93, {"updateUIByItemid(93|2024115930123)", "addTotalDiamond(125|0)",
              "startSendBarrageData()", "updateStoreLayerState()",
              "saveDataToServer(true)", "CompleteTrade(2024115930123)"}},
        {80, {"updateUIByItemid(80|2024115930123)", "addTotalDiamond(125|0)",
              "redBagDiamondBack()", "updateStoreLayerState()",
              "saveDataToServer(true)", "CompleteTrade(2024115930123)"}},
    };
    for (const Case& c : cases) {
        engine.calls.clear();
        // The 125 is the new total from the server and not an amount to add, so it reaches
        // addTotalDiamond() unchanged.
        connect.onHttpGetDiamondStateConnectComplete(ok(tradeReply(c.itemId, 125)));
        EXPECT_EQ(engine.calls, c.expected) << "item " << c.itemId;
    }
}

// None of the expected lists holds addTotalDiamond() or saveDataToServer(), which is what the
// test's name promises.
TEST_F(ServerConnectReply, TradeFailuresNeverChangeTheBalance) {
    // The first four cases leave the trade open, so CompleteTrade() is absent; a 500 does so even
    // with a correctly signed body. The other four close it. Where the reply has no tradeno, the
    // trade number is empty and the line reads "CompleteTrade()". The errorstr "1003" is passed on
    // as the number 1003. The reply for user 43 is correctly signed but does not belong to user
    // 42, while a bad signature closes the trade without showing an error.
    expectEngineCalls(
        &ServerConnect::onHttpGetDiamondStateConnectComplete,
        {
            {"no answer: still pending", noAnswer(), {"RemoveProgressLayer()"}},
            {"HTTP 500: still pending", status(500, tradeReply(5, 125)), {"failedBuyGoods()"}},
            {"not JSON: still pending", ok("<html>"), {"failedBuyGoods()"}},
            {"not settled yet", ok(tradeReply(5, 125, 42, 9)), {"GameCheckTradeOrder(2024115930123)"}},
            {"refused code", ok(R"({"errorcode":"1","errorstr":"1003","itemid":"52","userid":"42"})"),
             {"ShowBuyDiamondError(52|1003)", "CompleteTrade()"}},
            {"another account", ok(tradeReply(5, 125, 43)),
             {"ShowBuyDiamondError(5|0)", "CompleteTrade(2024115930123)"}},
            {"bad signature", ok(tradeReply(5, 125, 42, 0, false)), {"CompleteTrade(2024115930123)"}},
            {"unsigned", ok(R"({"diamond":"999","errorcode":"0","userid":"42","itemid":"5"})"), {"CompleteTrade()"}},
        });
}

TEST_F(ServerConnectReply, RankingAndNickname) {
    // The data must reach the engine before the layer opens. A reply without errorcode counts as
    // success here, where a save would report -1, and a missing errorstr is replaced by "error".
    expectEngineCalls(&ServerConnect::onHttpSaveRankDataConnectComplete,
                      {
                          {"ranking", ok(R"({"errorcode":"0","errorstr":"NoRank","result":[]})"),
                           {"getRankData(%B|NoRank)", "openRankingLayer()"}},
                          {"a missing code reads as 0", ok(R"({"result":[]})"),
                           {"getRankData(%B|error)", "openRankingLayer()"}},
                          {"error code", ok(R"({"errorcode":"1","errorstr":"x"})"), {"failedOpenRaningLayer()"}},
                          {"HTTP 500", status(500), {"failedOpenRaningLayer()"}},
                          {"not JSON", ok("<html>"), {"failedOpenRaningLayer()"}},
                          {"no answer", noAnswer(), {"failedOpenRaningLayer()"}},
                      });
    // Three texts for three kinds of failure, looked up once because the language does not change
    // within the test.
    const std::string wordError = "failedSaveNickData(" + tr("ServerConnect_2") + ")";
    const std::string notSent = "failedSaveNickData(" + tr("Engine_cpp_50") + ")";
    const std::string notSaved = "failedSaveNickData(" + tr("Engine_cpp_54") + ")";
    // Code 1 splits on errorstr: "WordError" has its own text and anything else, such as
    // "TooLong", gets the general one without the server's word being shown. Other codes and
    // transport failures share the third text.
    expectEngineCalls(&ServerConnect::onHttpSaveNickDataConnectComplete,
                      {
                          {"saved", ok(R"({"errorcode":"0","errorstr":"Success"})"), {"closeNicknameAlertLayer()"}},
                          {"forbidden word", ok(R"({"errorcode":"1","errorstr":"WordError"})"), {wordError}},
                          {"refused", ok(R"({"errorcode":"1","errorstr":"TooLong"})"), {notSent}},
                          {"other code", ok(R"({"errorcode":"4"})"), {notSaved}},
                          {"HTTP 500", status(500), {notSaved}},
                          {"not JSON", ok("<html>"), {notSaved}},
                          {"no answer", noAnswer(), {notSaved}},
                      });
}

TEST_F(ServerConnectReply, MessagesAndBarrage) {
    // As with the ranking, the list is handed over before its layer opens, but each failure here
    // is reported to the engine.
    expectEngineCalls(&ServerConnect::onHttpRequestMessageComplete,
                      {
                          {"list", ok(R"({"errorcode":"0","result":[]})"), {"getMessageData(%B)", "openMessageLayer()"}},
                          {"error code", ok(R"({"errorcode":"1"})"), {"requestMsgFailed()"}},
                          {"HTTP 500", status(500), {"requestMsgFailed()"}},
                          {"not JSON", ok("<html>"), {"requestMsgFailed()"}},
                          {"no answer", noAnswer(), {"requestMsgFailed()"}},
                      });
    const std::string notSent = "failedSaveMsgData(" + tr("Engine_cpp_50") + ")";
    // The new balance is applied before the result is announced. Without userdiamond the balance
    // is left alone and not set to 0. A refusal shows the server's own errorstr, and an unknown
    // code only removes the progress layer.
    expectEngineCalls(&ServerConnect::onHttpSaveMessageComplete,
                      {
                          {"posted", ok(R"({"errorcode":"0","userdiamond":"15"})"),
                           {"addTotalDiamond(15|0)", "SaveMessageResult()"}},
                          {"posted, no balance", ok(R"({"errorcode":"0"})"), {"SaveMessageResult()"}},
                          {"refused", ok(R"({"errorcode":"1","errorstr":"No diamonds"})"),
                           {"failedSaveMsgData(No diamonds)"}},
                          {"other code", ok(R"({"errorcode":"2"})"), {"RemoveProgressLayer()"}},
                          {"HTTP 500", status(500), {notSent}},
                          {"not JSON", ok("<html>"), {notSent}},
                          {"no answer", noAnswer(), {notSent}},
                      });
    // Differs from messages in one point: userdiamond is ignored, so the 15 sent here must not
    // lead to addTotalDiamond(). The refusal has no errorstr and therefore shows "error".
    expectEngineCalls(&ServerConnect::onHttpSaveBarrageComplete,
                      {
                          {"posted", ok(R"({"errorcode":"0","userdiamond":"15"})"), {"SaveBarrageResult()"}},
                          {"refused", ok(R"({"errorcode":"1"})"), {"failedSaveMsgData(error)"}},
                          {"other code", ok(R"({"errorcode":"3"})"), {"RemoveProgressLayer()"}},
                          {"HTTP 500", status(500), {notSent}},
                          {"no answer", noAnswer(), {notSent}},
                      });
    // Failures are silent here, unlike those of the message list, which call requestMsgFailed().
    expectEngineCalls(&ServerConnect::onHttpRequestBarrageComplete,
                      {
                          {"list", ok(R"({"errorcode":"0","barrage":[]})"), {"getBarrageData(%B)"}},
                          {"error code", ok(R"({"errorcode":"1"})"), {}},
                          {"HTTP 500", status(500), {}},
                          {"not JSON", ok("<html>"), {}},
                          {"no answer", noAnswer(), {}},
                      });
}

// The same handlers over the wire: a refused connection, a server error and
// a real answer each reach the owner through the HTTP client.
TEST_F(ServerConnectReply, RepliesArriveThroughTheHttpClient) {
    // Answers are set before anything is sent, since a path without one gets 200 and "{}". The 500
    // carries a body that would mean success, to show that the status survives the trip through
    // the client.
    server.answer("/mother_android/saveData.php", 500, R"({"errorcode":"0"})");
    server.answer("/mother_android/getRank.php", 200, R"({"errorcode":"0","errorstr":"Success"})");
    connect.saveDataToServer(IGameServer::SaveValues{}, "{}", false);
    connect.saveRankDataToServer(3, true);
    ASSERT_TRUE(waitForReplies());
    // Two requests are under way at once and may finish in either order, so the log is sorted
    // before it is compared. This gives up the order of the two ranking calls, which the ranking
    // test checks.
    std::sort(engine.calls.begin(), engine.calls.end());
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(engine.calls, (Calls{"getRankData({\"errorcode\":\"0\",\"errorstr\":\"Success\"}|Success)",
                                   "getSavedStateFromServer(-1)", "openRankingLayer()"}));

    // Nothing listens on this port any more.
    std::string closedUrl;
    {
        // The server lives only inside this block. Its address is kept as a copy, and the port is
        // closed by the time the address is used.
        CapturingGameServer gone;
        closedUrl = gone.baseUrl();
    }
    // The fixture's own server keeps running but is no longer the target; TearDown() resets the
    // configuration.
    pointServerUrlAt(closedUrl);
    engine.calls.clear();
    connect.getDataFromServer();
    ASSERT_TRUE(waitForReplies());
    // A refused connection ends in the same substitute call that the default response gave when
    // passed directly to the handler.
    EXPECT_EQ(engine.calls, Calls{"getCheckData(Server Error|Error|1|)"});
}

}  // namespace
}  // namespace nettest
