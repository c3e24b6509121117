/*
 * Creates a fade from the node's opacity at start to 0.
 */
#include "platform/actions/FadeOut.h"

#include "platform/scene/Autoreleased.h"

namespace vg {

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

}  // namespace vg
