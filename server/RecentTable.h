#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

// Entries by text key, at most `capacity` of them: past it the entry touched
// longest ago goes first, one at a time, so a flood of new keys pushes out
// old ones and never wipes the table. Not thread-safe: its owner locks.
template <typename Value>
class RecentTable {
public:
    explicit RecentTable(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

    // The entry of `key` (a default one when missing), now the most recent.
    Value& touch(const std::string& key) {
        const auto found = index_.find(key);
        if (found != index_.end()) {
            order_.splice(order_.begin(), order_, found->second);
            return found->second->second;
        }
        if (index_.size() >= capacity_) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(key, Value{});
        index_.emplace(key, order_.begin());
        return order_.front().second;
    }

    // Null when missing; does not change the order.
    Value* find(const std::string& key) {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found->second->second;
    }

    void erase(const std::string& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return;
        order_.erase(found->second);
        index_.erase(found);
    }

    std::size_t size() const { return index_.size(); }

private:
    using Order = std::list<std::pair<std::string, Value>>;
    std::size_t capacity_;
    Order order_;  // most recent first
    std::unordered_map<std::string, typename Order::iterator> index_;
};
