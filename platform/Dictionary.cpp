/*
 * Keeps the entries in a vector in the order their keys were first set, with a hash index from key
 * to position for look-ups. Both must change together, as the index stores positions and not
 * objects.
 */
#include "platform/Dictionary.h"

#include <algorithm>

namespace vg {

Dictionary* Dictionary::create() {
    auto* object = new Dictionary();
    object->autorelease();
    return object;
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : entries_[it->second].second.get();
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    // One hash look-up whether the key is new or not.
    const auto [it, inserted] = index_.try_emplace(key, entries_.size());
    if (!inserted) {
        // Replacing a value keeps the key's place in the order.
        entries_[it->second].second = RefPtr<Ref>(object);
        return;
    }
    entries_.emplace_back(key, RefPtr<Ref>(object));
}

void Dictionary::reserve(std::size_t n) {
    entries_.reserve(n);
    index_.reserve(n);
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Erasing moves later entries down: with the second of three gone, the third is at 1 while the
    // index still says 2. Removal therefore takes linear time.
    reindex();
}

void Dictionary::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

}  // namespace vg
