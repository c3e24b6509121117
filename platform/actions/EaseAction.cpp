/*
 * Passes start, stop and eased time on to inner_, whose duration it takes over.
 */
#include "platform/actions/EaseAction.h"

namespace vg {

EaseAction::EaseAction(ActionInterval* inner) : ActionInterval(inner->getDuration()), inner_(inner) {}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The end is passed as exactly 1, whatever ease would return there.
void EaseAction::update(float t) { inner_->update(t >= 1 ? 1.0f : ease(t)); }

}  // namespace vg
