// The load at login: both round trips, the choice between the local files
// and the server copy, and what bad files and replies fall back to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/SaveFixture.h"
#include "platform/system/Base64.h"
#include "platform/system/FileUtils.h"

using namespace savetest;

namespace {

// Puts local files and a server reply in place, damages one or the other, loads into a new model
// and looks at what came out. Each copy carries its own number of hero souls, so the loaded count
// tells which copy was taken. The fixture can write a damaged file together with a matching check
// value, which separates failures of the check from failures of the content behind it. Local files
// must exist before they are spoiled, and each model has its own recording server, the latest at
// the back of `servers`.
class SaveLoadTest : public SaveTest {
public:
    // Main file: total gold 3000 and 3 hero souls; backup: 2000 and 2.
    void writeLocalCopies(int userId = kUserId) {
        Engine& engine = newGame();
        // The id decides the file names and the check keys, so it has to be set before the save.
        engine.userId = userId;
        engine.totalGold = big(3000.0);
        engine.heroSouls = 3;
        engine.diamond = 42;
        ASSERT_TRUE(engine.saveDataToLocal());
        // The first save filled both files with 3 souls. Only the backup is written again, so this
        // order is needed: saving the main file last would overwrite the backup's 2 souls.
        engine.totalGold = big(2000.0);
        engine.heroSouls = 2;
        ASSERT_TRUE(engine.saveDataToLocalBackUp());
    }

    // The server copy: 1 hero soul and the given total gold.
    std::string serverCopy(double totalGold, int diamond = 7, bool withDiamond = true) {
        Engine& engine = newGame();
        engine.totalGold = big(totalGold);
        engine.heroSouls = 1;
        // The 30 seconds away are the server's own count; the balance can be left out to stand for
        // a reply without "diamond".
        return serverRecordOf(engine, kUserId, diamond, 30, withDiamond);
    }

    // Loads into a new model and gives it back.
    Engine& loadWith(const std::string& record) {
        // This model is not initialised here: the load itself has to fill the empty tables. It
        // also becomes the last entry of `servers`, which the expectations read.
        Engine& engine = model();
        scene.calls.clear();
        load(engine, successReply(record));
        return engine;
    }

    static std::string localRecordText(const Engine& engine, const char* key) {
        return text(localRecord(engine.getSaveDataLocalString()), key);
    }

    // Public, like the other helpers here, because the spoiling functions in the tables below are
    // free functions and lambdas, not members.
    std::string dir() const { return writable.path(); }
    std::string mainPath() const { return writable.path() + "temp4711.txt"; }
    std::string backupPath() const { return writable.path() + "tempBackUp4711.txt"; }

    // Replaces a file with content whose check value is stored, as a
    // consistent save would be.
    static void writeChecked(const std::string& path, const std::string& key, const std::string& content) {
        // File and check value change together, so the load gets past the check and has to judge
        // the content itself.
        TempWritableDir::write(path, content);
        vg::UserDefault::getInstance().setStringForKey(key, Engine::localCheckValue(content));
    }

    static std::string decoded(const std::string& path) {
        std::string text;
        vg::Base64::decode(TempWritableDir::read(path), text);
        return text;
    }

    // The file's record with one member changed, written back checked.
    void rewriteMain(const char* key, const std::string& value) { rewriteCopy(false, key, value); }
    void rewriteCopy(bool backup, const char* key, const std::string& value) {
        const std::string path = backup ? backupPath() : mainPath();
        vg::RefPtr<vg::Dictionary> parsed(vg::JsonConverter::dictionaryFrom(decoded(path)));
        // Only this first record is kept; the file is rebuilt around it as {"result":[record]}.
        // The value goes in as a string, the form a save uses for its members.
        vg::Dictionary* record = localRecord(decoded(path));
        ASSERT_NE(record, nullptr);
        record->setObject(vg::String::create(value), key);
        auto result = vg::makeRef<vg::Array>();
        result->addObject(record);
        auto top = vg::makeRef<vg::Dictionary>();
        top->setObject(result.get(), "result");
        // Each copy has its own key. Using the main file's key for the backup would make the
        // untouched main file fail its check and spoil the wrong copy.
        writeChecked(path, backup ? "backup4711" : "4711",
                     Engine::encodeLocalData(vg::JsonConverter::compactJsonFrom(top.get())));
    }

