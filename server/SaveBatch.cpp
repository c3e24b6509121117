#include "server/SaveBatch.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

std::vector<std::size_t> SaveBatch::pick(const std::vector<Waiting>& waiting) const {
    if (waiting.empty()) return {};
    std::size_t count = 1;
    std::size_t bytes = waiting[0].bytes;
    std::vector<std::size_t> rest(waiting.size() - 1);
    std::iota(rest.begin(), rest.end(), 1);
    std::stable_sort(rest.begin(), rest.end(),
                     [&](std::size_t a, std::size_t b) { return waiting[a].bytes < waiting[b].bytes; });
    // Accounts with a save left waiting: their later saves wait too.
    std::unordered_set<std::int64_t> held;
    std::vector<bool> take(waiting.size(), false);
    take[0] = true;
    for (const std::size_t i : rest) {
        if (count < maxCount_ && bytes < maxBytes_ && waiting[i].bytes <= maxBytes_ - bytes) {
            take[i] = true;
            ++count;
            bytes += waiting[i].bytes;
        }
    }
    // Drops, in arrival order, a save that would pass an older one of its
    // account left waiting.
    std::vector<std::size_t> result;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        if (!take[i]) {
            held.insert(waiting[i].accountId);
        } else if (held.count(waiting[i].accountId) == 0) {
            result.push_back(i);
        }
    }
    return result;
}
