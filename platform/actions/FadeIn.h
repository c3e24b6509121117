#pragma once

#include "platform/actions/FadeTo.h"

namespace vg {

// Fades the node in to full opacity over the duration.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

}  // namespace vg
