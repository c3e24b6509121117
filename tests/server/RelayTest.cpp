/*
 * Drives the game server through its HTTP requests for rewards, nicknames, ranking, messages,
 * barrages and purchase records, and judges it by the fields of the replies. Steps within a test
 * build on what the server stored earlier, so their order matters: a nickname and a saved game
 * come before a ranking, and diamonds are granted before something is paid for. Where a reply does
 * not reveal the outcome, as with purchase checks, the test reads the server's SQLite file
 * instead.
 */
#include <sqlite3.h>

#include <ctime>
#include <utility>
#include <vector>

#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

// The helpers that return a document leave the reply for the test to judge, so they serve for
// refused requests as well as accepted ones. Only reach checks its own reply, since a ranking test
// means nothing if the save did not go through.
class RelayTest : public ServerFixture {
protected:
    rapidjson::Document setNick(const Account& account, const std::string& nickname,
                                const std::string& country = "CHN") {
        return postJson("setNick.php", {{"token", account.token}, {"country", country}, {"nickname", nickname}});
    }

    // The zone is only what the client claims; the rank it gets also depends on the saved game,
    // the nickname and the time since registration. Passing false for show asks to be hidden.
    rapidjson::Document rank(const Account& account, int zone, bool show = true) {
        return postJson("getRank.php",
                        {{"token", account.token}, {"highestzone", std::to_string(zone)}, {"isshowme", show ? "1" : "0"}});
    }

    // A save whose game has reached `zone`: the ranking takes no more.
    void reach(const Account& account, int zone) {
        auto values = saveValues(0);
        values["highestZone"] = std::to_string(zone);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without the saved zone.
        ASSERT_EQ(member(postJson("saveData.php", saveFields(account, values, "100")), "errorcode"), "0");
    }

    rapidjson::Document sendMessage(const Account& account, const std::string& memo, int type) {
        return postJson("sendMessage.php",
                        {{"token", account.token}, {"memo", memo}, {"mcolor", "11"}, {"mtype", std::to_string(type)}});
    }

    rapidjson::Document sendBarrage(const Account& account, const std::string& memo, int zone, long time,
                                    bool goodSignature = true) {
        const std::string userId = std::to_string(account.userId);
        // The signed text is zone, user id, memo, colour and time joined without separators: zone
        // 10, user 7, "go go" and time 1000 give "107go go121000". The "12" must stay equal to the
        // mcolor posted below. A bad signature is made by signing a text with one more character,
        // so it differs only in what it covers.
        const std::string signature = sign(std::to_string(zone) + userId + memo + "12" + std::to_string(time) +
                                           (goodSignature ? "" : "x"));
        // Here the token field carries the signature, not the session token, and the account is
        // named by userid.
        return postJson("sendBarrage.php", {{"token", signature},
                                            {"memo", memo},
                                            {"time", std::to_string(time)},
                                            {"mcolor", "12"},
                                            {"mzone", std::to_string(zone)},
                                            {"userid", userId}});
    }
};

