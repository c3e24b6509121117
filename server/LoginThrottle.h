#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

// Failed logins counted per account name and per peer address: after a few
// free failures each one makes the next try wait longer (1 s, 2 s, 4 s, ...),
// and enough of them lock the name or address for a while. A refused try
// costs no password hash. A correct login clears its account's count.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Policy {
        int freeFailures = 5;    // failures before any wait
        int lockFailures = 10;   // failures that lock for lockSeconds
        int lockSeconds = 900;   // also the longest wait and how long a count is kept
    };

    LoginThrottle(Policy account, Policy peer);

    // How long a login for `account` from `peer` must still wait; zero: try it.
    Clock::duration wait(const std::string& account, const std::string& peer, Clock::time_point now);
    void failed(const std::string& account, const std::string& peer, Clock::time_point now);
    void succeeded(const std::string& account);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point last;
        Clock::time_point blockedUntil;
    };
    using Table = std::unordered_map<std::string, Entry>;

    static void count(Table& table, const std::string& key, const Policy& policy, Clock::time_point now);
    static Clock::duration remaining(const Table& table, const std::string& key, Clock::time_point now);
    // Keeps the tables bounded: forgets counts older than the lock.
    void prune(Table& table, const Policy& policy, Clock::time_point now);

    std::mutex mutex_;
    Policy accountPolicy_;
    Policy peerPolicy_;
    Table accounts_;
    Table peers_;
};
