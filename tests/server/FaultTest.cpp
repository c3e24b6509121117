/*
 * Makes the running server misbehave on purpose and checks what a client then sees: late or
 * missing answers, forced codes, broken bodies and spoiled signatures. A test first posts a JSON
 * rule to the control endpoint, or passes a rule text in the start options, and then sends
 * ordinary game requests for it to act on. A rule's times says how many requests it spoils before
 * it is spent.
 */
#include <chrono>

#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class FaultTest : public ServerFixture {
protected:
    // Adds a rule the server must accept. Tests of refused rules call control directly, since this
    // helper would fail on their status.
    void addFault(const std::string& json) {
        const auto result = control("fault", json);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
    }
};

TEST_F(FaultTest, TheControlEndpointIsOffUnlessEnabled) {
    stopServer();
    auto options = defaultOptions();
    options.enableControl = false;
    startServer(options);
    const auto refused = control("fault", R"({"kind":"http500"})");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_EQ(get("getTime.php")->status, 200);
}

TEST_F(FaultTest, TheControlEndpointTakesOnlyJsonFromLoopbackPeers) {
    // A request is turned away with 403 for its content type or its method; JSON that gets in but
    // names an unknown kind or does not parse gets 400.
    const auto form = client_->Post("/__control/fault", "kind=http500", "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 403);
    EXPECT_EQ(client_->Get("/__control/fault")->status, 403);
    EXPECT_EQ(control("fault", R"({"kind":"nonsense"})")->status, 400);
    EXPECT_EQ(control("fault", "not json")->status, 400);
    EXPECT_TRUE(GameServer::isLoopback("127.0.0.1"));
    EXPECT_TRUE(GameServer::isLoopback("::1"));
    // A socket that serves both IPv4 and IPv6 reports an IPv4 peer in this mapped form, so the
    // address inside it has to decide.
    EXPECT_TRUE(GameServer::isLoopback("::ffff:127.0.0.1"));
    EXPECT_FALSE(GameServer::isLoopback("192.168.1.7"));
    EXPECT_FALSE(GameServer::isLoopback("::ffff:10.0.0.1"));
}

TEST_F(FaultTest, ADelayHoldsTheAnswer) {
    addFault(R"({"kind":"delay","ms":300,"path":"getTime.php","times":1})");
    const auto start = std::chrono::steady_clock::now();
    const auto delayed = get("getTime.php");
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(delayed);
    EXPECT_EQ(delayed->status, 200);
    EXPECT_GE(waited, std::chrono::milliseconds(300));
}

TEST_F(FaultTest, NoAnswerCutsTheConnection) {
    addFault(R"({"kind":"no_answer","times":1})");
    // An httplib result converts to false when no response arrived. The rule is spent after this
    // one request, so the next is answered.
    EXPECT_FALSE(get("getTime.php"));
    EXPECT_TRUE(get("getTime.php"));
}

TEST_F(FaultTest, StatusAndBodyFaultsDoNothing) {
    const Account account = newAccount("olga");
    grant(account, 100);
    struct Case {
        const char* kind;
        int status;
    };
    for (const Case c : {Case{"http500", 500}, Case{"bad_json", 200}}) {
        addFault(std::string(R"({"kind":")") + c.kind + R"(","path":"buyDiamond.php","times":1})");
        const std::string number = std::string("f-") + c.kind;
        const std::string userId = std::to_string(account.userId);
        // Posted by hand because the raw status and body are needed, not a parsed reply. The
        // signature covers tradeno, userid, diamond, itemid and totalfee joined in that order: for
        // user 5 the first text is f-http5005010.000000.
        const auto result = post("buyDiamond.php", {{"token", sign(number + userId + "0" + "1" + "0.000000")},
                                                    {"tradeno", number},
                                                    {"userid", userId},
                                                    {"diamond", "0"},
                                                    {"itemid", "1"},
                                                    {"totalfee", "0.000000"},
                                                    {"usertoken", account.token}});
        ASSERT_TRUE(result) << c.kind;
        EXPECT_EQ(result->status, c.status) << c.kind;
        EXPECT_TRUE(parseJson(result->body).HasParseError()) << c.kind;
    }
    // Neither trade was applied.
    EXPECT_EQ(member(trade(account, "after", 4), "diamond"), "0");
}

TEST_F(FaultTest, BadSignatureSpoilsEverySignedReply) {
    const Account account = newAccount("pete");
    // Without times the rule stays in force for the three signed replies below, until fault/clear
    // removes it.
    addFault(R"({"kind":"bad_signature"})");
    const auto data = getJson("getData.php", {{"token", account.token}});
    EXPECT_NE(member(data, "chkToken"), sign(member(data, "result")));
    const auto rewards = get("getReward.php", {{"token", account.token}});
    EXPECT_NE(member(parseJson(rewards->body), "chkToken"), sign(signedPartOf(rewards->body)));
    EXPECT_FALSE(tradeReplyVerifies(trade(account, "s-1", 21)));
    // Unsigned replies are left alone.
    EXPECT_EQ(get("getTime.php")->status, 200);

    ASSERT_EQ(control("fault/clear", "{}")->status, 200);
    EXPECT_TRUE(tradeReplyVerifies(trade(account, "s-2", 22)));
}

TEST_F(FaultTest, NotYetAnswersCodeNineThenTheTradeGoesThrough) {
    const Account account = newAccount("rosa");
    addFault(R"({"kind":"not_yet","times":2})");
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto reply = trade(account, "n-1", 54);
        EXPECT_EQ(member(reply, "errorcode"), "9");
        EXPECT_EQ(member(reply, "diamond"), "0");
    }
    // The third try sends the same order number. The two code 9 answers must not be kept as its
    // result, or the 50 diamonds would never come.
    EXPECT_EQ(member(trade(account, "n-1", 54), "diamond"), "50");
}

TEST_F(FaultTest, SaveStateForcesEachReplyCodeAndStoresNothing) {
    const Account account = newAccount("saul");
    // State 0 answers like a successful save although nothing is stored, which is why the NoData
    // check at the end matters.
    for (int state = 0; state <= 3; ++state) {
        addFault(R"({"kind":"save_state","times":1,"value":)" + std::to_string(state) + "}");
        const auto reply = postJson("saveData.php", saveFields(account, saveValues(state), "1"));
        EXPECT_EQ(member(reply, "errorcode"), std::to_string(state));
    }
    EXPECT_EQ(control("fault", R"({"kind":"save_state","value":4})")->status, 400);
    EXPECT_EQ(member(getJson("getData.php", {{"token", account.token}}), "errorstr"), "NoData");
}

TEST_F(FaultTest, CommandLineRulesApplyFromTheStart) {
    stopServer();
    auto options = defaultOptions();
    options.faults = {"kind=http500,path=getTime.php,times=1"};
    startServer(options);
    EXPECT_EQ(get("getTime.php")->status, 500);
    EXPECT_EQ(get("getTime.php")->status, 200);

    stopServer();
    options.faults = {"kind=sleepy"};
    // A rule that cannot be read stops the start with an exception, so a mistyped kind is not
    // silently ignored.
    EXPECT_THROW(startServer(options), std::runtime_error);
}

TEST_F(FaultTest, RuleTextsAreParsedStrictly) {
    std::string error;
    const auto rule = FaultInjector::parseRule("kind=no_answer,ms=20,path=getData.php,times=3", error);
    ASSERT_TRUE(rule) << error;
    EXPECT_EQ(rule->kind, FaultInjector::Kind::NoAnswer);
    EXPECT_EQ(rule->ms, 20);
    EXPECT_EQ(rule->path, "getData.php");
    EXPECT_EQ(rule->times, 3);
    // In turn: an empty text, no kind, an ms that is no number, an unknown key, and a value beyond
    // the 0 to 3 that save_state takes.
    for (const char* bad : {"", "ms=20", "kind=delay,ms=x", "kind=delay,colour=red", "kind=save_state,value=7"})
        EXPECT_FALSE(FaultInjector::parseRule(bad, error)) << bad;
}

}  // namespace
}  // namespace servertest