TEST_F(RelayTest, RewardsAreSignedAndDeliveredOnce) {
    const Account account = newAccount("ella");
    // One reward addresses the account by id, the next by username, and both must reach it. The
    // "]" inside a string value would expose a signed part that is cut off at the first bracket.
    const std::string reward = R"({"userid":)" + std::to_string(account.userId) +
                               R"(,"rewardType":1,"gold":2,"diamond":15,"other":"x]y","memo":"thanks"})";
    ASSERT_EQ(control("reward", reward)->status, 200);
    ASSERT_EQ(control("reward", R"({"username":"ella","heroSouls":3})")->status, 200);
    // The download tells the client that rewards are waiting.
    EXPECT_EQ(member(getJson("getData.php", {{"token", account.token}}), "notice"), "1");

    // The raw body is kept because the signature covers the text as sent; parsing and writing it
    // again could change the bytes.
    const auto result = get("getReward.php", {{"token", account.token}});
    ASSERT_TRUE(result);
    const auto body = parseJson(result->body);
    EXPECT_EQ(member(body, "errorcode"), "0");
    EXPECT_EQ(member(body, "chkToken"), sign(signedPartOf(result->body)));
    ASSERT_EQ(body["result"].Size(), 2u);
    const auto& first = body["result"][0];
    EXPECT_EQ(member(first, "token"), account.token);
    EXPECT_EQ(member(first, "rewardType"), "1");
    EXPECT_EQ(member(first, "gold"), "2");
    EXPECT_EQ(member(first, "diamond"), "15");
    EXPECT_EQ(member(first, "other"), "x]y");
    EXPECT_EQ(member(first, "memo"), "thanks");
    // The second reward was posted without a rewardType, and the reply still carries the field, as
    // "0". Rewards come back in the order they were posted.
    EXPECT_EQ(member(body["result"][1], "heroSouls"), "3");
    EXPECT_EQ(member(body["result"][1], "rewardType"), "0");

    // The client adds the diamonds itself; the server's balance follows.
    EXPECT_EQ(member(trade(account, "after-reward", 54), "diamond"), "65");
    // Both rewards have been handed over by now, so another pull gets an empty list, and the
    // download's notice falls back from "1" to "0".
    const auto again = getJson("getReward.php", {{"token", account.token}});
    EXPECT_EQ(again["result"].Size(), 0u);
    EXPECT_EQ(member(getJson("getData.php", {{"token", account.token}}), "notice"), "0");
}

TEST_F(RelayTest, NicknamesAreFilteredAndUnique) {
    const Account a = newAccount("fred");
    const Account b = newAccount("gina");
    EXPECT_EQ(member(setNick(a, "Big Shit"), "errorstr"), "WordError");
    EXPECT_EQ(member(setNick(a, "Big Shit"), "errorcode"), "1");
    EXPECT_EQ(member(setNick(a, "勇者 Fred"), "errorcode"), "0");
    const auto taken = setNick(b, "勇者 Fred");
    EXPECT_EQ(member(taken, "errorcode"), "1");
    EXPECT_EQ(member(taken, "errorstr"), "Exist");
    // Nobody holds this name of 13 characters, so the refusal is not about uniqueness.
    EXPECT_EQ(member(setNick(b, std::string(13, 'n')), "errorcode"), "1");

    // The saved game carries the nickname and country from now on.
    Account loaded = a;
    // The save is built from the copy, which takes the loginVersion of this latest download. The
    // original keeps its old value, as only its token is used afterwards.
    loaded.loginVersion = member(getJson("getData.php", {{"token", a.token}}), "loginVersion");
    ASSERT_EQ(member(postJson("saveData.php", saveFields(loaded, saveValues(0), "1")), "errorcode"), "0");
    const auto data = getJson("getData.php", {{"token", a.token}});
    EXPECT_EQ(member(data["result"][0], "nickName"), "勇者 Fred");
    EXPECT_EQ(member(data["result"][0], "country"), "CHN");
}

TEST_F(RelayTest, TheRankingListsPlayersByHighestZone) {
    // Accounts made a moment ago rank here at zones no game reaches so soon.
    restart([](ServerOptions& options) { options.rankFreeZones = 1000; });
    const Account a = newAccount("hank");
    const Account b = newAccount("iris");
    const Account c = newAccount("jack");
    setNick(a, "Hank");
    setNick(b, "Iris", "USA");
    setNick(c, "Jack");
    reach(a, 120);
    reach(b, 300);
    reach(c, 50);
    rank(a, 120);
    rank(b, 300);
    // Without a nickname a player is not ranked.
    const Account d = newAccount("kate");
    // Her saved game reaches the posted zone and the free zones were raised to 1000, so only the
    // missing nickname can keep her out.
    reach(d, 999);
    const auto unranked = rank(d, 999);
    EXPECT_EQ(member(unranked, "errorstr"), "NoRank");
    EXPECT_EQ(unranked["resultme"].Size(), 0u);

    // This request both records Jack's zone and returns the list, so he is already in third place
    // in his own reply. The caller's row has the type "owner", the others "other".
    const auto reply = rank(c, 50);
    EXPECT_EQ(member(reply, "errorcode"), "0");
    EXPECT_EQ(member(reply, "errorstr"), "Success");
    const auto& list = reply["result"];
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(member(list[0], "nickname"), "Iris");
    EXPECT_EQ(member(list[0], "country"), "USA");
    EXPECT_EQ(member(list[0], "highestzone"), "300");
    EXPECT_EQ(member(list[0], "rank"), "1");
    EXPECT_EQ(member(list[0], "type"), "other");
    EXPECT_EQ(member(list[1], "nickname"), "Hank");
    EXPECT_EQ(member(list[2], "nickname"), "Jack");
    EXPECT_EQ(member(list[2], "type"), "owner");
    EXPECT_EQ(member(list[2], "rank"), "3");
    ASSERT_EQ(reply["resultme"].Size(), 3u);
    EXPECT_EQ(member(reply, "group"), "Champion");

    // A lower zone never lowers the record; hiding leaves the list.
    EXPECT_EQ(member(rank(b, 10)["result"][0], "highestzone"), "300");
    EXPECT_EQ(member(rank(b, 10, false), "errorstr"), "NoRank");
    // Hiding removes Iris from the list other players see too, which leaves Hank and Jack.
    EXPECT_EQ(rank(c, 50)["result"].Size(), 2u);
}

