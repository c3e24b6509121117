#pragma once

#include "platform/actions/FiniteTimeAction.h"

namespace vg {

// Done in the step it first gets (or at once inside a sequence).
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void update(float t) override;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    // The instant's effect, run once.
    virtual void execute() = 0;

private:
    bool done_ = false;
};

}  // namespace vg
