#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

// The ranked accounts in ranking order (higher zone first, then who reached
// it first, then the older account), held in memory so that a place and
// the rows around it cost a logarithmic look-up instead of a scan. The
// store keeps it in step with each committed change; it has a lock of its
// own, so reading it never waits for a database write.
class RankingIndex {
public:
    struct Entry {
        std::int64_t zone = 0;
        std::int64_t reachedAt = 0;
        std::int64_t accountId = 0;
    };

    // Adds the entry, or moves the account's place to it.
    void set(const Entry& entry);
    void remove(std::int64_t accountId);
    // The 1-based place the entry has (or would have) in the ranking.
    std::int64_t placeOf(const Entry& entry) const;
    // Up to `count` entries from place `first` on.
    std::vector<Entry> from(std::int64_t first, std::size_t count) const;
    std::size_t size() const;

private:
    // Ascending order of this is the ranking's order.
    using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
    using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
    static Key keyOf(const Entry& entry) { return Key(-entry.zone, entry.reachedAt, entry.accountId); }

    mutable std::mutex mutex_;
    Tree order_;
    // Each ranked account's key, to find its old place when it moves.
    std::unordered_map<std::int64_t, Key> keys_;
};
