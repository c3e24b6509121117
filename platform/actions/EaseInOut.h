/*
 * Eases an action at both ends, with rate as the exponent of each half's curve; a rate of 1 leaves
 * time linear.
 */
#pragma once

#include "platform/actions/EaseAction.h"

namespace vg {

// Starts and ends slowly.
class EaseInOut : public EaseAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut(ActionInterval* action, float rate) : EaseAction(action), rate_(rate) {}

protected:
    float ease(float t) const override;
private:
    float rate_;
};

}  // namespace vg
