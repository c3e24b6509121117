#pragma once

#include "platform/actions/FiniteTimeAction.h"

namespace vg {

// An action spread over its duration: each step adds dt to the elapsed time
// and calls update() with the fraction done, 1 at the end.
class ActionInterval : public FiniteTimeAction {
public:
    // Times this close to the end count as the end, so 27 frames of 1/60 s
    // finish a 0.45 s action although they add up a hair short.
    static constexpr double kTolerance = 1e-5;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0;
};

}  // namespace vg
