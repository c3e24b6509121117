// Attacks a phone game's server meets, each on loopback against the real
// server: the server keeps serving the game and keeps its memory.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "server/ServerStore.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/RawConnection.h"

namespace servertest {
namespace {

using std::chrono::milliseconds;
using testsupport::RawConnection;
using Clock = std::chrono::steady_clock;

class AbuseTest : public ServerFixture {
protected:
    // A login, a download and a save as the game sends them, each answered
    // well within the client's 5 s time-out.
    void expectServedPromptly(const std::string& user) {
        auto client = newClient();
        const auto timed = [&](const char* what, const std::function<httplib::Result()>& send) {
            const auto start = Clock::now();
            const auto result = send();
            const auto taken = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
            EXPECT_TRUE(result && result->status == 200) << what;
            EXPECT_LT(taken.count(), 2000) << what;
            return result ? parseJson(result->body) : parseJson("null");
        };
        const auto login = timed("login", [&] {
            return client->Get(("/mother_android/login.php?" + formText({{"username", user}, {"password", "secret"}})).c_str());
        });
        ASSERT_EQ(member(login, "errorcode"), "0");
        Account account;
        account.token = member(login, "result");
        const auto data = timed("download", [&] {
            return client->Get(("/mother_android/getData.php?" + formText({{"token", account.token}})).c_str());
        });
        account.loginVersion = member(data, "loginVersion");
        const auto saved = timed("save", [&] {
            return client->Post("/mother_android/saveData.php", formText(saveFields(account, saveValues(3), "7")),
                                "application/x-www-form-urlencoded");
        });
        EXPECT_EQ(member(saved, "errorcode"), "0");
    }


