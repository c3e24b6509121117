#pragma once

#include "platform/system/Clock.h"

namespace vg {

// A clock moved by hand, for tests.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0.0);
    double now() const override;
    void advance(double seconds);
    void set(double seconds);

private:
    double now_;
};

}  // namespace vg
