/*
 * Keeps the bytes held in all and per peer under one mutex. take() tests and adds in one locked
 * step; give() must later return the same amount for the same peer.
 */
#include "server/MemoryBudget.h"

#include <algorithm>

bool MemoryBudget::fitsLocked(const std::string& peer, std::size_t bytes) const {
    // Forced takes can push used_ past total_. The clamp then leaves no room, where the unsigned
    // subtraction would wrap: 100 in all with 120 used gives 0.
    if (bytes > total_ - std::min(used_, total_) || bytes > perPeer_) return false;
    const auto found = byPeer_.find(peer);
    return found == byPeer_.end() || bytes <= perPeer_ - std::min(found->second, perPeer_);
}

bool MemoryBudget::take(const std::string& peer, std::size_t bytes, bool force) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!force && !fitsLocked(peer, bytes)) return false;
    used_ += bytes;
    byPeer_[peer] += bytes;
    return true;
}

void MemoryBudget::give(const std::string& peer, std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    used_ -= std::min(bytes, used_);
    const auto found = byPeer_.find(peer);
    if (found == byPeer_.end()) return;
    found->second -= std::min(bytes, found->second);
    // Addresses holding nothing are forgotten, so the table stays small.
    if (found->second == 0) byPeer_.erase(found);
}

// Reserves nothing, so a later take() can still fail.
bool MemoryBudget::fits(const std::string& peer, std::size_t bytes) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fitsLocked(peer, bytes);
}

std::size_t MemoryBudget::used() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return used_;
}
