/*
 * Gives each peer a bucket stored as a single time, the moment it is full again. take() pushes
 * that time one interval ahead for every turn granted, while hasTurn() does the same sum but
 * stores nothing.
 */
#include "server/AddressRateLimiter.h"

#include <algorithm>

AddressRateLimiter::AddressRateLimiter(int burst, Clock::duration interval, Clock::duration longestWait)
    : burst_(std::max(burst, 1)), interval_(interval), longestWait_(longestWait), fullAt_(kMaxAddresses) {}

bool AddressRateLimiter::hasTurn(const std::string& peer, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Clock::time_point* fullAt = fullAt_.find(peer);
    return !fullAt || std::max(*fullAt, now) + interval_ - interval_ * burst_ <= now;
}

std::optional<AddressRateLimiter::Clock::duration> AddressRateLimiter::take(const std::string& peer,
                                                                             Clock::time_point now) {
    // With burst 3 and interval 10 s, a new peer's turns fall at now-20, now-10 and now, so three
    // go at once; the fourth falls at now+10 and waits 10 s.
    std::lock_guard<std::mutex> lock(mutex_);
    Clock::time_point& fullAt = fullAt_.touch(peer);
    const Clock::time_point start = std::max(fullAt, now);
    // The turn is free once the bucket, emptied up to this request, has
    // room: the first `burst` need no wait.
    const Clock::time_point turn = start + interval_ - interval_ * burst_;
    const Clock::duration wait = std::max(turn - now, Clock::duration::zero());
    if (wait > longestWait_) return std::nullopt;
    fullAt = start + interval_;
    return wait;
}
