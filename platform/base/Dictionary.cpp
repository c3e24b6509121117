/*
 * Stores members in a vector in insertion order and finds them by key, scanning the vector while
 * it is small and using a hash index of positions once it has kIndexedFrom members. Look-ups go
 * through positionOf(), which picks between the two. A change to the vector must keep the index
 * matching: it is empty below the limit and covers all members from there on.
 */
#include "platform/base/Dictionary.h"

#include <algorithm>
#include <cstring>

namespace vg {

Dictionary* Dictionary::create() {
    auto* object = new Dictionary();
    object->autorelease();
    return object;
}

std::size_t Dictionary::scan(const std::string& key) const {
    // Lengths and first letters rule out most members before a compare.
    const std::size_t size = key.size();
    const char* text = key.data();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string& member = entries_[i].first;
        if (member.size() != size) continue;
        // Two empty keys are equal already; there is no letter to compare.
        if (size == 0) return i;
        if (member[0] == text[0] && std::memcmp(member.data(), text, size) == 0) return i;
    }
    return kAbsent;
}

std::size_t Dictionary::positionOf(const std::string& key) const {
    if (entries_.size() < kIndexedFrom) return scan(key);
    auto it = index_.find(key);
    return it == index_.end() ? kAbsent : it->second;
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    const std::size_t position = positionOf(key);
    return position == kAbsent ? nullptr : entries_[position].second.get();
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    if (entries_.size() < kIndexedFrom) {
        const std::size_t position = scan(key);
        if (position != kAbsent) {
            entries_[position].second = RefPtr<Ref>(object);
            return;
        }
        entries_.emplace_back(key, RefPtr<Ref>(object));
        // The sixteenth member is the first to need the index, which is built here for all sixteen
        // at once.
        if (entries_.size() == kIndexedFrom) reindex();
        return;
    }
    // One hash look-up whether the key is new or not.
    const auto [it, inserted] = index_.try_emplace(key, entries_.size());
    if (!inserted) {
        entries_[it->second].second = RefPtr<Ref>(object);
        return;
    }
    // try_emplace() has already recorded the old size as this key's position, so the entry must go
    // at the end.
    entries_.emplace_back(key, RefPtr<Ref>(object));
}

void Dictionary::addEntriesFrom(const Dictionary& other) {
    if (&other == this) return;
    if (entries_.empty()) {
        entries_ = other.entries_;
        if (!other.index_.empty()) index_ = other.index_;
        return;
    }
    for (const auto& [key, value] : other.entries_) setObject(value.get(), key);
}

void Dictionary::reserve(std::size_t n) {
    entries_.reserve(n);
    if (n >= kIndexedFrom) index_.reserve(n);
}

void Dictionary::removeObjectForKey(const std::string& key) {
    const std::size_t position = positionOf(key);
    if (position == kAbsent) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    // Erasing moved the later members one place down, so their stored positions are wrong until
    // rebuilt; going from 16 to 15 members empties the index.
    reindex();
}

void Dictionary::reindex() {
    index_.clear();
    if (entries_.size() < kIndexedFrom) return;
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

}  // namespace vg
