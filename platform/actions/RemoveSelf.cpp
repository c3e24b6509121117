/*
 * Detaches the target from its parent, with clean-up.
 */
#include "platform/actions/RemoveSelf.h"

#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }

void RemoveSelf::execute() {
    // Keeps the node alive until the removal returns.
    RefPtr<Node> node(target_);
    node->removeFromParentAndCleanup(true);
}

}  // namespace vg
