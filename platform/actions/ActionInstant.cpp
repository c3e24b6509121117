/*
 * Runs execute() at most once per start, whichever of step() or update() comes first.
 */
#include "platform/actions/ActionInstant.h"

namespace vg {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) { update(1); }

void ActionInstant::update(float) {
    if (done_ || !target_) return;
    // Set before execute(), so a nested update() cannot repeat the effect.
    done_ = true;
    execute();
}

}  // namespace vg