// A zone no game can have reached since its account was registered is not
// ranked: a new account ranks up to the free zones, not one beyond.
TEST_F(RelayTest, AZoneBeyondWhatTheTimePlayedAllowsIsNotRanked) {
    const Account a = newAccount("nora");
    const Account b = newAccount("otto");
    setNick(a, "Nora");
    setNick(b, "Otto");
    reach(a, 100);
    // Both saves match the zones posted below, so the cap by the saved game plays no part and the
    // time bound alone separates 100 from 101. The allowance grows with time, so the ranking
    // requests must follow registration closely.
    reach(b, 101);
    EXPECT_EQ(member(rank(b, 101), "errorstr"), "NoRank");
    // One row shows that Otto was left out altogether, not listed at a lowered zone.
    const auto reply = rank(a, 100);
    EXPECT_EQ(member(reply, "errorstr"), "Success");
    ASSERT_EQ(reply["result"].Size(), 1u);
    EXPECT_EQ(member(reply["result"][0], "highestzone"), "100");
}

// Other players see the ranking: a zone posted beyond the saved game's is
// ranked at the saved one, and without a saved game not at all.
TEST_F(RelayTest, TheRankedZoneIsCappedByTheSavedGame) {
    const Account a = newAccount("lena");
    const Account b = newAccount("milo");
    setNick(a, "Lena");
    setNick(b, "Milo");
    // Milo has a nickname but no save, so even the largest signed 32-bit zone gives him no rank.
    EXPECT_EQ(member(rank(b, 2147483647), "errorstr"), "NoRank");
    reach(a, 1);
    const auto reply = rank(a, 2147483647);
    EXPECT_EQ(member(reply, "errorstr"), "Success");
    ASSERT_EQ(reply["result"].Size(), 1u);
    EXPECT_EQ(member(reply["result"][0], "highestzone"), "1");
    // The lower of the posted and the saved zone counts: 2147483647 against 1 gave 1, and 35
    // against 40 gives 35. The ranking moves up only when a zone is posted, not when the game is
    // saved.
    reach(a, 40);
    EXPECT_EQ(member(rank(a, 35)["result"][0], "highestzone"), "35");
}

