#pragma once

#include "platform/actions/ActionInstant.h"

namespace vg {

// Removes the node from its parent (with clean-up: its other actions and
// timers stop).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();

protected:
    void execute() override;
};

}  // namespace vg
