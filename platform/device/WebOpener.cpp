#include "platform/device/WebOpener.h"

namespace vg {

WebOpener::~WebOpener() = default;

}  // namespace vg
