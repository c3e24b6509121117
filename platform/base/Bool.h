/*
 * Wraps a bool as a reference-counted object, so it can sit in containers that hold Ref pointers.
 */
#pragma once

#include "platform/base/Ref.h"

namespace vg {

// Engine bool value.
class Bool : public Ref {
public:
    static Bool* create(bool value);
    explicit Bool(bool value) : value_(value) {}
    bool getValue() const { return value_; }
    const char* className() const override { return "vg::Bool"; }

private:
    bool value_;
};

}  // namespace vg