    static std::string head(const std::string& method, const std::string& path, const std::string& extra = "") {
        return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
    }
};

TEST_F(AbuseTest, ChunkedBodiesCountAgainstTheBodyLimit) {
    // Within the limit a chunked body is read like any other.
    const std::string form = "token=" + std::string(64, 'a');
    RawConnection small(server_->port());
    char size[16];
    std::snprintf(size, sizeof size, "%zx", form.size());
    ASSERT_TRUE(small.send(head("POST", "/mother_android/getStatus.php",
                                "Transfer-Encoding: chunked\r\nContent-Type: application/x-www-form-urlencoded\r\n") +
                           size + "\r\n" + form + "\r\n0\r\n\r\n"));
    EXPECT_NE(small.receive(milliseconds(2000)).find("HTTP/1.1 200"), std::string::npos);

    // Past it, the server stops reading long before the 256 MiB are sent.
    RawConnection huge(server_->port());
    ASSERT_TRUE(huge.send(head("POST", "/mother_android/saveData.php", "Transfer-Encoding: chunked\r\n")));
    const std::string chunk = "100000\r\n" + std::string(0x100000, 'a') + "\r\n";
    std::size_t sent = 0;
    while (sent < (256u << 20) && huge.send(chunk)) sent += chunk.size();
    EXPECT_LT(sent, 64u << 20);

    // A length past the limit is refused before any of the body.
    RawConnection declared(server_->port());
    ASSERT_TRUE(declared.send(head("POST", "/mother_android/saveData.php", "Content-Length: 9437184\r\n")));
    EXPECT_NE(declared.receive(milliseconds(2000)).find("HTTP/1.1 413"), std::string::npos);

    const auto reply = registerUser("after", "secret");
    EXPECT_EQ(member(reply, "errorcode"), "0");
}

// Large bodies sent side by side share one budget.
TEST_F(AbuseTest, BodiesArrivingAtOnceShareOneMemoryBudget) {
    restart([](ServerOptions& options) { options.maxBufferedMiB = 2; });
    const std::string start = head("POST", "/mother_android/saveData.php", "Content-Length: 1500000\r\n");
    RawConnection first(server_->port());
    ASSERT_TRUE(first.send(start + std::string(1400000, 'a')));
    RawConnection second(server_->port());
    second.send(start + std::string(1400000, 'a'));
    // Only one of the two fits; which one the server read first is up to the
    // scheduler, so the other is the one cut off.
    const bool secondCut = second.closedWithin(milliseconds(2000));
    RawConnection& kept = secondCut ? first : second;
    RawConnection& cut = secondCut ? second : first;
    EXPECT_TRUE(cut.closedWithin(milliseconds(2000)));
    EXPECT_FALSE(kept.closedWithin(milliseconds(200)));
    // Once the kept one is whole and answered, its share is free again.
    ASSERT_TRUE(kept.send(std::string(100000, 'a')));
    EXPECT_NE(kept.receiveAnswer(milliseconds(2000)).find("HTTP/1.1 200"), std::string::npos);
    RawConnection third(server_->port());
    ASSERT_TRUE(third.send(start + std::string(1500000, 'a')));
    EXPECT_NE(third.receiveAnswer(milliseconds(2000)).find("HTTP/1.1 200"), std::string::npos);
}

TEST_F(AbuseTest, AFormOfCountlessEmptyFieldsIsRefused) {
    std::string form;
    form.reserve(8u << 20);
    while (form.size() + 3 < (8u << 20)) form += "a=&";
    const auto result = client_->Post("/mother_android/saveData.php", form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    registerUser("olga", "secret");
    expectServedPromptly("olga");
}

// 150 clients each sending one byte of a request now and then: each is cut
// off at the request deadline, and none keeps the game from being served.
TEST_F(AbuseTest, SlowSendersAreCutOffAndStarveNoOne) {
    restart([](ServerOptions& options) { options.requestSeconds = 1; });
    registerUser("olga", "secret");
    std::vector<RawConnection> slow;
    for (int i = 0; i < 150; ++i) {
        slow.emplace_back(server_->port(), from(2 + i / 50));
        ASSERT_TRUE(slow.back().connected());
        slow.back().send("G");
    }
    expectServedPromptly("olga");
    const auto start = Clock::now();
    const std::string rest = "ET /mother_android/getTime.php HTTP/1.1\r\nHost: x\r\n";
    std::size_t at = 0;
    int open = static_cast<int>(slow.size());
    while (open > 0 && Clock::now() - start < std::chrono::seconds(5)) {
        open = 0;
        for (auto& connection : slow)
            if (connection.send(std::string(1, rest[at % rest.size()])) && !connection.closedWithin(milliseconds(0)))
                ++open;
        ++at;
        std::this_thread::sleep_for(milliseconds(250));
    }
    EXPECT_EQ(open, 0);
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count(), 4000);
}

// Idle kept-alive connections hold no thread; one address may hold only so
// many at once.
TEST_F(AbuseTest, IdleConnectionsHoldNothingAndEachAddressIsCapped) {
    registerUser("olga", "secret");
    std::vector<RawConnection> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.emplace_back(server_->port(), from(10 + i / 50));
        ASSERT_TRUE(idle.back().connected()) << i;
    }
    expectServedPromptly("olga");

    // One more than the cap from one address: one of them is closed. Which
    // one depends on the order the server's threads take them in.
    std::vector<RawConnection> capped;
    for (int i = 0; i < 65; ++i) capped.emplace_back(server_->port(), from(200));
    const auto closedNow = [&capped] {
        return std::count_if(capped.begin(), capped.end(),
                             [](RawConnection& connection) { return connection.closedWithin(milliseconds(0)); });
    };
    const auto start = Clock::now();
    while (closedNow() == 0 && Clock::now() - start < std::chrono::seconds(2))
        std::this_thread::sleep_for(milliseconds(10));
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(closedNow(), 1);
}

TEST_F(AbuseTest, ARangeRequestGetsTheWholeBody) {
    const auto plain = get("purchase_check/pay_config.json");
    ASSERT_TRUE(plain);
    std::string ranges = "bytes=0-0";
    for (int i = 1; i < 400; ++i) ranges += "," + std::to_string(i % 3) + "-" + std::to_string(1000);
    const auto ranged = client_->Get("/mother_android/purchase_check/pay_config.json", {{"Range", ranges}});
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->status, 200);
    EXPECT_EQ(ranged->body, plain->body);
}

