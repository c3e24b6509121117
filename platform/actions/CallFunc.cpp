#include "platform/actions/CallFunc.h"

#include "platform/base/RefPtr.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

CallFunc* CallFunc::create(std::function<void()> callback) {
    if (!callback) return autoreleased(new CallFunc(nullptr));
    return autoreleased(new CallFunc([callback = std::move(callback)](Node*) { callback(); }));
}

CallFunc* CallFunc::create(std::function<void(Node*)> callback) { return autoreleased(new CallFunc(std::move(callback))); }

void CallFunc::execute() {
    if (!callback_) return;
    // The callback may drop the action and its node; both stay alive through the call.
    RefPtr<CallFunc> self(this);
    RefPtr<Node> node(target_);
    const auto callback = callback_;
    callback(node.get());
}

}  // namespace vg
