/*
 * Drives ServerConnect against a recording server and checks what travels: the method, target and
 * body of a request, the timeouts it leaves behind, and who hears of the reply. A test calls a
 * request method, lets waitForReplies finish the exchange, and only then reads server.captured().
 * The HTTP client is a shared singleton, so timeouts set by one request are still there for the
 * next one. Expected signatures are computed with RequestSignature over the plain values, before
 * form encoding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/base/ConfigData.h"
#include "net/RecordingServerConnectOwners.h"
#include "net/ServerConnectFixture.h"
#include "platform/base/Dictionary.h"
#include "platform/system/HttpClient.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/Log.h"
#include "model/base/RequestSignature.h"
#include "platform/base/String.h"
#include "services/net/ServerConnect.h"

namespace nettest {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The engine is declared before the connection that gets its address, so it is destroyed after it.
// It records the calls made on it, which lets a test prove that none arrived.
class ServerConnectRequest : public ServerConnectFixture {
protected:
    // Sends one request and returns what the server saw.
    Captured sendOne(const std::function<void(ServerConnect&)>& request) {
        // Clearing first makes the count of one below refer to this request alone, even when a
        // test sends several in a loop.
        server.clear();
        request(connect);
        EXPECT_TRUE(waitForReplies());
        const auto seen = server.captured();
        EXPECT_EQ(seen.size(), 1u);
        // The helper returns a value, so it cannot use the fatal ASSERT macros. With nothing
        // captured the size check has already failed, and an empty Captured keeps front() from
        // being called on an empty list.
        return seen.empty() ? Captured{} : seen.front();
    }

    IGameServer::SaveValues saveValues() const {
        IGameServer::SaveValues values;
        // Numbered values make a swap visible: if values 3 and 4 changed places, field 3 would
        // hold v4. The three texts below bring in characters that form encoding has to escape,
        // such as &, =, quotes, tabs and line breaks, and the + of 1e+20, which would be decoded
        // as a space if it went out raw.
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = "v" + std::to_string(i);
        values[25] = R"({"heroesKey":[{"id":1,"level":5}],"note":"a&b=c"})";  // heroData
        values[28] = R"({"upgradeKey":[{"cost":"1e+20"}]})";                 // upgradeData
        values[33] = "{\n\t\"gildedMaxLevel\":\t100\n}";                      // treasureGilded
        return values;
    }

    RecordingEngine engine;
    ServerConnect connect{&engine};
};

TEST_F(ServerConnectRequest, EveryRequestHasItsPathFieldsEncodingAndTimeouts) {
    // The adjacent literals join into one text, 12042go go!41700000000: zone, user id, memo,
    // colour and time without separators. The memo is signed with its plain space and exclamation
    // mark, although the body carries it as go+go%21.
    const std::string barrageSignature = RequestSignature::of("120" "42" "go go!" "4" "1700000000", salt());
    struct Case {
        const char* what;
        std::function<void(ServerConnect&)> send;
        const char* method;
        std::string target;
        std::string body;
        int timeout;  // 0: the client's values are left alone
    };
    // Targets and bodies are compared as whole strings, so the order of the fields counts as well
    // as their encoding. The token appears as tok+en%261, which decodes to "tok en&1", so a
    // request that forgot to encode it would fail here. In the trade, token is the first argument
    // and the user's own token goes into usertoken; in the barrage, token holds the signature. The
    // purchase check shows control bytes escaped, with \x03 as %03 and \x7f as %7F, while the
    // letter q stays as it is.
    const Case cases[] = {
        {"login: the password with & and = is one field", [](ServerConnect& c) { c.userLogin("ann", "p&ss word=1"); },
         "GET",
         "/mother_android/login.php?username=ann&password=p%26ss+word%3D1&accounttype=marlix&ostype=2&gametype=1"
         "&version=1.5.9",
         "", 0},
        {"register", [](ServerConnect& c) { c.userRegister("bo b", "x&y"); }, "GET",
         "/mother_android/register.php?username=bo+b&password=x%26y&accounttype=marlix&ostype=2&gametype=1", "", 0},
        {"saved game", [](ServerConnect& c) { c.getDataFromServer(); }, "GET",
         "/mother_android/getData.php?token=tok+en%261", "", 5},
        {"rewards", [](ServerConnect& c) { c.getRewardFromServer(); }, "GET",
         "/mother_android/getReward.php?token=tok+en%261", "", 10},
        {"pay information", [](ServerConnect& c) { c.getPayInfo(); }, "GET",
         "/mother_android/purchase_check/pay_config.json", "", 10},
        {"server time", [](ServerConnect& c) { c.requestServerTime(); }, "GET", "/mother_android/getTime.php", "", 5},
        {"trade",
         [](ServerConnect& c) { c.saveBuyDiamondToServer("5f0e", "2024115930123", "42", "100", "5", "6.000000"); },
         "POST", "/mother_android/buyDiamond.php",
         "token=5f0e&tradeno=2024115930123&userid=42&diamond=100&itemid=5&totalfee=6.000000&usertoken=tok+en%261", 10},
        {"nickname, country first", [](ServerConnect& c) { c.saveNickDataToServer("CHN", "Li & Lu"); }, "POST",
         "/mother_android/setNick.php", "token=tok+en%261&country=CHN&nickname=Li+%26+Lu", 10},
        {"ranking shown", [](ServerConnect& c) { c.saveRankDataToServer(120, true); }, "POST",
         "/mother_android/getRank.php", "token=tok+en%261&highestzone=120&isshowme=1", 10},
        {"ranking hidden", [](ServerConnect& c) { c.saveRankDataToServer(7, false); }, "POST",
         "/mother_android/getRank.php", "token=tok+en%261&highestzone=7&isshowme=0", 10},
        {"message list: type first, no token", [](ServerConnect& c) { c.requestMessageFromServer(7, 2); }, "POST",
         "/mother_android/getMessage.php", "mtype=2&mid=7", 5},
        {"message", [](ServerConnect& c) { c.saveMessageToServer("hi=all", 3, 1); }, "POST",
         "/mother_android/sendMessage.php", "token=tok+en%261&memo=hi%3Dall&mcolor=3&mtype=1", 10},
        {"barrage, signed before encoding", [](ServerConnect& c) { c.saveBarrageToServer("go go!", 4, 120); }, "POST",
         "/mother_android/sendBarrage.php",
         "token=" + barrageSignature + "&memo=go+go%21&time=1700000000&mcolor=4&mzone=120&userid=42", 10},
        {"barrage list", [](ServerConnect& c) { c.requestBarrageFromServer(120); }, "POST",
         "/mother_android/getBarrage.php", "token=tok+en%261&mzone=120", 5},
        {"purchase record: the combined check is encoded",
         [](ServerConnect& c) { c.savePurchaseToServer("2", "1", std::string("\x03q&\x7f"), "350"); }, "POST",
         "/mother_android/savePurchase.php",
         "token=tok+en%261&purchaseItemID=2&purchaseNum=1&checkPurchase=%03q%26%7F&getNum=350", 0},
    };
    auto& client = vg::HttpClient::getInstance();
    for (const Case& c : cases) {
        // Set again for each case, because the case before may have changed them. 17 and 19 differ
        // from the 5 and 10 the requests use and from each other, so an untouched value can be
        // told from one that was set or swapped.
        client.setTimeoutForConnect(17);
        client.setTimeoutForRead(19);
        const Captured seen = sendOne(c.send);
        EXPECT_EQ(seen.method, c.method) << c.what;
        EXPECT_EQ(seen.target, c.target) << c.what;
        EXPECT_EQ(seen.body, c.body) << c.what;
        // A request that sets timeouts gives both the same value: 5 expects 5 and 5, while 0
        // expects 17 and 19 unchanged.
        EXPECT_EQ(client.getTimeoutForConnect(), c.timeout ? c.timeout : 17) << c.what;
        EXPECT_EQ(client.getTimeoutForRead(), c.timeout ? c.timeout : 19) << c.what;
    }
}

TEST_F(ServerConnectRequest, LoginKeepsTheTimeoutsOfTheRequestBefore) {
    auto& client = vg::HttpClient::getInstance();
    connect.userLogin("ann", "pw");
    // The timeouts are read as soon as the call returns, without waiting for the reply. No request
    // of this test has set them yet, so the login leaves 30 and 60 in place.
    EXPECT_EQ(client.getTimeoutForConnect(), 30);
    EXPECT_EQ(client.getTimeoutForRead(), 60);
    connect.requestServerTime();
    connect.userLogin("ann", "pw");
    // The time request put both values to 5, and the second login goes out with those instead of
    // going back to 30 and 60.
    EXPECT_EQ(client.getTimeoutForConnect(), 5);
    EXPECT_EQ(client.getTimeoutForRead(), 5);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server.captured().size(), 3u);
}

TEST_F(ServerConnectRequest, SavePostsEveryValueInOrderSignedBeforeEncoding) {
    ConfigData::getInstance()->loginVersion = "7";
    const std::string equip = R"({"equipKey":[{"id":3}]})";
    const IGameServer::SaveValues values = saveValues();

    // The same values are sent twice, so the only difference expected between the two bodies is
    // the closing from field of a shop save.
    for (const bool shop : {false, true}) {
        const Captured seen = sendOne([&](ServerConnect& c) { c.saveDataToServer(values, equip, shop); });
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.target, "/mother_android/saveData.php");
        // Nothing of the JSON texts travels raw.
        EXPECT_EQ(seen.body.find_first_of("{}\"\t\n"), std::string::npos) << seen.body;

        const Fields fields = decodeForm(seen.body);
        // One token, the values, then localtime, chkToken, loginVersion and equip, plus from for a
        // shop save. The check is fatal because the indexes below would otherwise run past the end
        // of a short list.
        ASSERT_EQ(fields.size(), 1 + values.size() + 4 + (shop ? 1 : 0));
        EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"token", kToken}));
        // The signed text is rebuilt in the order of the body: token, values, time, equip. The
        // loginVersion field travels between the signature and equip but is not part of what is
        // signed.
        std::string signedText = kToken;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(fields[1 + i].first, ServerConnect::kSaveValueNames[i]);
            EXPECT_EQ(fields[1 + i].second, values[i]);
            signedText += values[i];
        }
        const std::size_t tail = 1 + values.size();
        EXPECT_EQ(fields[tail], (std::pair<std::string, std::string>{"localtime", "1700000000"}));
        EXPECT_EQ(fields[tail + 1].first, "chkToken");
        EXPECT_EQ(fields[tail + 1].second, RequestSignature::of(signedText + "1700000000" + equip, salt()));
        EXPECT_EQ(fields[tail + 2], (std::pair<std::string, std::string>{"loginVersion", "7"}));
        EXPECT_EQ(fields[tail + 3], (std::pair<std::string, std::string>{"equip", equip}));
        if (shop) {
            // "&from=shop" is ten characters long, so this compares exactly the end of the body.
            EXPECT_EQ(seen.body.substr(seen.body.size() - 10), "&from=shop");
        } else {
            // The last & of the body has to be the one that starts equip, which means no field
            // follows it.
            EXPECT_EQ(seen.body.rfind("&equip="), seen.body.rfind('&')) << "the equip field ends the body";
        }
    }
    // The loop above compares the body with this same table, so it could not notice a wrong name
    // in the table. These two literals pin an early and a late entry.
    EXPECT_EQ(ServerConnect::kSaveValueNames[0], std::string("currentDps"));
    EXPECT_EQ(ServerConnect::kSaveValueNames[35], std::string("dpsCoefficient"));
}

TEST_F(ServerConnectRequest, SdkLoginSendsTheAuthAnswerAsJsonEncodedOnce) {
    vg::Dictionary* account = vg::Dictionary::create();
    account->setObject(vg::String::create("yijie"), "3rdplatform");
    account->setObject(vg::String::create("u&1 2"), "userId");
    const Captured seen = sendOne([&](ServerConnect& c) { c.sdkUserLogin(account); });

    EXPECT_EQ(seen.method, "GET");
    // A brace encoded once is %7B; encoded twice it would begin with %257B and fail this prefix
    // check.
    ASSERT_EQ(seen.target.rfind("/mother_android/3rd_login.php?extra=%7B", 0), 0u) << seen.target;
    const Fields fields = decodeForm(seen.target.substr(seen.target.find('?') + 1));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].first, "extra");
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"ostype", "2"}));
    EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"version", "1.5.9"}));
    // Decoding the query once has to give text that parses as JSON. The user id contains & and a
    // space, so it comes back whole only if encoding and decoding match. The JSON is compared by
    // key, which leaves the order of its keys open.
    vg::Dictionary* sent = vg::JsonConverter::dictionaryFrom(fields[0].second);
    ASSERT_NE(sent, nullptr) << fields[0].second;
    auto* userId = dynamic_cast<vg::String*>(sent->objectForKey("userId"));
    ASSERT_NE(userId, nullptr);
    EXPECT_EQ(userId->getString(), "u&1 2");
}

TEST_F(ServerConnectRequest, NothingOfARequestOrItsReplyIsLogged) {
    // The sink holds a reference to this vector, so it is removed before the lines are examined.
    std::vector<std::string> lines;
    vg::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    RecordingLoginPage page;
    {
        // The page is declared outside this block and outlives the connection that reports to it.
        // The block waits for the page's callback, so the lines cover the reply's handling as well
        // as the sending.
        ServerConnect login(&page);
        server.answer("/mother_android/login.php", 200,
                      R"({"result":"secret-token","errorstr":"Success","errorcode":"0","versioncode":",1.5.9,",)"
                      R"("loginstatus":"011111","info":""})");
        login.userLogin("ann", "hunter2&x");
        ASSERT_TRUE(testsupport::drainMainThreadUntil([&] { return !page.calls.empty(); }));
    }
    vg::Log::setSink(nullptr);
    EXPECT_EQ(page.calls, std::vector<std::string>{"getLoginResult(0)"});
    // The list covers the password, the token of the reply, the path and the host. Other lines may
    // be logged, as long as they contain none of these.
    for (const auto& line : lines) {
        for (const char* secret : {"hunter2", "secret-token", "login.php", "127.0.0.1"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(ServerConnectRequest, RepliesToADetachedOrDestroyedConnectionReachNobody) {
    connect.getDataFromServer();
    // Detaching comes after the request has been issued, so its reply has to find the owner gone.
    connect.detachOwner();
    {
        // This connection is destroyed right after its request, so the reply may arrive when the
        // object no longer exists. The engine outlives it and would record a call that got
        // through.
        ServerConnect shortLived(&engine);
        shortLived.getDataFromServer();
    }
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server.captured().size(), 2u) << "the requests still go out";
    EXPECT_TRUE(engine.calls.empty());

    // A detached connection still sends (a last save), and still tells nobody.
    connect.getDataFromServer();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server.captured().size(), 3u);
    EXPECT_TRUE(engine.calls.empty());
}

}  // namespace
}  // namespace nettest
