/*
 * Plays registration and login over HTTP against an in-process server and checks the members of
 * each reply. The result of a register or login is the session token, which tests hand on to
 * getData.php to see whether the session is alive: a new account answers NoData, an ended session
 * answers Error. What a reply can't show, such as a stored hash, is read straight from the
 * server's store.
 */
#include "server/PasswordHasher.h"
#include "server/ServerStore.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class AccountTest : public ServerFixture {};

TEST_F(AccountTest, RegisterThenLoginGivesFreshSessionTokens) {
    const auto registered = registerUser("alice", "pass word&=1");
    EXPECT_EQ(member(registered, "errorcode"), "0");
    EXPECT_EQ(member(registered, "errorstr"), "Success");
    const std::string first = member(registered, "result");
    EXPECT_EQ(first.size(), 64u);
    // No character outside the set means the token is lower-case hex. An empty string would pass
    // this too, so the length check above is needed with it.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The client looks for ",<version>," in the list.
    EXPECT_NE(member(registered, "versioncode").find(",1.5.9,"), std::string::npos);
    EXPECT_EQ(member(registered, "loginstatus"), "011111");
    EXPECT_EQ(member(registered, "info"), "");

    // A password holding "&" and "=" travels as one encoded field.
    const auto login = loginUser("alice", "pass word&=1");
    EXPECT_EQ(member(login, "errorcode"), "0");
    EXPECT_EQ(member(login, "errorstr"), "Success");
    EXPECT_EQ(member(login, "result").size(), 64u);
    EXPECT_NE(member(login, "result"), first);
}

TEST_F(AccountTest, LoginFailuresCarryTheCodesTheClientReads) {
    registerUser("bob", "right");
    struct Case {
        const char* user;
        const char* password;
        const char* code;
        const char* errorstr;
    };
    // A wrong password and an unknown name share code 1 and differ only in errorstr. The empty
    // password gets 4 although bob exists, so it counts as a malformed request and not as a wrong
    // guess.
    const Case cases[] = {
        {"bob", "wrong", "1", "Password Fail"},
        {"nobody", "right", "1", "No Exist"},
        {"bob", "", "4", "Bad Request"},
    };
    for (const auto& c : cases) {
        const auto reply = loginUser(c.user, c.password);
        EXPECT_EQ(member(reply, "errorcode"), c.code) << c.user << "/" << c.password;
        EXPECT_EQ(member(reply, "errorstr"), c.errorstr) << c.user << "/" << c.password;
        EXPECT_NE(member(reply, "result"), "<missing>");
    }
}

TEST_F(AccountTest, DuplicateAndMalformedRegistrationsAreRefused) {
    EXPECT_EQ(member(registerUser("carol", "x"), "errorcode"), "0");
    const auto again = registerUser("carol", "y");
    EXPECT_EQ(member(again, "errorcode"), "1");
    // The first password still works; the second never became one.
    EXPECT_EQ(member(loginUser("carol", "x"), "errorcode"), "0");
    // Checked by errorstr because code 1 would also fit a name that does not exist.
    EXPECT_EQ(member(loginUser("carol", "y"), "errorstr"), "Password Fail");

    // SDK accounts are stored under the sdk: prefix, so a player who could register such a name
    // might occupy one of theirs. These names get 4, where a taken name gets 1.
    for (const std::string& user : {std::string(), std::string("sdk:someone"), std::string(40, 'a'),
                                   std::string("tab\tname")})
        EXPECT_EQ(member(registerUser(user, "pw"), "errorcode"), "4") << user;
}

TEST_F(AccountTest, PasswordsAreStoredAsSaltedSlowHashes) {
    registerUser("dave", "hunter2");
    registerUser("erin", "hunter2");
    const auto dave = server_->store().findLogin("dave");
    const auto erin = server_->store().findLogin("erin");
    ASSERT_TRUE(dave && erin);
    // rfind with position 0 is a starts-with test. The 1000 is the iteration count kept in the
    // hash text, and it matches the hasher built below.
    EXPECT_EQ(dave->passwordHash.rfind("pbkdf2-sha256$1000$", 0), 0u);
    EXPECT_EQ(dave->passwordHash.find("hunter2"), std::string::npos);
    EXPECT_NE(dave->passwordHash, erin->passwordHash);

    const PasswordHasher hasher(1000);
    EXPECT_TRUE(hasher.verify("hunter2", dave->passwordHash));
    EXPECT_FALSE(hasher.verify("hunter3", dave->passwordHash));
    EXPECT_FALSE(hasher.verify("hunter2", "pbkdf2-sha256$1000$zz$00"));
    EXPECT_FALSE(hasher.verify("", "!"));
}

TEST_F(AccountTest, ANewLoginEndsTheOlderSession) {
    const auto first = member(registerUser("frank", "pw"), "result");
    // The first token is used once while it is still valid; otherwise the Error after the second
    // login could come from a token that never worked.
    EXPECT_EQ(member(getJson("getData.php", {{"token", first}}), "errorstr"), "NoData");
    const auto second = member(loginUser("frank", "pw"), "result");
    EXPECT_EQ(member(getJson("getData.php", {{"token", first}}), "errorstr"), "Error");
    EXPECT_EQ(member(getJson("getData.php", {{"token", second}}), "errorstr"), "NoData");
}

TEST_F(AccountTest, SdkLoginIsRefusedUnlessTrusted) {
    const std::vector<Field> fields{{"extra", R"({"errorCode":"0","userId":"standin-user","token":"dev"})"},
                                    {"ostype", "2"},
                                    {"version", "1.5.9"}};
    const auto refused = getJson("3rd_login.php", fields);
    EXPECT_NE(member(refused, "errorcode"), "0");
    EXPECT_NE(member(refused, "result"), "<missing>");

    stopServer();
    auto options = defaultOptions();
    options.trustSdkLogin = true;
    startServer(options);
    const auto first = getJson("3rd_login.php", fields);
    ASSERT_EQ(member(first, "errorcode"), "0");
    const auto second = getJson("3rd_login.php", fields);
    ASSERT_EQ(member(second, "errorcode"), "0");
    // Both logins reach the same account.
    const auto a = getJson("getData.php", {{"token", member(second, "result")}});
    EXPECT_EQ(member(a, "errorstr"), "NoData");
    // The account name is sdk: followed by the userId inside the extra JSON.
    EXPECT_TRUE(server_->store().accountByName("sdk:standin-user").has_value());
}

}  // namespace
}  // namespace servertest
