/*
 * Boxes one float, set at construction, as a reference-counted object; constructing it directly
 * leaves the caller owning the first reference.
 */
#pragma once

#include "platform/base/Ref.h"

namespace vg {

// Engine float value.
class Float : public Ref {
public:
    static Float* create(float value);
    explicit Float(float value) : value_(value) {}
    float getValue() const { return value_; }
    const char* className() const override { return "vg::Float"; }

private:
    float value_;
};

}  // namespace vg
