/*
 * Creates a fade from the node's opacity at start to 255.
 */
#include "platform/actions/FadeIn.h"

#include "platform/scene/Autoreleased.h"

namespace vg {

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }

}  // namespace vg
