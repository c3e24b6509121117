#include "platform/Clock.h"

namespace vg {

Clock::~Clock() = default;

}  // namespace vg
