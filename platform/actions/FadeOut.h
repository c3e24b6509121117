#pragma once

#include "platform/actions/FadeTo.h"

namespace vg {

// Fades the node out to opacity 0 over the duration.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

}  // namespace vg
