#pragma once

#include <chrono>

#include "platform/system/Clock.h"

namespace vg {

// The system's monotonic clock, in seconds since this object was made.
class SteadyClock : public Clock {
public:
    SteadyClock();
    double now() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace vg
