/*
 * Drives saveData.php and getData.php over HTTP and checks what a client gets back after saving
 * and downloading. Each test starts with an empty server from the fixture, and save requests are
 * built and signed by saveFields. The login version ties the two endpoints together: a download
 * raises it, and a save is stored only when it carries the current one.
 */
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class SaveLoadTest : public ServerFixture {};

TEST_F(SaveLoadTest, ANewAccountDownloadsNoDataSignedOverItsUserId) {
    const auto token = member(registerUser("nina", "pw"), "result");
    const auto data = getJson("getData.php", {{"token", token}});
    EXPECT_EQ(member(data, "errorcode"), "0");
    EXPECT_EQ(member(data, "errorstr"), "NoData");
    // With no save stored, result holds the user id as text instead of an array of records, and
    // that id alone is what chkToken signs.
    const std::string userId = member(data, "result");
    EXPECT_GT(std::stoll(userId), 0);
    EXPECT_EQ(member(data, "chkToken"), sign(userId));
    EXPECT_EQ(member(data, "loginVersion"), "1");
    EXPECT_EQ(member(data, "rewardDiamond"), "0");
    EXPECT_EQ(member(data, "notice"), "0");
}

TEST_F(SaveLoadTest, ASavedGameComesBackSignedWithEveryValue) {
    const Account account = newAccount("oscar");
    const auto values = saveValues(7);
    const auto saved = postJson("saveData.php", saveFields(account, values, "1700000000", true));
    ASSERT_EQ(member(saved, "errorcode"), "0");

    const auto result = get("getData.php", {{"token", account.token}});
    ASSERT_TRUE(result);
    // The signature covers the bytes as sent, so it is checked on the raw body; writing the parsed
    // document out again could change them.
    const std::string body = result->body;
    const auto data = parseJson(body);
    EXPECT_EQ(member(data, "errorstr"), "Success");
    EXPECT_EQ(member(data, "errorcode"), "0");
    // The client's own check of the download.
    EXPECT_EQ(member(data, "chkToken"), sign(signedPartOf(body)));
    // newAccount already downloaded once and got version 1, so this second download gives 2.
    EXPECT_EQ(member(data, "loginVersion"), "2");

    ASSERT_TRUE(data["result"].IsArray());
    ASSERT_EQ(data["result"].Size(), 1u);
    const auto& record = data["result"][0];
    for (const char* key : GameEndpoints::kSaveKeys) EXPECT_EQ(member(record, key), values.at(key)) << key;
    EXPECT_EQ(member(record, "equip"), R"({"equipKey":[]})");
    EXPECT_EQ(member(record, "userid"), std::to_string(account.userId));
    EXPECT_EQ(member(record, "diamond"), "0");
    EXPECT_EQ(member(record, "todayshare"), "0");
    EXPECT_EQ(member(record, "getItems"), "");
    EXPECT_TRUE(record["offlinetime"].IsInt64());
    EXPECT_GE(record["offlinetime"].GetInt64(), 0);
    // No nickname yet: the client then uses its own.
    EXPECT_EQ(member(record, "nickName"), "<missing>");
}

TEST_F(SaveLoadTest, ABadSaveSignatureIsNotSaved) {
    const Account account = newAccount("paula");
    // The two flags are shop and goodSignature, so only the signature is wrong here.
    const auto refused = postJson("saveData.php", saveFields(account, saveValues(1), "1700000000", false, false));
    EXPECT_EQ(member(refused, "errorcode"), "1");
    EXPECT_EQ(member(getJson("getData.php", {{"token", account.token}}), "errorstr"), "NoData");
}

TEST_F(SaveLoadTest, ASaveWithAMissingValueIsNotSaved) {
    const Account account = newAccount("quinn");
    auto fields = saveFields(account, saveValues(1), "1700000000");
    // Index 0 is the token, so this drops the fifth save value; chkToken was made with that value
    // still included.
    fields.erase(fields.begin() + 5);
    EXPECT_EQ(member(postJson("saveData.php", fields), "errorcode"), "1");
}

TEST_F(SaveLoadTest, SavesFromAnOlderOrUnknownLoginVersionAreRefused) {
    Account account = newAccount("rita");
    // The copy keeps version 1 while the download below moves the account on to 2.
    Account stale = account;
    // Another device downloads the game: the first one is out.
    const auto data = getJson("getData.php", {{"token", account.token}});
    account.loginVersion = member(data, "loginVersion");
    EXPECT_EQ(member(postJson("saveData.php", saveFields(stale, saveValues(1), "1")), "errorcode"), "2");
    EXPECT_EQ(member(postJson("saveData.php", saveFields(account, saveValues(1), "1")), "errorcode"), "0");

    Account madeUp = account;
    // The account is at version 2. Version 1 was once valid and got code 2; none of these was ever
    // handed to the account, so they get 3.
    for (const char* version : {"", "0", "99"}) {
        madeUp.loginVersion = version;
        EXPECT_EQ(member(postJson("saveData.php", saveFields(madeUp, saveValues(1), "1")), "errorcode"), "3")
            << version;
    }
    Account noSession = account;
    // The login version is current here, yet an unknown token gets the same code 2 as an outdated
    // version.
    noSession.token = std::string(64, 'a');
    EXPECT_EQ(member(postJson("saveData.php", saveFields(noSession, saveValues(1), "1")), "errorcode"), "2");
}

TEST_F(SaveLoadTest, TheLastSaveWins) {
    const Account account = newAccount("sam");
    ASSERT_EQ(member(postJson("saveData.php", saveFields(account, saveValues(1), "1")), "errorcode"), "0");
    ASSERT_EQ(member(postJson("saveData.php", saveFields(account, saveValues(2), "2")), "errorcode"), "0");
    const auto data = getJson("getData.php", {{"token", account.token}});
    EXPECT_EQ(member(data["result"][0], "totalGold"), "5002");
}

TEST_F(SaveLoadTest, AnUnknownSessionGetsTheRetryableError) {
    const auto data = getJson("getData.php", {{"token", std::string(64, 'b')}});
    EXPECT_EQ(member(data, "errorstr"), "Error");
    EXPECT_EQ(member(data, "errorcode"), "1");
}

}  // namespace
}  // namespace servertest
