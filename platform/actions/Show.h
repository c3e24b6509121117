#pragma once

#include "platform/actions/ActionInstant.h"

namespace vg {

// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();

protected:
    void execute() override;
};

}  // namespace vg