    // The trade numbers the last model posted, in order.
    std::vector<std::string> tradesSent() const {
        std::vector<std::string> numbers;
        const auto& server = *servers.back();
        for (std::size_t i = 0; i < server.requests.size(); ++i) {
            // `requests` and `arguments` run in parallel, so one index serves both; argument 1 of
            // this request is the trade number.
            if (server.requests[i] == "saveBuyDiamondToServer") numbers.push_back(server.arguments[i][1]);
        }
        return numbers;
    }
};

// ---- Round trips -------------------------------------------------------------

TEST_F(SaveLoadTest, LocalSaveLoadsAsTheSameState) {
    Engine& played = playedGame();
    ASSERT_TRUE(played.saveDataToLocal());
    const std::string before = stateOf(played);
    // Total gold of 10 is far below the played game's, so the local copy wins. The balance of 42
    // equals the played one because the server's balance replaces the local one, and the states
    // would differ otherwise.
    const std::string server = serverCopy(10.0, 42);

    Engine& loaded = loadWith(server);
    EXPECT_EQ(stateOf(loaded), before);
    EXPECT_EQ(loaded.getCurrentLevel(), 103);
    // A new game has one zone, and the 104 added by playedGame make 105.
    EXPECT_EQ(loaded.zoneList->count(), 105u);
    // The record has no key for this number, so comparing the states would not notice if the load
    // failed to set it.
    EXPECT_EQ(loaded.summonNumber, 3);
    EXPECT_EQ(scene.count("DownloadedAllServerInfos:0"), 1);
    EXPECT_EQ(servers.back()->requests.back(), "saveDataToServer");
    EXPECT_EQ(loaded.getTotalDiamond(), 42);
}

TEST_F(SaveLoadTest, ServerRecordLoadsAsTheSameState) {
    Engine& played = playedGame();
    const std::string before = stateOf(played);
    // No local file is written here, so the server record is the only copy there is. stateOf
    // leaves out "offlinetime", which means something different in the two kinds of record.
    const std::string record = serverRecordOf(played, kUserId, 42, 0);

    Engine& loaded = loadWith(record);
    EXPECT_EQ(stateOf(loaded), before);
    EXPECT_EQ(loaded.getUserId(), kUserId);
    EXPECT_EQ(ConfigData::getInstance()->userId, "4711");
    EXPECT_EQ(loaded.getTotalDiamond(), 42);
    EXPECT_EQ(servers.back()->requests.back(), "saveDataToServer");
}

TEST_F(SaveLoadTest, UnansweredTradesAreSavedAndSentAgainAfterTheLoad) {
    Engine& played = newGame();
    played.tradeDiamond("T-1", 5, 6.0f);
    // The recording server gives no answer, so the trade stays pending and gets into the save.
    ASSERT_EQ(played.getPendingTrades().size(), 1u);
    EXPECT_EQ(localRecordText(played, "unfinishTrade"), R"({"tradnos":[{"tradno":"T-1","itemid":5,"price":6.0}]})");
    ASSERT_TRUE(played.saveDataToLocal());

    // Neither game has earned gold, and with equal totals the local copy is taken, the one that
    // holds the trade.
    Engine& loaded = loadWith(serverCopy(0));
    ASSERT_EQ(loaded.getPendingTrades().size(), 1u);
    EXPECT_EQ(loaded.getPendingTrades().front().tradeNo, "T-1");
    const auto& requests = servers.back()->requests;
    EXPECT_NE(std::find(requests.begin(), requests.end(), "saveBuyDiamondToServer"), requests.end());
}

// ---- The choice of copy --------------------------------------------------------

struct Choice {
    const char* name;
    // Runs after both local files are written, and gets the fixture so that it can reach their
    // paths and helpers.
    std::function<void(SaveLoadTest&)> spoil;
    double serverTotalGold;
    int expectedSouls;  // 3 main, 2 backup, 1 server
};

// Runs one body over the table below; the helpers and the souls that mark each copy come from
// SaveLoadTest.
class LoadChoiceTest : public SaveLoadTest, public ::testing::WithParamInterface<Choice> {};

// The middle character becomes 'A', or 'B' if it was 'A' already, so the content is sure to
// change. Both letters belong to the Base64 alphabet, so the text still decodes and only the check
// value gives the edit away. The file must not be empty.
void flipOneCharacter(const std::string& path) {
    std::string content = TempWritableDir::read(path);
    content[content.size() / 2] = content[content.size() / 2] == 'A' ? 'B' : 'A';
    TempWritableDir::write(path, content);
}

// With 1000 the server has less gold than either local copy, so the result depends on the damage
// alone. The main file is tried first, then the backup, then the server copy. A main file of
// another user is different: the intact backup is not used and the server copy loads. At equal
// gold, 3000 against 3000, the local copy stays.
const Choice kChoices[] = {
    {"MainValid", [](SaveLoadTest&) {}, 1000, 3},
    {"MainEdited", [](SaveLoadTest& t) { flipOneCharacter(t.dir() + "temp4711.txt"); }, 1000, 2},
    {"MainTruncated",
     [](SaveLoadTest& t) {
         const std::string path = t.dir() + "temp4711.txt";
         // 40 characters are ten whole Base64 groups, so the shortened text still decodes; the
         // stored check value is what no longer fits.
         TempWritableDir::write(path, TempWritableDir::read(path).substr(0, 40));
     },
     1000, 2},
    {"MainMissing", [](SaveLoadTest& t) { std::remove((t.dir() + "temp4711.txt").c_str()); }, 1000, 2},
    {"MainEmpty", [](SaveLoadTest& t) { TempWritableDir::write(t.dir() + "temp4711.txt", ""); }, 1000, 2},
    {"MainCheckedButNotBase64",
     [](SaveLoadTest& t) { SaveLoadTest::writeChecked(t.dir() + "temp4711.txt", "4711", "@@not base64@@"); }, 1000, 2},
    {"MainCheckedButNotJson",
     [](SaveLoadTest& t) {
         // The check value and the encoding are right, and the JSON breaks off inside the record,
         // so the failure appears only when it is parsed.
         SaveLoadTest::writeChecked(t.dir() + "temp4711.txt", "4711", Engine::encodeLocalData("{\"result\":[{"));
     },
     1000, 2},
    {"MainCheckedWithoutRecord",
     [](SaveLoadTest& t) {
         // Well-formed JSON with an empty list: parsing succeeds, and the copy still has to be
         // passed over because there is no record in it.
         SaveLoadTest::writeChecked(t.dir() + "temp4711.txt", "4711", Engine::encodeLocalData("{\"result\":[]}"));
     },
     1000, 2},
    {"MainZoneListShortOfCurrentZone", [](SaveLoadTest& t) { t.rewriteMain("currentLevel", "5"); }, 1000, 2},
    {"MainZoneListBeyondAnyGame", [](SaveLoadTest& t) { t.rewriteMain("zoneList", "2000000000"); }, 1000, 2},
    {"MainMissingBackupEdited",
     [](SaveLoadTest& t) {
         std::remove((t.dir() + "temp4711.txt").c_str());
         flipOneCharacter(t.dir() + "tempBackUp4711.txt");
     },
     1000, 1},
    {"BothEdited",
     [](SaveLoadTest& t) {
         flipOneCharacter(t.dir() + "temp4711.txt");
         flipOneCharacter(t.dir() + "tempBackUp4711.txt");
     },
     1000, 1},
    {"NoCheckValues",
     [](SaveLoadTest&) {
         // Both files stay as they were. A missing check value counts like a wrong one, so neither
         // file may load.
         vg::UserDefault::getInstance().deleteValueForKey("4711");
         vg::UserDefault::getInstance().deleteValueForKey("backup4711");
     },
     1000, 1},
    {"OtherUserId", [](SaveLoadTest& t) { t.rewriteMain("userid", "99"); }, 1000, 1},
    {"MoreServerGold", [](SaveLoadTest&) {}, 5000, 1},
    {"EqualGold", [](SaveLoadTest&) {}, 3000, 3},
};

TEST_P(LoadChoiceTest, PicksTheRightCopy) {
    const Choice& choice = GetParam();
    writeLocalCopies();
    const std::string server = serverCopy(choice.serverTotalGold);
    choice.spoil(*this);

    Engine& loaded = loadWith(server);
    // The souls identify the copy: 3 for the main file, 2 for the backup, 1 for the server.
    EXPECT_EQ(loaded.getHeroSouls(), choice.expectedSouls);
    // The server's balance wins over a local copy's.
    EXPECT_EQ(loaded.getTotalDiamond(), 7);
    EXPECT_FALSE(loaded.savingBlocked);
    EXPECT_EQ(scene.count("DownloadedAllServerInfos:0"), 1);
    // Whichever copy was taken, the load ends by posting a save to the server.
    EXPECT_EQ(servers.back()->requests.back(), "saveDataToServer");
}

// The names become part of the test names, so they must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Copies, LoadChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

TEST_F(SaveLoadTest, MissingServerDiamondKeepsTheLocalBalance) {
    writeLocalCopies();
    Engine& local = loadWith(serverCopy(1000, 0, false));
    EXPECT_EQ(local.getHeroSouls(), 3);
    EXPECT_EQ(local.getTotalDiamond(), 42);

    // The server copy wins on gold, 5000 against 3000, and has no "diamond". The 42 of the losing
    // local copy is not carried over; the balance is 0.
    Engine& server = loadWith(serverCopy(5000, 0, false));
    EXPECT_EQ(server.getHeroSouls(), 1);
    EXPECT_EQ(server.getTotalDiamond(), 0);
}

TEST_F(SaveLoadTest, ServerCopyShortOfItsZoneYieldsToTheLocalOneOrEndsTheLoad) {
    auto shortCopy = [this] {
        Engine& engine = newGame();
        engine.totalGold = big(9000.0);
        engine.heroSouls = 1;
        // Set directly, so the zone list does not grow with it: the record claims zone 9 with a
        // list of one zone. Its 9000 gold would beat the local 3000 if the copy were usable.
        engine.currentLevel = 9;  // one zone in the list
        return serverRecordOf(engine, kUserId, 7, 0);
    };
    writeLocalCopies();
    Engine& local = loadWith(shortCopy());
    EXPECT_EQ(local.getHeroSouls(), 3);
    EXPECT_FALSE(local.savingBlocked);

    // With both files gone nothing is left to yield to. The load then ends like a failed check,
    // with saving blocked, and no fresh game takes the place of the damaged one.
    std::remove(mainPath().c_str());
    std::remove(backupPath().c_str());
    Engine& none = loadWith(shortCopy());
    EXPECT_TRUE(none.savingBlocked);
    EXPECT_EQ(vg::UserDefault::getInstance().getStringForKey("endError"), "checkDataError");
    EXPECT_EQ(scene.count("EndErrorExitGameTip:GamePlayScene_cpp_18"), 1);
    EXPECT_EQ(scene.count("DownloadedAllServerInfos"), 0);
}

// ---- Trades left pending by the last run ------------------------------------------------

struct PendingAfterLoad {
    const char* name;
    // Works on local files that each hold the pending trade T-1.
    std::function<void(SaveLoadTest&)> spoil;
    double serverTotalGold;
    const char* serverTrades;  // the server record's own list, or none
    // When true, a "NoData" reply is loaded, and the server record with its gold and trades is not
    // used.
    bool newAccount;
    // The numbers expected both in the requests and in the pending list, in order.
    std::vector<std::string> sent;
};

// GoogleTest finds this function by its name and prints the case with it; without it a failure
// would show the bytes of the struct.
void PrintTo(const PendingAfterLoad& c, std::ostream* out) { *out << c.name; }

// Takes its cases from the table below and asks which trades survive, whichever copy provides the
// game.
class PendingAfterLoadTest : public SaveLoadTest, public ::testing::WithParamInterface<PendingAfterLoad> {};

void damageBothGames(SaveLoadTest& t) {
    // Zone 5 with a list of one zone makes the game unusable, while the check value still matches.
    // The trades in the file can therefore still be read.
    t.rewriteCopy(false, "currentLevel", "5");
    t.rewriteCopy(true, "currentLevel", "5");
}

// The trades are chosen apart from the game. A list in the server record that loads decides, even
// an empty one; without such a list they come from a local file that passes its check and names
// this user. So a local game too damaged to load still hands over T-1, while one with another
// user's id or a wrong check value does not.
const PendingAfterLoad kPendingAfterLoad[] = {
    {"LocalCopyWins", [](SaveLoadTest&) {}, 1000, nullptr, false, {"T-1"}},
    {"ServerCopyWinsOnGold", [](SaveLoadTest&) {}, 5000, nullptr, false, {"T-1"}},
    {"ServerCopyOverADamagedLocalGame", damageBothGames, 1000, nullptr, false, {"T-1"}},
    {"BackupOnlyPassesItsCheck",
     [](SaveLoadTest& t) {
         // The main file drops out at the check. The backup passes it but holds an unusable game,
         // so the server copy loads and T-1 comes from the backup.
         flipOneCharacter(t.dir() + "temp4711.txt");
         t.rewriteCopy(true, "currentLevel", "5");
     },
     1000, nullptr, false, {"T-1"}},
    {"ServerRecordNamesItsOwn", [](SaveLoadTest&) {}, 5000, R"({"tradnos":[{"tradno":"S-1","itemid":1,"price":0}]})",
     false, {"S-1"}},
    {"ServerRecordNamesNone", [](SaveLoadTest&) {}, 5000, R"({"tradnos":[]})", false, {}},
    {"AnotherUsersSave",
     [](SaveLoadTest& t) {
         t.rewriteCopy(false, "userid", "99");
         t.rewriteCopy(true, "userid", "99");
     },
     1000, nullptr, false, {}},
    {"NeitherFilePassesItsCheck",
     [](SaveLoadTest& t) {
         flipOneCharacter(t.dir() + "temp4711.txt");
         flipOneCharacter(t.dir() + "tempBackUp4711.txt");
     },
     1000, nullptr, false, {}},
    {"NewGameOverADamagedLocalGame", damageBothGames, 0, nullptr, true, {"T-1"}},
    {"NewGameOverAnotherUsersSave",
     [](SaveLoadTest& t) {
         damageBothGames(t);
         // Each rewrite starts from the file as it now stands, so the damaged zone and the foreign
         // id are both in it.
         t.rewriteCopy(false, "userid", "99");
         t.rewriteCopy(true, "userid", "99");
     },
     0, nullptr, true, {}},
};

TEST_P(PendingAfterLoadTest, GoOutAgainOnceWhicheverCopyLoads) {
    const PendingAfterLoad& c = GetParam();
    {
        Engine& played = newGame();
        played.totalGold = big(3000.0);
        played.tradeDiamond("T-1", 5, 6.0f);
        // One save puts T-1 into both files, so the cases can spoil either and still find it in
        // the other.
        ASSERT_TRUE(played.saveDataToLocal());
    }
    std::string record = serverCopy(c.serverTotalGold);
    if (c.serverTrades) {
        vg::RefPtr<vg::Dictionary> parsed(vg::JsonConverter::dictionaryFrom(record));
        // The list is stored as a string holding JSON, the same form the local save uses for
        // "unfinishTrade".
        parsed->setObject(vg::String::create(c.serverTrades), "unfinishTrade");
        record = vg::JsonConverter::compactJsonFrom(parsed.get());
    }
    c.spoil(*this);

    Engine& engine = model();
    if (c.newAccount) {
        const LoadReply reply = newAccountReply(kUserId);
        engine.getCheckData(reply.body, "NoData", 0, reply.check);
        EXPECT_TRUE(engine.newAccount);
    } else {
        load(engine, successReply(record));
    }
    EXPECT_FALSE(engine.savingBlocked);
    // The full list is compared, so a trade sent twice, once for each file, would fail here.
    EXPECT_EQ(tradesSent(), c.sent);
    std::vector<std::string> pending;
    for (const TradeOrder& trade : engine.getPendingTrades()) pending.push_back(trade.tradeNo);
    // Sending does not settle a trade: it stays pending until it is answered, and so would be
    // saved again.
    EXPECT_EQ(pending, c.sent);
    if (!c.sent.empty() && c.sent.front() == "T-1") {
        // Sent as it was first sent: item and price ride along.
        const auto& requests = servers.back()->requests;
        // The position in `requests` is also the position in `arguments`. If nothing is found it
        // equals the size, and the assertion below stops before the array is read out of range.
        const auto at = std::find(requests.begin(), requests.end(), "saveBuyDiamondToServer") - requests.begin();
        ASSERT_LT(static_cast<std::size_t>(at), requests.size());
        EXPECT_EQ(servers.back()->arguments[at][4], "5");
        EXPECT_EQ(servers.back()->arguments[at][5], "6.000000");
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, PendingAfterLoadTest, ::testing::ValuesIn(kPendingAfterLoad),
                         [](const ::testing::TestParamInfo<PendingAfterLoad>& info) {
                             // Same rule for the names as in the suite above.
                             return std::string(info.param.name);
                         });

// ---- New accounts, failures, unsigned copies -------------------------------------------

TEST_F(SaveLoadTest, NewAccountStartsAFreshGameAndSavesIt) {
    // The reply carries neither a nickname nor a login status, so the new game has to take both
    // from the stored settings.
    vg::UserDefault::getInstance().setStringForKey("SuccessLoginUsername", "ann");
    vg::UserDefault::getInstance().setStringForKey("loginstatus", "000110");
    Engine& engine = model();
    const LoadReply reply = newAccountReply(kUserId);
    engine.getCheckData(reply.body, "NoData", 0, reply.check);
    EXPECT_TRUE(engine.newAccount);
    EXPECT_EQ(engine.getUserId(), kUserId);
    // Comes from "rewardDiamond" in the reply body.
    EXPECT_EQ(engine.rewardDiamond, 5);
    EXPECT_EQ(engine.nickName, "ann");
    EXPECT_EQ(engine.loginStatus, "000110");
    EXPECT_EQ(engine.getCurrentLevel(), 1);
    EXPECT_EQ(engine.getHeroSouls(), 0);
    EXPECT_EQ(scene.count("DownloadedAllServerInfos:0"), 1);
    // The fresh game is posted at once, so the server gets a record for the account.
    EXPECT_EQ(servers.back()->requests.back(), "saveDataToServer");
    EXPECT_FALSE(engine.ancientCells->empty());
}

TEST_F(SaveLoadTest, NewAccountReplyOverAValidLocalSaveGoesOnWithIt) {
    writeLocalCopies();
    Engine& engine = model();
    scene.calls.clear();
    const LoadReply reply = newAccountReply(kUserId);
    engine.getCheckData(reply.body, "NoData", 0, reply.check);
    // "NoData" alone does not make a new account: a local save of the same user that passes its
    // check goes on.
    EXPECT_FALSE(engine.newAccount);
    EXPECT_EQ(engine.getHeroSouls(), 3);
    // This reply names no balance, so the local one stays.
    EXPECT_EQ(engine.getTotalDiamond(), 42);
    EXPECT_EQ(scene.count("DownloadedAllServerInfos:0"), 1);
    ASSERT_EQ(servers.back()->requests.back(), "saveDataToServer");
    EXPECT_EQ(servers.back()->arguments.back()[23], "3");  // "heroSouls"
}

TEST_F(SaveLoadTest, NewAccountReplyIgnoresAnotherAccountsSave) {
    writeLocalCopies();
    rewriteMain("userid", "99");
    // The foreign id rules out the main file and the edit rules out the backup, so no local save
    // is left for this user.
    flipOneCharacter(backupPath());
    Engine& engine = model();
    const LoadReply reply = newAccountReply(kUserId);
    engine.getCheckData(reply.body, "NoData", 0, reply.check);
    EXPECT_TRUE(engine.newAccount);
    EXPECT_EQ(engine.getHeroSouls(), 0);
}

TEST_F(SaveLoadTest, UnsignedCopyIsAFailedDownload) {
    writeLocalCopies();
    const LoadReply reply = successReply(serverCopy(1000));
    Engine& engine = model();
    scene.calls.clear();
    // An empty check value is treated apart from a wrong one: the scene hears of a failed
    // download, and saving is not blocked.
    engine.getCheckData(reply.body, "Success", 0, "");
    EXPECT_EQ(scene.calls, std::vector<std::string>{"DownloadedAllServerInfos:1"});
    // The valid local files are not loaded either; the tables stay empty.
    EXPECT_EQ(engine.heroTable->count(), 0u);
    EXPECT_FALSE(engine.savingBlocked);
    // No save follows, so the empty model cannot replace the server's record.
    EXPECT_EQ(servers.back()->requests, std::vector<std::string>{"getDataFromServer"});
}

TEST_F(SaveLoadTest, OnlyTheNamedOutcomesAreActedOn) {
    const struct {
        const char* status;
        // Status and code count as a pair: "Error" is acted on with 1, and the same word with 0
        // does nothing. "Success" and "NoData" with a code other than 0 are ignored as well.
        int code;
        std::vector<std::string> calls;
    } cases[] = {
        {"Error", 1, {"DownloadedAllServerInfos:1"}},
        {"Error", 0, {}},
        {"Success", 1, {}},
        {"NoData", 2, {}},
        {"Whatever", 0, {}},
    };
    for (const auto& c : cases) {
        Engine& engine = model();
        scene.calls.clear();
        engine.getCheckData("Server Error", c.status, c.code, "");
        EXPECT_EQ(scene.calls, c.calls) << c.status << " " << c.code;
        EXPECT_EQ(engine.heroTable->count(), 0u);
    }
}

TEST_F(SaveLoadTest, ServerCountryNicknameAndOwnedItems) {
    DataSet data = saveData();
    for (int id = 29; id <= 31; ++id) {
        // Ids start at 1 and the list at 0, so ids 29 to 31 replace entries 28 to 30. They start
        // hidden, so that an ancient shown after the load must come from "getItems".
        data.ancients[static_cast<std::size_t>(id - 1)] =
            "{\"id\":" + std::to_string(id) + ",\"name\":\"An\",\"effectDescription\":\"%d\",\"flavorText\":\"f\","
            "\"rewardParams\":1,\"fileName\":\"an\",\"maxLevel\":0,\"showView\":false}";
    }
    writeFiles(data);
    vg::UserDefault::getInstance().setStringForKey("SuccessLoginUsername", "local name");
    const struct {
        const char* country;
        const char* nick;
        const char* items;
        std::string expectedCountry;
        // False only without a country. The nickname in the record is then ignored too, and the
        // stored "local name" is used although the record says "bob".
        bool known;
    } cases[] = {
        {"???", "bob", ",14,", "U.N.", true},
        {"HERO", "bob", "51", "U.N.", true},
        {"U N", "bob", nullptr, "U.N.", true},
        {"FRA", "bob", nullptr, "FRA", true},
        {nullptr, "bob", nullptr, Engine::setCountryType(CurrentLanguage::getInstance()->getCountryType()), false},
    };
    for (const auto& c : cases) {
        vg::RefPtr<vg::Dictionary> record(vg::JsonConverter::dictionaryFrom(serverCopy(1000)));
        if (c.country) record->setObject(vg::String::create(c.country), "country");
        record->setObject(vg::String::create(c.nick), "nickName");
        // Replaces the 1 that serverRecordOf writes; with 0 the reward for sharing is still to be
        // had.
        record->setObject(vg::JsonNumber::createWithInt(0), "todayshare");
        if (c.items) record->setObject(vg::String::create(c.items), "getItems");
        Engine& engine = loadWith(vg::JsonConverter::compactJsonFrom(record.get()));
        EXPECT_EQ(engine.countryName, c.expectedCountry) << c.country;
        EXPECT_EQ(engine.nickName, c.known ? "bob" : "local name");
        EXPECT_EQ(engine.nickNameKnown, c.known);
        EXPECT_TRUE(engine.shareRewardAvailable);
        const bool offline = c.items && std::string(c.items) == ",14,";
        // Row 28 is the ancient with id 29. The item text ",14," makes it visible, and "51" leaves
        // it hidden and sets boxHeroOwned.
        EXPECT_EQ(flag(row(engine.ancientTable.get(), 28), "showView"), offline) << c.country;
        EXPECT_EQ(engine.boxHeroOwned, c.items && std::string(c.items) == "51");
    }
}

// ---- The readers: missing keys, old forms, seconds away -------------------------------------

TEST_F(SaveLoadTest, MissingKeysTakeTheirStartValues) {
    Engine& engine = newGame();
    vg::RefPtr<vg::Dictionary> record(vg::JsonConverter::dictionaryFrom(
        R"({"currentLevel":"3","zoneList":"4","highestZone":"3","heroSouls":"9","dpsCoefficient":""})"));
    // A balance that is there before the read shows that the missing key resets it to 0 and does
    // not keep the 5.
    engine.diamond = 5;
    // Calls the reader directly, past the check value and the choice of copy.
    engine.getJsonStringFromLocalData(record.get(), 100);
    EXPECT_EQ(engine.getCurrentLevel(), 3);
    EXPECT_EQ(engine.zoneList->count(), 4u);
    EXPECT_EQ(engine.getHeroSouls(), 9);
    // An empty text counts like a missing one and gives 1, not 0, which would wipe out what it
    // multiplies.
    EXPECT_DOUBLE_EQ(engine.getDpsCoefficient(), 1.0);
    EXPECT_EQ(engine.getTotalDiamond(), 0);  // a local record without "diamond"
    EXPECT_EQ(digits(engine.totalGold), "0");
    // Without "offlinetime" the time away is 0, even though the server allows 100 seconds.
    EXPECT_EQ(engine.getOfflineTime(), 0);
    // No gild text: the gild bound is the highest zone.
    EXPECT_EQ(engine.gildedMaxLevel, 3);
    EXPECT_EQ(number(row(engine.heroTable.get(), 0), "level"), 0);
}

TEST_F(SaveLoadTest, WrongKindsAreReadLenientlyOrIgnored) {
    Engine& engine = newGame();
    vg::RefPtr<vg::Dictionary> record(vg::JsonConverter::dictionaryFrom(
        R"({"currentLevel":7,"zoneList":7,"currentGold":12,"heroData":5,"upgradeData":[1],"ancientData":{},)"
        R"("achievements":true,"bossData":"{\"bossKey\":{}}","cardData":"[]","treasureGilded":"x",)"
        R"("skillData":"{\"skillKey\":[1,{\"id\":\"2\",\"owned\":\"1\",\"time\":\"40s\"}]}","equip":3,)"
        R"("offlinetime":"later","diamond":"12 diamonds","totalGold":{"a":1}})"));
    engine.getJsonStringFromServer(record.get());
    // A number is taken where a save writes a string, for the zone list and the gold as well.
    EXPECT_EQ(engine.getCurrentLevel(), 7);
    EXPECT_EQ(engine.zoneList->count(), 7u);
    EXPECT_EQ(digits(engine.getCurrentGold()), "12");
    // Reading stops at the first character that is no digit: "12 diamonds" gives 12 and "40s"
    // below gives 40, while "later" has no digits and gives 0.
    EXPECT_EQ(engine.getTotalDiamond(), 12);
    EXPECT_EQ(engine.getOfflineTime(), 0);
    // The bare 1 in the list is skipped without ending the read, and the id "2" is matched as a
    // string to row 1.
    EXPECT_TRUE(flag(row(engine.skillTable.get(), 1), "owned"));
    EXPECT_EQ(number(row(engine.skillTable.get(), 1), "time"), 40);
    EXPECT_EQ(engine.gildedMaxLevel, 0);  // "x" is no gild text: the bound is the highest zone
}

TEST_F(SaveLoadTest, OlderGildListCountsTheUnusedGilds) {
    Engine& engine = newGame();
    vg::RefPtr<vg::Dictionary> record(vg::JsonConverter::dictionaryFrom(
        R"({"currentLevel":"1","zoneList":"1","highestZone":"250",)"
        R"("treasureGilded":"{\"gildedKey\":[{\"usedState\":true},{\"usedState\":false},{\"usedState\":false}]}"})"));
    engine.getJsonStringFromLocalData(record.get(), 0);
    // Three entries, of which one is used, leave 2.
    EXPECT_EQ(engine.treasureGildedCount, 2);
    // The list sets the bound here; the highest zone of 250 would apply only without a gild text.
    EXPECT_EQ(engine.gildedMaxLevel, 120);
}

TEST_F(SaveLoadTest, SecondsAwayAreTheLocalOnesBoundedByTheServers) {
    const struct {
        double savedAgo;
        long serverSeconds;
        long expected;
    } cases[] = {{600, 300, 300}, {200, 300, 200}, {-50, 300, 0}, {600, -5, 0}};
    for (const auto& c : cases) {
        Engine& engine = newGame();
        vg::RefPtr<vg::Dictionary> record(vg::JsonConverter::dictionaryFrom(
            "{\"currentLevel\":\"1\",\"zoneList\":\"1\",\"offlinetime\":\"" + std::to_string(now - c.savedAgo) + "\"}"));
        engine.getJsonStringFromLocalData(record.get(), c.serverSeconds);
        EXPECT_EQ(engine.getOfflineTime(), c.expected) << c.savedAgo << " " << c.serverSeconds;
    }
    Engine& fromServer = newGame();
    vg::RefPtr<vg::Dictionary> record(
        vg::JsonConverter::dictionaryFrom(R"({"currentLevel":"1","zoneList":"1","offlinetime":4321.9})"));
    fromServer.getJsonStringFromServer(record.get());
    // In a server record the same key already holds the seconds away. It is used as it is, and the
    // fraction is cut off, not rounded: 4321.9 gives 4321.
    EXPECT_EQ(fromServer.getOfflineTime(), 4321);
}

TEST_F(SaveLoadTest, HiddenAncientIsNotSavedAndKeepsItsStartState) {
    DataSet data = saveData();
    // Entry 4 is the ancient with id 5.
    data.ancients[4] = R"({"id":5,"name":"An5","effectDescription":"%d","flavorText":"f","rewardParams":1,)"
                       R"("fileName":"an","maxLevel":0,"showView":false})";
    writeFiles(data);
    Engine& played = newGame();
    // A level that differs from the start value, so it would show if the save or the load let it
    // through.
    setNumber(row(played.ancientTable.get(), 4), "level", 9);
    EXPECT_EQ(played.getSaveAncientData().find("\"id\":5,"), std::string::npos);
    ASSERT_TRUE(played.saveDataToLocal());

    // Both games have no gold, so the tie goes to the local copy and the loaded table really comes
    // from the saved file.
    Engine& loaded = loadWith(serverCopy(0));
    EXPECT_EQ(number(row(loaded.ancientTable.get(), 4), "level"), 0);
    EXPECT_FALSE(flag(row(loaded.ancientTable.get(), 4), "showView"));
}

}  // namespace