TEST_F(RelayTest, MessagesCostDiamondsAndComeNewestFirst) {
    const Account account = newAccount("lena");
    EXPECT_EQ(member(sendMessage(account, "hello", 1), "errorcode"), "1");  // no nickname
    setNick(account, "Lena");
    // The nickname is set now, so this refusal comes from the empty balance, and it must carry an
    // errorstr.
    const auto poor = sendMessage(account, "hello", 1);
    EXPECT_EQ(member(poor, "errorcode"), "1");
    EXPECT_NE(member(poor, "errorstr"), "<missing>");
    grant(account, 60);

    const auto posted = sendMessage(account, "first & best", 1);
    EXPECT_EQ(member(posted, "errorcode"), "0");
    // Type 1 costs 10 diamonds and type 2 costs 20, so the 60 granted go to 50, 30 and then 20.
    EXPECT_EQ(member(posted, "userdiamond"), "50");
    EXPECT_EQ(member(sendMessage(account, "small", 2), "userdiamond"), "30");
    EXPECT_EQ(member(sendMessage(account, "second\nline", 1), "userdiamond"), "20");
    EXPECT_EQ(member(sendMessage(account, "fuck off", 1), "errorcode"), "1");
    // The length limit depends on the type: 11 characters are too many for type 2, while the 12 of
    // "first & best" were accepted as type 1.
    EXPECT_EQ(member(sendMessage(account, std::string(11, 'x'), 2), "errorcode"), "1");

    // With both fields at 0 the reply holds both boards, type 1 under "dzb" and type 2 under
    // "xdxx". The refused messages appear in neither.
    const auto board = postJson("getMessage.php", {{"mtype", "0"}, {"mid", "0"}});
    EXPECT_EQ(member(board, "errorcode"), "0");
    ASSERT_EQ(board["dzb"].Size(), 2u);
    EXPECT_EQ(member(board["dzb"][0], "memo"), "second\nline");
    EXPECT_EQ(member(board["dzb"][0], "name"), "Lena");
    EXPECT_EQ(member(board["dzb"][0], "mcolor"), "11");
    EXPECT_EQ(member(board["dzb"][1], "memo"), "first & best");
    ASSERT_EQ(board["xdxx"].Size(), 1u);

    // A pull asks for what is older than the smallest id shown.
    const std::string newest = member(board["dzb"][0], "mid");
    // The given id itself is excluded, so passing the newest leaves one message. Asking for type 1
    // alone leaves "xdxx" out of the reply instead of sending it empty.
    const auto older = postJson("getMessage.php", {{"mtype", "1"}, {"mid", newest}});
    ASSERT_EQ(older["dzb"].Size(), 1u);
    EXPECT_EQ(member(older["dzb"][0], "memo"), "first & best");
    EXPECT_EQ(member(older, "xdxx"), "<missing>");
}

TEST_F(RelayTest, BarragesAreSignedAndKeptPerZone) {
    const Account account = newAccount("mona");
    const long now = static_cast<long>(std::time(nullptr));
    EXPECT_EQ(member(sendBarrage(account, "go go", 10, now), "errorcode"), "0");
    // The UTF-8 memo is signed and posted as the same bytes, and must come back unchanged in the
    // list below.
    EXPECT_EQ(member(sendBarrage(account, "冲啊", 10, now + 1), "errorcode"), "0");
    EXPECT_EQ(member(sendBarrage(account, "other zone", 15, now), "errorcode"), "0");
    // A repeated send is kept once.
    EXPECT_EQ(member(sendBarrage(account, "go go", 10, now), "errorcode"), "0");
    EXPECT_EQ(member(sendBarrage(account, "forged", 10, now, false), "errorcode"), "1");
    EXPECT_EQ(member(sendBarrage(account, "not a barrage zone", 11, now), "errorcode"), "1");

    const auto list = postJson("getBarrage.php", {{"token", account.token}, {"mzone", "10"}});
    EXPECT_EQ(member(list, "errorcode"), "0");
    // Two rows remain: the repeat added none, the refused sends were not stored, and the one for
    // zone 15 belongs to another list.
    ASSERT_EQ(list["barrage"].Size(), 2u);
    EXPECT_EQ(member(list["barrage"][0], "memo"), "go go");
    EXPECT_EQ(member(list["barrage"][0], "mcolor"), "12");
    EXPECT_EQ(member(list["barrage"][1], "memo"), "冲啊");
    // Reading needs a session token the server knows, although the zone itself is a valid one.
    EXPECT_EQ(member(postJson("getBarrage.php", {{"token", "x"}, {"mzone", "10"}}), "errorcode"), "1");
}

