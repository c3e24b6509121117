/*
 * Holds a time in seconds that changes only when advance or set is called.
 */
#include "platform/system/ManualClock.h"

namespace vg {

ManualClock::ManualClock(double start) : now_(start) {}

double ManualClock::now() const { return now_; }

void ManualClock::advance(double seconds) { now_ += seconds; }

void ManualClock::set(double seconds) { now_ = seconds; }

}  // namespace vg
