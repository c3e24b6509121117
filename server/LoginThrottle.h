#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

#include "server/RecentTable.h"

// Failed logins, counted per account name and address, and per account name
// over the addresses it never logged in from. After a few free failures each
// one makes the next try of that pair (or of that name from unknown
// addresses) wait longer (1 s, 2 s, 4 s, ...), and enough of them make it wait
// the longest. Failures from one address never hold back a login of another
// account, nor a login from an address the account logged in from before.
// A try is counted when it starts, before its hash, so guessers sending in
// parallel get no extra tries; a correct one takes its count back.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Policy {
        int freeFailures = 5;    // failures before any wait
        int lockFailures = 10;   // failures that make it wait lockSeconds
        int lockSeconds = 900;   // also the longest wait and how long a count is kept
    };

    // Each table keeps at most this many entries, the oldest going first.
    static constexpr std::size_t kMaxEntries = 100000;

    LoginThrottle(Policy pair, Policy account);

    // Zero: the try may go on, and is counted as failed until succeeded()
    // says otherwise. Else how long it must still wait (not counted).
    Clock::duration attempt(const std::string& account, const std::string& peer, Clock::time_point now);
    // How long a try would have to wait, counting nothing.
    Clock::duration wait(const std::string& account, const std::string& peer, Clock::time_point now);
    // A correct password (or a new account) from `peer`: its pair count goes
    // and the address is known to the account from now on.
    void succeeded(const std::string& account, const std::string& peer);
    // Whether the account logged in from this address before.
    bool known(const std::string& account, const std::string& peer);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point last;
        Clock::time_point blockedUntil;
    };

    static void count(Entry& entry, const Policy& policy, Clock::time_point now);
    static Clock::duration remaining(const Entry* entry, Clock::time_point now);
    static std::string pairKey(const std::string& account, const std::string& peer);
    // Under mutex_.
    Clock::duration waitOf(const std::string& key, const std::string& account, Clock::time_point now);

    std::mutex mutex_;
    Policy pairPolicy_;
    Policy accountPolicy_;
    RecentTable<Entry> pairs_;
    RecentTable<Entry> accounts_;
    RecentTable<bool> known_;
};
