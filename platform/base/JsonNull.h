#pragma once

#include "platform/base/Ref.h"

namespace vg {

// JSON null as the JSON converter gives it.
class JsonNull : public Ref {
public:
    static JsonNull* create();
    const char* className() const override { return "vg::JsonNull"; }
};

}  // namespace vg
