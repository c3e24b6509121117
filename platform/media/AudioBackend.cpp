/*
 * Defines the virtual destructor that lets owners delete backends through the base.
 */
#include "platform/media/AudioBackend.h"

namespace vg {

AudioBackend::~AudioBackend() = default;

}  // namespace vg
