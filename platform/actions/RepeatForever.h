#pragma once

#include "platform/base/RefPtr.h"
#include "platform/actions/ActionInterval.h"

namespace vg {

// Runs an action again and again until stopped; time past one run's end
// goes into the next.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    explicit RepeatForever(ActionInterval* action) : inner_(action) {}

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace vg
