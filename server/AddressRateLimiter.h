#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include "server/RecentTable.h"

// A token bucket per peer address: `burst` requests at once, then one every
// `interval`. A request past the bucket is given a later turn (the buckets
// reserve turns, so requests sent side by side are spaced out); one whose
// turn would come later than `longestWait` is refused. The oldest addresses
// are forgotten first when the table is full.
class AddressRateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    AddressRateLimiter(int burst, Clock::duration interval, Clock::duration longestWait);

    // How long the request must wait for its turn (zero: go now); nothing
    // when it is refused (and then it takes no turn).
    std::optional<Clock::duration> take(const std::string& peer, Clock::time_point now);
    // Whether a request now would go at once; takes no turn.
    bool hasTurn(const std::string& peer, Clock::time_point now);

private:
    static constexpr std::size_t kMaxAddresses = 100000;

    std::mutex mutex_;
    int burst_;
    Clock::duration interval_;
    Clock::duration longestWait_;
    // Per address: when its bucket is full again. The bucket holds
    // burst - (fullAt - now) / interval turns.
    RecentTable<Clock::time_point> fullAt_;
};