// Wrong passwords and unknown names alike: a few free tries, then waits,
// then a lock; a correct login after the lock works.
TEST_F(AbuseTest, RepeatedFailedLoginsWaitThenLockUntilTheLockEnds) {
    restart([](ServerOptions& options) {
        options.loginFreeFailures = 3;
        options.loginLockFailures = 5;
        options.loginLockSeconds = 2;
    });
    registerUser("olga", "secret");
    for (const std::string user : {"olga", "nobody"}) {
        for (int i = 0; i < 3; ++i) EXPECT_NE(member(loginUser(user, "wrong"), "errorstr"), "Locked") << user;
        // The fourth failure makes the next try wait, the right password too.
        loginUser(user, "wrong");
        const auto asked = Clock::now();
        const auto waiting = loginUser(user, "secret");
        // Answered when the wait is over, not at a guesser's full speed.
        EXPECT_GE(std::chrono::duration_cast<milliseconds>(Clock::now() - asked).count(), 500) << user;
        EXPECT_EQ(member(waiting, "errorcode"), "1") << user;
        EXPECT_EQ(member(waiting, "errorstr"), "Locked") << user;
        std::this_thread::sleep_for(milliseconds(1100));
        // The fifth locks it for 2 s.
        loginUser(user, "wrong");
        EXPECT_EQ(member(loginUser(user, "secret"), "errorstr"), "Locked") << user;
        std::this_thread::sleep_for(milliseconds(2100));
    }
    EXPECT_EQ(member(loginUser("olga", "secret"), "errorcode"), "0");
}

// Guesses from one address hold back that address's tries of the guessed
// names, never another account's correct login from it.
TEST_F(AbuseTest, OnePeerGuessingManyNamesLocksOnlyThoseNames) {
    restart([](ServerOptions& options) {
        options.loginFreeFailures = 1;
        options.loginLockFailures = 2;
    });
    registerUser("olga", "secret");
    for (int i = 0; i < 4; ++i)
        for (int n = 0; n < 2; ++n) loginUser("guess" + std::to_string(i), "wrong");
    EXPECT_EQ(member(loginUser("guess0", "wrong"), "errorstr"), "Locked");
    EXPECT_EQ(member(loginUser("olga", "secret"), "errorcode"), "0");
}

