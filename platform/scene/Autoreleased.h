#pragma once

namespace vg {

// Hands a new object's creator reference to the autorelease pool, for the
// create() factories: the object lives to the end of the frame unless kept.
template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

}  // namespace vg
