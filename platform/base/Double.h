/*
 * Boxes one double, set at construction, as a reference-counted object; constructing it directly
 * leaves the caller owning the first reference.
 */
#pragma once

#include "platform/base/Ref.h"

namespace vg {

// Engine double value.
class Double : public Ref {
public:
    static Double* create(double value);
    explicit Double(double value) : value_(value) {}
    double getValue() const { return value_; }
    const char* className() const override { return "vg::Double"; }

private:
    double value_;
};

}  // namespace vg
