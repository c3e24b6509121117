#pragma once

#include <vector>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"

namespace vg {

// Ordered list of engine objects; holds a reference on each element.
class Array : public Ref {
public:
    static Array* create();
    Array() = default;

    std::size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Null when the index is out of range.
    Ref* objectAtIndex(std::size_t index) const;
    void addObject(Ref* object);
    void insertObject(Ref* object, std::size_t index);
    void removeObjectAtIndex(std::size_t index);
    void removeAllObjects() { items_.clear(); }
    // Room for n elements without regrowing, for lists built in bulk.
    void reserve(std::size_t n) { items_.reserve(n); }
    bool containsObject(const Ref* object) const;

    const std::vector<RefPtr<Ref>>& items() const { return items_; }
    const char* className() const override { return "vg::Array"; }

private:
    std::vector<RefPtr<Ref>> items_;
};

}  // namespace vg
