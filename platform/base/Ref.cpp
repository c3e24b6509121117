/*
 * Keeps a plain, non-atomic reference count and deletes the object inside the release() that
 * brings it to zero.
 */
#include "platform/base/Ref.h"

#include <cassert>

#include "platform/base/AutoreleasePool.h"

namespace vg {

Ref::~Ref() = default;

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    assert(referenceCount_ > 0);
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

}  // namespace vg
