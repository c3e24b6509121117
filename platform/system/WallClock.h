#pragma once

#include <cstdint>
#include <functional>

namespace vg {

// Calendar time from the system clock (it may jump when the user changes the
// device's time; frame timing uses Clock instead). Thread-safe.
class WallClock {
public:
    // Seconds since the Unix epoch.
    static double nowSeconds();
    // Whole milliseconds since the Unix epoch.
    static std::int64_t nowMillis();
    // Replaces the time source (seconds since the epoch), for tests and the
    // simulator's game time; an empty function goes back to the system clock.
    static void setSource(std::function<double()> source);
};

}  // namespace vg
