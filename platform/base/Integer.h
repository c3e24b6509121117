/*
 * Boxes one int, set at construction, as a reference-counted object; constructing it directly
 * leaves the caller owning the first reference.
 */
#pragma once

#include "platform/base/Ref.h"

namespace vg {

// Engine integer value.
class Integer : public Ref {
public:
    static Integer* create(int value);
    explicit Integer(int value) : value_(value) {}
    int getValue() const { return value_; }
    const char* className() const override { return "vg::Integer"; }

private:
    int value_;
};

}  // namespace vg
