#include "platform/system/Clock.h"

namespace vg {

Clock::~Clock() = default;

}  // namespace vg
