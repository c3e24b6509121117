#pragma once

#include <functional>

#include "platform/actions/ActionInstant.h"

namespace vg {

class Node;

// Calls a function once, with the node it runs on. Stopping the action or
// removing its node before it is reached cancels the call.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    static CallFunc* create(std::function<void(Node*)> callback);
    explicit CallFunc(std::function<void(Node*)> callback) : callback_(std::move(callback)) {}

protected:
    void execute() override;

private:
    std::function<void(Node*)> callback_;
};

}  // namespace vg
