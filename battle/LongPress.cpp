/*
 * Times a finger's hold as a tagged delayed action on the owner node, and tells a tap from a hold
 * at the lift.
 */
#include "battle/LongPress.h"

#include <cmath>
#include <utility>

#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/Sequence.h"
#include "platform/scene/Node.h"

void LongPress::begin(vg::Node& owner, bool& pending, double now, std::function<void()> onHold) {
    touchTime_ = now;
    fired_ = false;
    // The touch time and fired_ are already reset, so end judges this touch even if another hold
    // is waiting.
    if (pending) return;
    pending = true;
    vg::Action* wait = vg::Sequence::create({vg::DelayTime::create(0.5f), vg::CallFunc::create(std::move(onHold))});
    wait->setTag(actionTag_);
    owner.runAction(wait);
}

bool LongPress::fire(bool& pending) {
    if (!pending) return false;
    pending = false;
    fired_ = true;
    return true;
}

bool LongPress::end(vg::Node& owner, bool& pending, double now) {
    pending = false;
    owner.stopActionByTag(actionTag_);
    // A touch at 10.0 lifted at 10.4 passes; one lifted at 11.5 doesn't.
    return !fired_ && std::fabs(now - touchTime_) <= 1.0;
}
