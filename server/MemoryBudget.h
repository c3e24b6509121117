#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

// Bytes that requests or answers hold while they are in flight, bounded in
// all and per peer address, so that no one address can take all of it.
class MemoryBudget {
public:
    MemoryBudget(std::size_t total, std::size_t perPeer) : total_(total), perPeer_(perPeer) {}

    // Takes `bytes` for `peer` unless that would pass either bound; `force`
    // takes them anyway (they are counted, never refused).
    bool take(const std::string& peer, std::size_t bytes, bool force = false);
    void give(const std::string& peer, std::size_t bytes);
    // Whether `bytes` more for `peer` would fit now.
    bool fits(const std::string& peer, std::size_t bytes) const;
    std::size_t used() const;

private:
    bool fitsLocked(const std::string& peer, std::size_t bytes) const;

    const std::size_t total_;
    const std::size_t perPeer_;
    mutable std::mutex mutex_;
    std::size_t used_ = 0;
    std::unordered_map<std::string, std::size_t> byPeer_;
};
