#pragma once

// Attacks on what players share with others (their address, the server's
// connection table, the login throttle and the hashing threads), run beside
// the players of BM_serverUnderAttack. Each kind is a few threads doing one
// thing as fast as the server lets them; everything stops with the object.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "services/bridge/UrlEncode.h"
#include "tests/support/RawConnection.h"

namespace benchattack {

enum class Kind {
    None,
    SharedIdle,         // 64 idle connections from the players' own address
    SharedMadeUpNames,  // failed logins for made-up names from the players' address
    PlayerGuessers,     // wrong passwords for the players' own accounts, from elsewhere
    FullTable,          // the whole connection table held idle from 82 addresses
    Registrations,      // new accounts as fast as they are answered, from one address
    HeadFlood,          // connections opened, sent a long head, and dropped
    Pipelined,          // 1,000 connections pipelining requests without a session
    Spray,              // logins for made-up names, each guesser on an address of its own
};

inline const char* nameOf(Kind kind) {
    switch (kind) {
    case Kind::None: return "none";
    case Kind::SharedIdle: return "shared_idle";
    case Kind::SharedMadeUpNames: return "shared_made_up_names";
    case Kind::PlayerGuessers: return "player_guessers";
    case Kind::FullTable: return "full_table";
    case Kind::Registrations: return "registrations";
    case Kind::HeadFlood: return "head_flood";
    case Kind::Pipelined: return "pipelined";
    case Kind::Spray: return "spray";
    }
    return "?";
}

class AddressAttack {
public:
    // `players`: how many accounts "load0", "load1", ... the players use.
    AddressAttack(int port, Kind kind, int players) : port_(port) {
        switch (kind) {
        case Kind::None: break;
        case Kind::SharedIdle: spawn(1, [this](int) { holdIdle(64, [](int) { return std::string("127.0.0.1"); }); }); break;
        case Kind::SharedMadeUpNames:
            spawn(8, [this](int i) { loginLoop("127.0.0.1", [i](long n) { return "madeup" + std::to_string(i) + "-" + std::to_string(n); }); });
            break;
        case Kind::PlayerGuessers:
            spawn(16, [this, players](int i) {
                loginLoop("127.0.0." + std::to_string(100 + i), [players, i](long n) {
                    return "load" + std::to_string((i + n) % players);
                });
            });
            break;
        case Kind::FullTable:
            spawn(1, [this](int) { holdIdle(4096, [](int i) { return "127.0.1." + std::to_string(1 + i / 50); }); });
            break;
        case Kind::Registrations:
            spawn(8, [this](int i) { registerLoop("127.0.0.60", i); });
            break;
        case Kind::HeadFlood: spawn(8, [this](int i) { floodHeads("127.0.0." + std::to_string(70 + i)); }); break;
        case Kind::Pipelined:
            spawn(20, [this](int i) { pipeline("127.0.2." + std::to_string(1 + i), 50); });
            break;
        case Kind::Spray:
            spawn(128, [this](int i) {
                loginLoop("127.0.3." + std::to_string(1 + i), [i](long n) { return "spray" + std::to_string(i) + "-" + std::to_string(n); });
            });
            break;
        }
    }
    ~AddressAttack() {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
    }
    AddressAttack(const AddressAttack&) = delete;
    AddressAttack& operator=(const AddressAttack&) = delete;

    long requests() const { return requests_; }

private:
    template <typename Work>
    void spawn(int count, Work work) {
        for (int i = 0; i < count; ++i) threads_.emplace_back([work, i] { work(i); });
    }

    static std::string loginTarget(const char* endpoint, const std::string& user) {
        return std::string("/mother_android/") + endpoint + "?username=" + urlEncode(user) +
               "&password=wrong&accounttype=marlix&ostype=2&gametype=1&version=1.5.9";
    }

    static std::string get(const std::string& target) {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }

    template <typename AddressOf>
    void holdIdle(int count, AddressOf addressOf) {
        std::vector<testsupport::RawConnection> idle;
        for (int i = 0; i < count && !stop_; ++i) idle.emplace_back(port_, addressOf(i));
        while (!stop_) {
            for (int i = 0; i < static_cast<int>(idle.size()) && !stop_; ++i)
                if (!idle[i].connected() || idle[i].closedWithin(std::chrono::milliseconds(0))) {
                    idle[i] = testsupport::RawConnection(port_, addressOf(i));
                    ++requests_;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    template <typename NameOf>
    void loginLoop(const std::string& address, NameOf nameOf) {
        testsupport::RawConnection connection(port_, address);
        for (long n = 0; !stop_; ++n) {
            if (!connection.send(get(loginTarget("login.php", nameOf(n)))) ||
                connection.receiveAnswer(std::chrono::milliseconds(5000)).empty()) {
                connection = testsupport::RawConnection(port_, address);
                continue;
            }
            ++requests_;
        }
    }

    void registerLoop(const std::string& address, int index) {
        testsupport::RawConnection connection(port_, address);
        for (long n = 0; !stop_; ++n) {
            const std::string user = "reg" + std::to_string(index) + "-" + std::to_string(n);
            if (!connection.send(get(loginTarget("register.php", user))) ||
                connection.receiveAnswer(std::chrono::milliseconds(6000)).empty()) {
                connection = testsupport::RawConnection(port_, address);
                continue;
            }
            ++requests_;
        }
    }

    void floodHeads(const std::string& address) {
        std::string head = "GET /mother_android/getStatus.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (int i = 0; i < 400; ++i) head += "X-Junk-" + std::to_string(i) + ": " + std::string(100, 'j') + "\r\n";
        while (!stop_) {
            testsupport::RawConnection connection(port_, address);
            connection.send(head);
            ++requests_;
        }
    }

    void pipeline(const std::string& address, int connections) {
        std::vector<testsupport::RawConnection> open;
        for (int i = 0; i < connections; ++i) open.emplace_back(port_, address);
        const std::string request =
            "POST /mother_android/getMessage.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 13\r\n\r\nmtype=0&mid=0";
        std::string burst;
        for (int i = 0; i < 8; ++i) burst += request;
        while (!stop_) {
            for (auto& connection : open) {
                if (stop_) break;
                if (!connection.send(burst)) {
                    connection = testsupport::RawConnection(port_, address);
                    continue;
                }
                // Read what came back without waiting for all of it.
                connection.receive(std::chrono::milliseconds(10));
                requests_ += 8;
            }
        }
    }

    int port_;
    std::atomic<bool> stop_{false};
    std::atomic<long> requests_{0};
    std::vector<std::thread> threads_;
};

}  // namespace benchattack
