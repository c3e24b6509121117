#pragma once

#include "platform/actions/ActionInstant.h"

namespace vg {

// Hides the node.
class Hide : public ActionInstant {
public:
    static Hide* create();

protected:
    void execute() override;
};

}  // namespace vg
