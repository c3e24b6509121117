/*
 * Decides whether a login try may run, from three tables under one mutex: failures per address and
 * account, failures per account from addresses not known to it, and the pairs that have succeeded.
 * attempt() checks the waits and books the try as a failure in one locked step, and succeeded()
 * takes that booking back and marks the pair known.
 */
#include "server/LoginThrottle.h"

#include <algorithm>

LoginThrottle::LoginThrottle(Policy pair, Policy account)
    : pairPolicy_(pair), accountPolicy_(account), pairs_(kMaxEntries), accounts_(kMaxEntries), known_(kMaxEntries) {}

std::string LoginThrottle::pairKey(const std::string& account, const std::string& peer) {
    // An address holds no line feed, so the key names one pair.
    return peer + '\n' + account;
}

LoginThrottle::Clock::duration LoginThrottle::remaining(const Entry* entry, Clock::time_point now) {
    if (!entry || entry->blockedUntil <= now) return Clock::duration::zero();
    return entry->blockedUntil - now;
}

// With 5 free failures, a lock at 10 and 900 s: failures 1 to 5 set no wait, 6 to 9 set 1, 2, 4
// and 8 s, and the tenth sets 900 s and puts the count back to 0.
void LoginThrottle::count(Entry& entry, const Policy& policy, Clock::time_point now) {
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
        // The cap of 20 keeps the shift in range; the wait is then cut to the lock time.
        const int doublings = std::min(entry.failures - policy.freeFailures - 1, 20);
        entry.blockedUntil = now + std::min<Clock::duration>(std::chrono::seconds(1LL << doublings), lock);
    }
}

LoginThrottle::Clock::duration LoginThrottle::attempt(const std::string& account, const std::string& peer,
                                                      Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string key = pairKey(account, peer);
    // Returning before count() means that a try made during a wait does not lengthen it.
    if (const auto left = waitOf(key, account, now); left > Clock::duration::zero()) return left;
    const bool fromKnown = known_.find(key) != nullptr;
    count(pairs_.touch(key), pairPolicy_, now);
    if (!fromKnown) count(accounts_.touch(account), accountPolicy_, now);
    return Clock::duration::zero();
}

LoginThrottle::Clock::duration LoginThrottle::waitOf(const std::string& key, const std::string& account,
                                                     Clock::time_point now) {
    // A known address answers only for its own pair, so failures from elsewhere cannot hold it
    // back.
    const bool fromKnown = known_.find(key) != nullptr;
    return std::max(remaining(pairs_.find(key), now),
                    fromKnown ? Clock::duration::zero() : remaining(accounts_.find(account), now));
}

LoginThrottle::Clock::duration LoginThrottle::wait(const std::string& account, const std::string& peer,
                                                   Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    return waitOf(pairKey(account, peer), account, now);
}

void LoginThrottle::succeeded(const std::string& account, const std::string& peer) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string key = pairKey(account, peer);
    // The pair starts afresh, while the account's count below loses just this one try, as the
    // others may come from other addresses.
    pairs_.erase(key);
    // The try was counted against the name as from an unknown address.
    if (!known_.find(key))
        if (Entry* entry = accounts_.find(account); entry && entry->failures > 0) --entry->failures;
    // Comes last, because the test above must see the pair as attempt() saw it.
    known_.touch(key) = true;
}

bool LoginThrottle::known(const std::string& account, const std::string& peer) {
    std::lock_guard<std::mutex> lock(mutex_);
    return known_.find(pairKey(account, peer)) != nullptr;
}
