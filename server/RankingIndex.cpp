/*
 * Holds each account's key twice, in an ordered tree that answers questions about places and in a
 * hash map that finds an account's current key. Both change under one lock, so they always
 * describe the same accounts.
 */
#include "server/RankingIndex.h"

void RankingIndex::set(const Entry& entry) {
    const Key key = keyOf(entry);
    std::lock_guard<std::mutex> lock(mutex_);
    auto [found, added] = keys_.try_emplace(entry.accountId, key);
    if (!added) {
        if (found->second == key) return;
        // The tree is searched by key, so the old key must go before the map forgets it.
        order_.erase(found->second);
        found->second = key;
    }
    order_.insert(key);
}

void RankingIndex::remove(std::int64_t accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = keys_.find(accountId);
    if (found == keys_.end()) return;
    order_.erase(found->second);
    keys_.erase(found);
}

std::int64_t RankingIndex::placeOf(const Entry& entry) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts the smaller keys: with three ahead, the place is 4, whether or not the entry itself
    // is present.
    return static_cast<std::int64_t>(order_.order_of_key(keyOf(entry))) + 1;
}

std::vector<RankingIndex::Entry> RankingIndex::from(std::int64_t first, std::size_t count) const {
    std::vector<Entry> entries;
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested before the subtraction, as a place of 0 would wrap to a huge index.
    if (first < 1 || static_cast<std::size_t>(first) > order_.size()) return entries;
    auto at = order_.find_by_order(static_cast<std::size_t>(first - 1));
    for (; at != order_.end() && entries.size() < count; ++at)
        entries.push_back(Entry{-std::get<0>(*at), std::get<1>(*at), std::get<2>(*at)});
    return entries;
}

std::size_t RankingIndex::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_.size();
}
