/*
 * Gives the abstract FontMetrics its one out-of-line definition, the destructor.
 */
#include "platform/text/FontMetrics.h"

namespace vg {

FontMetrics::~FontMetrics() = default;

}  // namespace vg