// Three free barrages a day per account, on any device; each further one
// takes a confirmed trade 93 (5 diamonds) that no barrage has taken yet.
TEST_F(RelayTest, FreeBarragesAreCountedPerAccountAndTheRestArePaidOnceEach) {
    const Account account = newAccount("nina");
    const Account other = newAccount("otto");
    // A send counts as a repeat when its memo, zone and time match one already kept, so each new
    // barrage below gets its own offset from this time.
    const long now = static_cast<long>(std::time(nullptr));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(member(sendBarrage(account, "free " + std::to_string(i), 5, now + i), "errorcode"), "0") << i;
    // Another device of the same account has no more free ones.
    const auto unpaid = sendBarrage(account, "fourth", 5, now + 10);
    EXPECT_EQ(member(unpaid, "errorcode"), "1");
    // The free allowance belongs to the account, so Otto can still send after Nina's is used up.
    EXPECT_EQ(member(sendBarrage(other, "mine is free", 5, now), "errorcode"), "0");
    // A repeat of one already kept is no new barrage.
    EXPECT_EQ(member(sendBarrage(account, "free 0", 5, now), "errorcode"), "0");

    // The trade is charged its price; short of it, it is refused.
    EXPECT_EQ(member(trade(account, "20260101120000001", 93), "errorstr"), "3");
    // The refused trade took nothing, so 12 is the whole balance and two trades at 5 bring it to 7
    // and then 2.
    grant(account, 12);
    const auto paid = trade(account, "20260101120000002", 93);
    ASSERT_EQ(member(paid, "errorcode"), "0");
    EXPECT_EQ(member(paid, "diamond"), "7");
    // Its re-send pays for nothing more.
    EXPECT_EQ(member(trade(account, "20260101120000002", 93), "diamond"), "7");
    // The same memo and time were refused as unpaid above. A refusal is not remembered as a kept
    // barrage, so this send is new and takes the payment.
    EXPECT_EQ(member(sendBarrage(account, "fourth", 5, now + 10), "errorcode"), "0");
    // The trade was sent twice but paid for one barrage, which "fourth" has used.
    EXPECT_EQ(member(sendBarrage(account, "fifth", 5, now + 11), "errorcode"), "1");
    // A refused barrage (a forbidden word, too long) keeps its payment.
    ASSERT_EQ(member(trade(account, "20260101120000003", 93), "diamond"), "2");
    EXPECT_EQ(member(sendBarrage(account, std::string(16, 'x'), 5, now + 12), "errorcode"), "1");
    // The payment survived the overlong barrage just refused and is spent here, so "sixth" finds
    // none left.
    EXPECT_EQ(member(sendBarrage(account, "fifth", 5, now + 11), "errorcode"), "0");
    EXPECT_EQ(member(sendBarrage(account, "sixth", 5, now + 13), "errorcode"), "1");

    // The list covers the zone, not the account: Nina's three free ones, her two paid ones and
    // Otto's one make six.
    const auto list = postJson("getBarrage.php", {{"token", account.token}, {"mzone", "5"}});
    EXPECT_EQ(list["barrage"].Size(), 6u);
}

TEST_F(RelayTest, ServerTimePayConfigurationAndPurchaseRecord) {
    // Taken before the request, so the server's time cannot be lower on the same clock; the upper
    // limit leaves five seconds for the request.
    const auto before = static_cast<long long>(std::time(nullptr));
    const auto time = get("getTime.php");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);
    // The body is a bare number of seconds, not JSON, which is why it is fetched with get and
    // parsed here.
    const long long seconds = std::stoll(time->body);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, before + 5);

    const auto pay = getJson("purchase_check/pay_config.json");
    ASSERT_TRUE(pay["purchases"].IsArray());
    EXPECT_GT(pay["purchases"].Size(), 5u);
    EXPECT_EQ(member(pay, "enddate"), "");

    const Account account = newAccount("nora");
    std::string check;
    // The check covers item id, count and amount joined without separators, here "1112,345". Each
    // byte is XORed with the key, which starts over when the text is longer; applying the same XOR
    // again gives the text back.
    const std::string plain = std::string("1") + "1" + "12,345";
    const std::string key = "qmvrtazd";
    for (std::size_t i = 0; i < plain.size(); ++i) check.push_back(static_cast<char>(plain[i] ^ key[i % key.size()]));
    const auto recorded = postJson("savePurchase.php", {{"token", account.token},
                                                        {"purchaseItemID", "1"},
                                                        {"purchaseNum", "1"},
                                                        {"checkPurchase", check},
                                                        {"getNum", "12,345"}});
    // A zero errorcode says only that the purchase was recorded; the next test gets the same reply
    // for checks that do not match.
    EXPECT_EQ(member(recorded, "errorcode"), "0");
}

