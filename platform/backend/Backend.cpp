#include "platform/backend/Backend.h"

namespace vg {

Backend::~Backend() = default;

}  // namespace vg
