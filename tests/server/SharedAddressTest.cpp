// Players who share an address (a NAT, a carrier, every local player on
// 127.0.0.1) and abusers on the same or other addresses: caps, login
// throttles and rates hold back the abuser and never the players.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/server/ServerFixture.h"
#include "tests/support/RawConnection.h"

namespace servertest {
namespace {

using std::chrono::milliseconds;
using testsupport::RawConnection;
using Clock = std::chrono::steady_clock;

class SharedAddressTest : public ServerFixture {
protected:
    // A GET of the game from a chosen address; the reply's body, empty when
    // none came.
    std::string getFrom(const std::string& address, const std::string& endpoint, const std::vector<Field>& fields,
                        const std::string& host = "127.0.0.1") {
        RawConnection connection(server_->port(), address);
        if (!connection.send("GET /mother_android/" + endpoint + "?" + formText(fields) + " HTTP/1.1\r\nHost: " + host +
                             "\r\n\r\n"))
            return std::string();
        const std::string answer = connection.receiveAnswer(milliseconds(8000));
        const auto bodyStart = answer.find("\r\n\r\n");
        return bodyStart == std::string::npos ? std::string() : answer.substr(bodyStart + 4);
    }

    std::string loginFrom(const std::string& address, const std::string& user, const std::string& password) {
        return member(parseJson(getFrom(address, "login.php", {{"username", user}, {"password", password}})),
                      "errorstr");
    }

    std::string registerFrom(const std::string& address, const std::string& user) {
        return member(parseJson(getFrom(address, "register.php", {{"username", user}, {"password", "secret"}})),
                      "errorstr");
    }

