#pragma once

namespace vg {

// One accelerometer sample in g, with its time in seconds.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

}  // namespace vg
