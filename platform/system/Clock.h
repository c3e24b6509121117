#pragma once

namespace vg {

// A monotonic time source in seconds; what the frame loop measures frames with.
class Clock {
public:
    virtual ~Clock();
    virtual double now() const = 0;

protected:
    Clock() = default;
    Clock(const Clock&) = default;
    Clock& operator=(const Clock&) = default;
};

}  // namespace vg
