/*
 * Hides the target in a single call, so target_ must be set when execute runs.
 */
#include "platform/actions/Hide.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::execute() { target_->setVisible(false); }

}  // namespace vg
