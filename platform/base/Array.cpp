/*
 * Holds each element through a RefPtr and refuses null on the way in, so a null from
 * objectAtIndex() can only mean an index out of range.
 */
#include "platform/base/Array.h"

namespace vg {

Array* Array::create() {
    auto* object = new Array();
    object->autorelease();
    return object;
}

Ref* Array::objectAtIndex(std::size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
}

void Array::addObject(Ref* object) {
    if (object) items_.emplace_back(object);
}

void Array::insertObject(Ref* object, std::size_t index) {
    if (!object) return;
    // An index past the end appends: 9 in a list of three becomes 3.
    if (index > items_.size()) index = items_.size();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), RefPtr<Ref>(object));
}

void Array::removeObjectAtIndex(std::size_t index) {
    if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool Array::containsObject(const Ref* object) const {
    for (const auto& item : items_)
        if (item.get() == object) return true;
    return false;
}

}  // namespace vg