// The time a login takes does not tell whether the name exists.
TEST_F(AbuseTest, AnUnknownNameCostsAPasswordHash) {
    restart([](ServerOptions& options) { options.passwordIterations = 100000; });
    registerUser("olga", "secret");
    auto timeOf = [&](const std::string& user) {
        const auto start = Clock::now();
        loginUser(user, "wrong");
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    double known = 0;
    double unknown = 0;
    for (int i = 0; i < 3; ++i) {
        known += timeOf("olga");
        unknown += timeOf("nobody" + std::to_string(i));
    }
    EXPECT_GT(unknown, known * 0.4) << known << " ms against " << unknown << " ms";
}

// Many guessers at once keep the hashing threads busy and nothing else.
TEST_F(AbuseTest, ParallelGuessersLeaveSavesAlone) {
    restart([](ServerOptions& options) {
        options.passwordIterations = 20000;
        options.hashThreads = 2;
        options.maxConnectionsPerPeer = 1000;
        options.accountFreeFailures = 1000000;
        options.accountLockFailures = 1000000;
        options.loginFreeFailures = 1000000;
        options.loginLockFailures = 1000000;
    });
    const Account account = newAccount("olga");
    std::atomic<bool> done{false};
    std::vector<std::thread> guessers;
    for (int i = 0; i < 130; ++i)
        guessers.emplace_back([&, i] {
            auto client = newClient();
            const std::string target =
                "/mother_android/login.php?" + formText({{"username", "olga"}, {"password", "guess" + std::to_string(i)}});
            for (int n = 0; n < 5 && !done; ++n) client->Get(target.c_str());
        });
    std::this_thread::sleep_for(milliseconds(200));
    auto saver = newClient();
    for (int i = 0; i < 10; ++i) {
        const auto start = Clock::now();
        const auto result = saver->Post("/mother_android/saveData.php",
                                        formText(saveFields(account, saveValues(i), std::to_string(10 + i))),
                                        "application/x-www-form-urlencoded");
        const auto taken = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
        ASSERT_TRUE(result);
        EXPECT_EQ(member(parseJson(result->body), "errorcode"), "0");
        EXPECT_LT(taken, 1000) << "save " << i;
    }
    done = true;
    for (auto& guesser : guessers) guesser.join();
}

// A flood of connections from one address that each send a head too long
// to read: past the address's allowance its new connections are closed
// as they are accepted, while its players' whole requests and other
// addresses are served as before.
TEST_F(AbuseTest, AnAddressThatFloodsLongHeadsIsClosedAtAccept) {
    restart([](ServerOptions& options) {
        options.peerWastedBurst = 20;
        options.peerWastedPerSecond = 1;
    });
    registerUser("olga", "secret");
    std::string head = "GET /mother_android/getTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < 200; ++i) head += "X-Junk-" + std::to_string(i) + ": " + std::string(100, 'j') + "\r\n";
    for (int i = 0; i < 25; ++i) {
        RawConnection flooding(server_->port(), from(50));
        flooding.send(head);
        EXPECT_TRUE(flooding.closedWithin(milliseconds(2000))) << i;
    }
    RawConnection next(server_->port(), from(50));
    EXPECT_TRUE(next.closedWithin(milliseconds(1000)));
    RawConnection other(server_->port(), from(51));
    EXPECT_FALSE(other.closedWithin(milliseconds(200)));
    expectServedPromptly("olga");
}

// Idle connections begin no request: held and dropped at one address, as
// many as the cap allows again and again, they never get it refused.
TEST_F(AbuseTest, IdleConnectionsDroppedAtAnAddressNeverGetItRefused) {
    restart([](ServerOptions& options) {
        options.peerWastedBurst = 5;
        options.peerWastedPerSecond = 1;
        options.maxConnectionsPerPeer = 8;
    });
    registerUser("olga", "secret");
    for (int round = 0; round < 4; ++round) {
        std::vector<RawConnection> idle;
        for (int i = 0; i < 12; ++i) idle.emplace_back(server_->port(), from(60));
    }
    std::this_thread::sleep_for(milliseconds(200));
    RawConnection player(server_->port(), from(60));
    ASSERT_TRUE(player.send("GET /mother_android/getTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_FALSE(player.receiveAnswer(std::chrono::milliseconds(2000)).empty());
}

TEST_F(AbuseTest, ControlBytesInAPathAreEscapedInTheLog) {
    std::vector<std::string> lines;
    std::mutex linesMutex;
    restart([](ServerOptions& options) { options.logRequests = true; });
    vg::Log::setSink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(line);
    });
    RawConnection attacker(server_->port());
    attacker.send(head("GET", "/mother_android/\x1b]0;owned\x07\x1b[2J.php"));
    EXPECT_NE(attacker.receive(milliseconds(2000)).find("HTTP/1.1 404"), std::string::npos);
    stopServer();
    vg::Log::setSink(nullptr);
    bool found = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x07'), std::string::npos) << line;
        found = found || line.find("/mother_android/\\x1b]0;owned\\x07\\x1b[2J.php 404") != std::string::npos;
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace servertest
