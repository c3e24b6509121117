/*
 * Wraps one interval action and scales the time of each step it passes on, so it is done exactly
 * when the wrapped action is.
 */
#pragma once

#include "platform/base/RefPtr.h"
#include "platform/actions/ActionInterval.h"

namespace vg {

// Runs an action faster (speed > 1) or slower.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    Speed(ActionInterval* action, float speed) : inner_(action), speed_(speed) {}

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return inner_->isDone(); }
    // Applies from the next step on; time already passed is not rescaled.
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }

private:
    RefPtr<ActionInterval> inner_;
    float speed_;
};

}  // namespace vg