// A zero byte in the check (a text character equal to the key's at that
// position) travels as "%00" and must be compared like any other byte.
TEST_F(RelayTest, PurchaseRecordsAreVerifiedAtTheirFullLength) {
    const Account account = newAccount("olga");
    // Each case posts one purchase. The amount is sent openly and also goes into the check, spoil
    // damages the check after it is built, and verified is the verdict expected in the database.
    struct Case {
        const char* amount;
        const char* key;
        bool spoil;
        bool verified;
    };
    // "11" + amount: "d" meets the formal key's "d" at 7, "u" the test key's "u" at 5.
    const Case cases[] = {
        {"12345d", "qmvrtazd", false, true},
        {"123u", "plokiu", false, true},
        {"12345d", "qmvrtazd", true, false},
        {"350", "qmvrtazd", true, false},
        {"350", "wrongkey", false, false},
    };
    for (const auto& c : cases) {
        const std::string plain = std::string("11") + c.amount;
        const std::string key = c.key;
        std::string check;
        for (std::size_t i = 0; i < plain.size(); ++i)
            check.push_back(static_cast<char>(plain[i] ^ key[i % key.size()]));
        // Flipping the lowest bit of the last byte keeps the length, so the comparison has to
        // reach the final byte to notice. For "12345d" that byte is the zero one, which becomes 1.
        if (c.spoil) check.back() = static_cast<char>(check.back() ^ 1);
        // Guards the test data: without a zero byte, a verified case would not show that the check
        // is compared past one. In both such cases it is the last byte, so a check cut off there
        // would be one byte short.
        if (c.verified) {
            ASSERT_NE(check.find('\0'), std::string::npos) << c.amount;
        }
        const auto reply = postJson("savePurchase.php", {{"token", account.token},
                                                         {"purchaseItemID", "1"},
                                                         {"purchaseNum", "1"},
                                                         {"checkPurchase", check},
                                                         {"getNum", c.amount}});
        EXPECT_EQ(member(reply, "errorcode"), "0") << c.amount;
    }

    // The reply hides the verdict, so it is read from the table through a second, read-only
    // connection while the server keeps its own.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dataDir_ + "/swipequest.sqlite").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* rawStatement = nullptr;
    // Ordering by id gives the rows in the order they were posted, which lets them be matched to
    // the cases by index.
    ASSERT_EQ(sqlite3_prepare_v2(db.get(), "SELECT amount, verified FROM purchase_records ORDER BY id", -1,
                                 &rawStatement, nullptr),
              SQLITE_OK);
    // Declared after the connection, so it is destroyed first; sqlite3_close refuses to close a
    // connection that still has an unfinalized statement.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(rawStatement, sqlite3_finalize);
    std::vector<std::pair<std::string, bool>> rows;
    // SQLite's text pointer is valid only until the next step, so each amount is copied into a
    // string at once.
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)),
                          sqlite3_column_int(statement.get(), 1) != 0);
    // Failed checks are stored as well, so every case has a row. The ASSERT also keeps the loop
    // below from indexing past the cases.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, cases[i].amount);
        EXPECT_EQ(rows[i].second, cases[i].verified) << cases[i].amount << " with " << cases[i].key;
    }
}

TEST_F(RelayTest, UnknownPathsAndMethodsAreNotFound) {
    EXPECT_EQ(get("nothing.php")->status, 404);
    // The login path exists for GET only, and a POST to it is answered as not found.
    EXPECT_EQ(post("login.php", {})->status, 404);
    // Uses the client directly so that the full path is sent as written: a known script name in
    // another directory must not match.
    EXPECT_EQ(client_->Get("/other/login.php")->status, 404);
}

}  // namespace
}  // namespace servertest
