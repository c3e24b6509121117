#pragma once

#include "platform/actions/ActionInterval.h"

namespace vg {

// Waits for the duration (inside sequences).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace vg
