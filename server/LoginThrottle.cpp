#include "server/LoginThrottle.h"

#include <algorithm>

namespace {

// Past this many names or addresses, old counts are dropped first.
constexpr std::size_t kMaxEntries = 100000;

}  // namespace

LoginThrottle::LoginThrottle(Policy account, Policy peer) : accountPolicy_(account), peerPolicy_(peer) {}

LoginThrottle::Clock::duration LoginThrottle::remaining(const Table& table, const std::string& key,
                                                        Clock::time_point now) {
    const auto found = table.find(key);
    if (found == table.end() || found->second.blockedUntil <= now) return Clock::duration::zero();
    return found->second.blockedUntil - now;
}

LoginThrottle::Clock::duration LoginThrottle::wait(const std::string& account, const std::string& peer,
                                                   Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::max(remaining(accounts_, account, now), remaining(peers_, peer, now));
}

void LoginThrottle::count(Table& table, const std::string& key, const Policy& policy, Clock::time_point now) {
    Entry& entry = table[key];
    const auto lock = std::chrono::seconds(policy.lockSeconds);
    // A count that has rested as long as a lock since its last failure or
    // the end of its wait starts again.
    if (entry.failures > 0 && now - std::max(entry.last, entry.blockedUntil) >= lock) entry.failures = 0;
    ++entry.failures;
    entry.last = now;
    if (entry.failures >= policy.lockFailures) {
        entry.blockedUntil = now + lock;
        entry.failures = 0;
    } else if (entry.failures > policy.freeFailures) {
        const int doublings = std::min(entry.failures - policy.freeFailures - 1, 20);
        entry.blockedUntil = now + std::min<Clock::duration>(std::chrono::seconds(1LL << doublings), lock);
    }
}

void LoginThrottle::failed(const std::string& account, const std::string& peer, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    prune(accounts_, accountPolicy_, now);
    prune(peers_, peerPolicy_, now);
    count(accounts_, account, accountPolicy_, now);
    count(peers_, peer, peerPolicy_, now);
}

void LoginThrottle::succeeded(const std::string& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    accounts_.erase(account);
}

void LoginThrottle::prune(Table& table, const Policy& policy, Clock::time_point now) {
    if (table.size() < kMaxEntries) return;
    const auto lock = std::chrono::seconds(policy.lockSeconds);
    for (auto it = table.begin(); it != table.end();) {
        if (now - std::max(it->second.last, it->second.blockedUntil) >= lock)
            it = table.erase(it);
        else
            ++it;
    }
    // Still full: an attack from very many names; forget them all rather
    // than grow without bound.
    if (table.size() >= kMaxEntries) table.clear();
}
