// Attacks on the server's memory: saves the game would never write, answers
// nobody reads, and bodies that stall. Each runs beside a player, whose
// saves keep being answered.
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "bench/LateGame.h"
#include "services/net/ServerConnect.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/RawConnection.h"

namespace servertest {
namespace {

using std::chrono::milliseconds;
using testsupport::RawConnection;
using Clock = std::chrono::steady_clock;

class MemoryAbuseTest : public ServerFixture {
protected:
    void restartWith(const std::function<void(ServerOptions&)>& change) {
        stopServer();
        ServerOptions options = defaultOptions();
        change(options);
        startServer(options);
    }

    // A save of `account` on a connection of its own; its errorcode, or
    // the outcome when there was no usable answer.
    std::string saveOn(httplib::Client& client, const Account& account, int seed) {
        const auto result = client.Post("/mother_android/saveData.php", formText(saveFields(account, saveValues(seed), "9")),
                                        "application/x-www-form-urlencoded");
        if (!result) return "no answer: " + httplib::to_string(result.error());
        if (result->status != 200) return "status " + std::to_string(result->status);
        return member(parseJson(result->body), "errorcode");
    }

    static std::string postHead(std::size_t length) {
        return "POST /mother_android/saveData.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(length) + "\r\n\r\n";
    }
};

// The save values and relic text of a late game, as the client sends them.
struct LateSave {
    IGameServer::SaveValues values;
    std::string equip;
    std::size_t bytes = 0;  // the values and the relic text in all
};

LateSave lateSave(int zones) {
    benchlate::ScratchDirectory scratch;
    LateSave save;
    std::string error;
    vg::RefPtr<Engine> engine = benchlate::lateGame(zones, error);
    if (!engine) return save;
    save.values = engine->getSaveServerValues();
    save.equip = RelicItemHandle::getInstance()->getRelicJsonString();
    for (const auto& value : save.values) save.bytes += value.size();
    save.bytes += save.equip.size();
    vg::AutoreleasePool::getInstance().clear();
    return save;
}

// At the most zones a save of the game holds (100,000; the model reads no
// more), the game's save is stored and read back whole, and the cap is over
// three times more.
TEST_F(MemoryAbuseTest, TheLargestLateGameSaveIsTakenWellWithinTheCap) {
    const LateSave save = lateSave(100000);
    ASSERT_GT(save.bytes, 0u);
    RecordProperty("late_game_save_bytes", std::to_string(save.bytes));
    EXPECT_LT(save.bytes * 3, GameEndpoints::kMaxSaveBytes) << save.bytes;

    const Account account = newAccount("late");
    std::vector<Field> fields{{"token", account.token}};
    std::string signedText = account.token;
    for (std::size_t i = 0; i < save.values.size(); ++i) {
        fields.push_back({GameEndpoints::kSaveKeys[i], save.values[i]});
        signedText += save.values[i];
    }
    signedText += "5" + save.equip;
    fields.push_back({"localtime", "5"});
    fields.push_back({"chkToken", sign(signedText)});
    fields.push_back({"loginVersion", account.loginVersion});
    fields.push_back({"equip", save.equip});
    EXPECT_EQ(member(postJson("saveData.php", fields), "errorcode"), "0");
    const auto data = getJson("getData.php", {{"token", account.token}});
    ASSERT_TRUE(data["result"].IsArray());
    EXPECT_EQ(member(data["result"][0], "zoneList"), save.values[27]);
    EXPECT_EQ(member(data["result"][0], "equip"), save.equip);
}

// Control bytes (stored and served escaped at six bytes each) and saves
// past the cap are refused with the save's error, storing nothing.
TEST_F(MemoryAbuseTest, ValuesTheGameNeverWritesAreRefused) {
    const Account account = newAccount("mona");
    const std::string big(GameEndpoints::kMaxSaveBytes / 4, '7');
    const struct {
        const char* what;
        std::function<void(std::map<std::string, std::string>&)> spoil;
    } cases[] = {
        {"a control byte", [](auto& values) { values["heroData"] = std::string("{\"a\":\"\x01\"}"); }},
        {"a zero byte", [](auto& values) { values["currentGold"] = std::string("12\0", 3); }},
        {"a delete byte", [](auto& values) { values["skillData"] = "\x7f"; }},
        {"more than the cap in all",
         [&big](auto& values) {
             for (const char* key : {"heroData", "achievements", "zoneList", "upgradeData", "skillData"})
                 values[key] = big;
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        auto values = saveValues(1);
        entry.spoil(values);
        const auto reply = postJson("saveData.php", saveFields(account, values, "8"));
        EXPECT_EQ(member(reply, "errorcode"), "1");
    }
    // Nothing was stored; the tabs and line feeds the game writes are taken.
    EXPECT_EQ(member(getJson("getData.php", {{"token", account.token}}), "errorstr"), "NoData");
}

// A large download nobody reads holds its answer only while its reader
// keeps the least rate: meanwhile answers that would pass the answer budget
// are refused, and a player's saves are answered throughout.
TEST_F(MemoryAbuseTest, AnUnreadDownloadIsCutAndItsAnswerBudgetBounded) {
    restartWith([](ServerOptions& options) {
        options.maxAnswerMiB = 1;
        options.minAnswerKiBPerSecond = 1024;
        options.requestSeconds = 1;
        options.idleSeconds = 30;
    });
    Account hoarder = newAccount("hoarder");
    auto values = saveValues(2);
    for (const char* key : {"heroData", "achievements", "zoneList"}) values[key] = std::string(250000, 'z');
    ASSERT_EQ(member(postJson("saveData.php", saveFields(hoarder, values, "5")), "errorcode"), "0");
    const std::string download = "GET /mother_android/getData.php?" + formText({{"token", hoarder.token}}) +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const Account player = newAccount("player");

    RawConnection unread(server_->port(), "127.0.0.7", 4096);
    ASSERT_TRUE(unread.send(download));
    std::this_thread::sleep_for(milliseconds(300));
    auto client = newClient();
    const auto refused = client->Get(download.substr(4, download.find(" HTTP") - 4).c_str());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(saveOn(*client, player, 1), "0");

    // The unread answer is cut once its reader is past the least rate.
    const auto start = Clock::now();
    int status = 0;
    while (status != 200 && Clock::now() - start < std::chrono::seconds(4)) {
        std::this_thread::sleep_for(milliseconds(200));
        const auto again = newClient()->Get(download.substr(4, download.find(" HTTP") - 4).c_str());
        status = again ? again->status : 0;
    }
    EXPECT_EQ(status, 200);
}

// 32 bodies from one address, each sent but for its last byte: the address
// holds no more than its share of the body budget, the stalled bodies are
// cut within seconds, and a player's save is answered beside them.
TEST_F(MemoryAbuseTest, StalledBodiesHoldOnlyTheirAddressShareAndAreCut) {
    restartWith([](ServerOptions& options) {
        options.maxBufferedMiB = 8;
        options.maxBufferedPerPeerMiB = 2;
    });
    const Account player = newAccount("pia");
    constexpr std::size_t kBody = 1 << 20;
    const std::string almost = postHead(kBody) + std::string(kBody - 1, 'a');
    // Each on a thread: a body the server does not take blocks its sender.
    std::vector<std::future<bool>> stalled;
    const auto start = Clock::now();
    for (int i = 0; i < 32; ++i)
        stalled.push_back(std::async(std::launch::async, [&] {
            RawConnection connection(server_->port(), "127.0.0.8");
            connection.send(almost);
            return connection.closedWithin(milliseconds(7000));
        }));
    std::this_thread::sleep_for(milliseconds(300));
    auto client = newClient();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(saveOn(*client, player, i), "0") << i;

    for (auto& closed : stalled) EXPECT_TRUE(closed.get());
    // Within the 4 s a stalled body is given, and a moment.
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count(), 6000);
    EXPECT_EQ(saveOn(*client, player, 9), "0");
}

// A save that finds the budget full waits for room: here a large body
// still arriving, whose answer frees it.
TEST_F(MemoryAbuseTest, ASaveWaitsBrieflyForRoomInTheBodyBudget) {
    restartWith([](ServerOptions& options) {
        options.maxBufferedMiB = 2;
        options.maxBufferedPerPeerMiB = 2;
    });
    const Account player = newAccount("rita");
    constexpr std::size_t kBody = 2 << 20;
    RawConnection large(server_->port(), "127.0.0.9");
    ASSERT_TRUE(large.send(postHead(kBody) + std::string(kBody - 1000, 'a')));
    std::this_thread::sleep_for(milliseconds(200));

    auto client = newClient();
    auto saved = std::async(std::launch::async, [&] { return saveOn(*client, player, 4); });
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_TRUE(large.send(std::string(1000, 'a')));
    EXPECT_NE(large.receiveAnswer(milliseconds(2000)).find("HTTP/1.1 200"), std::string::npos);
    EXPECT_EQ(saved.get(), "0");
}

}  // namespace
}  // namespace servertest