    // A save of `account` on a connection of its own: its error code.
    std::string saveOnce(const Account& account, int seed) {
        auto client = newClient();
        const auto result = client->Post("/mother_android/saveData.php",
                                         formText(saveFields(account, saveValues(seed), std::to_string(10 + seed))),
                                         "application/x-www-form-urlencoded");
        return result ? member(parseJson(result->body), "errorcode") : "<no answer>";
    }
};

// A full address makes room by closing its connection idle the longest, so
// a player behind it is served and the idle ones go oldest first.
TEST_F(SharedAddressTest, AFullAddressClosesItsOldestIdleConnection) {
    const Account player = newAccount("olga");
    std::vector<RawConnection> idle;
    for (int i = 0; i < 64; ++i) {
        idle.emplace_back(server_->port());
        ASSERT_TRUE(idle.back().connected()) << i;
        std::this_thread::sleep_for(milliseconds(2));
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(saveOnce(player, i), "0") << i;
    EXPECT_TRUE(idle[0].closedWithin(milliseconds(1000)));
    EXPECT_FALSE(idle[63].closedWithin(milliseconds(100)));
}

// The whole table likewise: new players come in, the oldest idle go.
TEST_F(SharedAddressTest, AFullServerClosesItsOldestIdleConnections) {
    restart([](ServerOptions& options) { options.maxConnections = 60; });
    const Account player = newAccount("olga");
    client_.reset();
    std::vector<RawConnection> idle;
    for (int i = 0; i < 60; ++i) {
        idle.emplace_back(server_->port(), from(10 + i / 20));
        ASSERT_TRUE(idle.back().connected()) << i;
        std::this_thread::sleep_for(milliseconds(2));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(saveOnce(player, i), "0") << i;
    EXPECT_TRUE(idle[0].closedWithin(milliseconds(1000)));
    EXPECT_FALSE(idle[59].closedWithin(milliseconds(100)));
}

TEST_F(SharedAddressTest, TheOpenFileLimitIsRaisedAndAReserveKept) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
    const struct {
        int asked;
        long files;
        int table;
    } cases[] = {{4096, 1024, 1024 - GameServer::kFileReserve - GameServer::kClosingSlack}, {4096, 1 << 20, 4096}, {10, 100, 1}};
    for (const auto& c : cases) EXPECT_EQ(GameServer::connectionTableSize(c.asked, c.files), c.table) << c.files;
    EXPECT_GE(GameServer::networkThreads(0), std::max(2u, std::thread::hardware_concurrency()));
    EXPECT_EQ(GameServer::networkThreads(3), 3u);
}

// Made-up names guessed from the players' address refuse none of their
// correct logins, even for an account that never logged in from there.
TEST_F(SharedAddressTest, FailuresFromAnAddressRefuseNoOtherAccount) {
    EXPECT_EQ(registerFrom(from(5), "olga"), "Success");
    for (int i = 0; i < 27; ++i)
        EXPECT_NE(loginFrom(from(1), "madeup" + std::to_string(i), "wrong"), "Success") << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(loginFrom(from(1), "olga", "secret"), "Success") << i;
}

// Wrong passwords from elsewhere hold back the guesser only: the owner logs
// in from where she did before, and from a fresh address while the
// account's own count is low.
TEST_F(SharedAddressTest, AGuesserElsewhereLocksNoOneOut) {
    EXPECT_EQ(registerFrom(from(1), "olga"), "Success");
    for (int i = 0; i < 12; ++i) loginFrom(from(9), "olga", "wrong" + std::to_string(i));
    EXPECT_EQ(loginFrom(from(9), "olga", "secret"), "Locked");
    EXPECT_EQ(loginFrom(from(1), "olga", "secret"), "Success");
    EXPECT_EQ(loginFrom(from(7), "olga", "secret"), "Success");
}

// Tries sent side by side are counted as they start: no more of them are
// hashed than the free ones and the one that starts the wait.
TEST_F(SharedAddressTest, ParallelGuessersGetNoExtraTries) {
    restart([](ServerOptions& options) {
        options.passwordIterations = 100000;
        options.loginFreeFailures = 3;
        options.loginLockFailures = 1000;
    });
    EXPECT_EQ(registerFrom(from(1), "olga"), "Success");
    std::atomic<int> hashed{0};
    std::vector<std::thread> guessers;
    for (int i = 0; i < 24; ++i)
        guessers.emplace_back([&, i] {
            if (loginFrom(from(9), "olga", "guess" + std::to_string(i)) == "Password Fail") ++hashed;
        });
    for (auto& guesser : guessers) guesser.join();
    EXPECT_EQ(hashed.load(), 4);
}

// Registrations from one address: a few at once, a few more in turn, the
// rest refused.
TEST_F(SharedAddressTest, RegistrationsFromOneAddressAreSpacedOut) {
    restart([](ServerOptions& options) {
        options.registerBurst = 2;
        options.registerSeconds = 2;
    });
    std::atomic<int> made{0};
    std::atomic<int> refused{0};
    std::atomic<long long> slowest{0};
    std::vector<std::thread> senders;
    const auto start = Clock::now();
    for (int i = 0; i < 6; ++i)
        senders.emplace_back([&, i] {
            const std::string outcome = registerFrom(from(3), "new" + std::to_string(i));
            if (outcome == "Success") {
                ++made;
                const auto taken = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
                long long seen = slowest;
                while (taken > seen && !slowest.compare_exchange_weak(seen, taken)) {
                }
            } else if (outcome == "Too Many") {
                ++refused;
            }
        });
    for (auto& sender : senders) sender.join();
    // Turns at 0, 0, 2 and 4 s; a fifth would wait past the longest wait.
    EXPECT_EQ(made.load(), 4);
    EXPECT_EQ(refused.load(), 2);
    EXPECT_GE(slowest.load(), 3500);
    // Another address has its own turns.
    EXPECT_EQ(registerFrom(from(4), "elsewhere"), "Success");
}

// Requests without a session from one address share a bucket; an abuser
// sending many is refused in part, a player's saves are not.
TEST_F(SharedAddressTest, RequestsWithoutASessionAreRateLimitedPerAddress) {
    restart([](ServerOptions& options) { options.peerRequestsPerSecond = 5; });
    const Account player = newAccount("olga");
    std::atomic<int> refused{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < 30; ++i)
        senders.emplace_back([&] {
            RawConnection connection(server_->port(), from(3));
            connection.send("POST /mother_android/getMessage.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 13\r\n\r\nmtype=0&mid=0");
            if (connection.receiveAnswer(milliseconds(5000)).find("HTTP/1.1 503") != std::string::npos) ++refused;
        });
    for (int i = 0; i < 5; ++i) EXPECT_EQ(saveOnce(player, i), "0") << i;
    for (auto& sender : senders) sender.join();
    // 5 at once and 5 more within the longest wait of 1 s.
    EXPECT_GE(refused.load(), 15);
    EXPECT_LE(refused.load(), 20);
}

// The control endpoint answers only requests that name this server, with
// exactly the JSON content type.
TEST_F(SharedAddressTest, TheControlEndpointAnswersOnlyItsOwnNames) {
    const std::string port = std::to_string(server_->port());
    const struct {
        std::string host;
        std::string type;
        bool served;
    } cases[] = {
        {"127.0.0.1:" + port, "application/json", true},
        {"localhost:" + port, "application/json; charset=utf-8", true},
        {"[::1]:" + port, "application/json", true},
        {"rebound.example:" + port, "application/json", false},
        {"127.0.0.1.rebound.example", "application/json", false},
        {"", "application/json", false},
        {"127.0.0.1:" + port, "application/jsonp", false},
        {"127.0.0.1:" + port, "text/plain", false},
    };
    for (const auto& c : cases) {
        RawConnection connection(server_->port());
        const std::string body = "{}";
        connection.send("POST /__control/fault/clear HTTP/1.1\r\n" + (c.host.empty() ? "" : "Host: " + c.host + "\r\n") +
                        "Content-Type: " + c.type + "\r\nContent-Length: 2\r\n\r\n" + body);
        const std::string answer = connection.receiveAnswer(milliseconds(2000));
        EXPECT_EQ(answer.find("HTTP/1.1 200") == 0, c.served) << c.host << " " << c.type << ": " << answer.substr(0, 20);
    }
}

}  // namespace
}  // namespace servertest
