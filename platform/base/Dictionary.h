#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"

namespace vg {

// String-keyed map of engine objects that keeps insertion order, so JSON
// written from it keeps the order its members were set in.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    Dictionary() = default;

    // Null when the key is absent.
    Ref* objectForKey(const std::string& key) const;
    // Replaces an existing value in place (keeping its position).
    void setObject(Ref* object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects() {
        entries_.clear();
        index_.clear();
    }
    // Sets every member of `other` in its order, sharing the values; into an
    // empty dictionary this is a straight copy.
    void addEntriesFrom(const Dictionary& other);
    // Room for n members without regrowing, for records built in bulk.
    void reserve(std::size_t n);
    std::size_t count() const { return entries_.size(); }
    std::vector<std::string> allKeys() const;

    using Entry = std::pair<std::string, RefPtr<Ref>>;
    const std::vector<Entry>& entries() const { return entries_; }
    const char* className() const override { return "vg::Dictionary"; }

private:
    // Most records (zones, table rows, parsed save entries) hold a handful
    // of members: a scan of those beats hashing and spares a node per key.
    // The hash index is kept only from this many members on.
    static constexpr std::size_t kIndexedFrom = 16;
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    std::size_t scan(const std::string& key) const;
    std::size_t positionOf(const std::string& key) const;
    void reindex();

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;  // empty below kIndexedFrom
};

}  // namespace vg
