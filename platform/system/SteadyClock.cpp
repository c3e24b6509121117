/*
 * Measures elapsed seconds as a double, counted from a start point captured at construction.
 */
#include "platform/system/SteadyClock.h"

namespace vg {

SteadyClock::SteadyClock() : start_(std::chrono::steady_clock::now()) {}

double SteadyClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace vg
