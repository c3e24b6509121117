/*
 * Makes the target visible in a single call, so target_ must be set when execute runs.
 */
#include "platform/actions/Show.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

Show* Show::create() { return autoreleased(new Show()); }

void Show::execute() { target_->setVisible(true); }

}  // namespace vg
