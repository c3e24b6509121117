/*
 * Places the node at a fresh random offset from start_ on each update, so offsets do not add up,
 * and returns it to start_ at the end or on an early stop.
 */
#include "platform/actions/Shake.h"

#include "platform/system/Random.h"
#include "platform/scene/Autoreleased.h"
#include "platform/scene/Node.h"

namespace vg {

namespace {

// A random offset in [-strength, strength].
float jitter(float strength) {
    // Maps 0..2000 to -1..1 in steps of 0.001: a draw of 500 gives -0.5.
    const float unit = static_cast<float>(Random::below(2001)) / 1000.0f - 1.0f;
    return unit * strength;
}

}  // namespace

Shake* Shake::create(float duration, float strength) { return autoreleased(new Shake(duration, strength)); }

void Shake::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void Shake::stop() {
    // Must come before the base stop, after which target_ may be cleared.
    if (target_) target_->setPosition(start_);
    ActionInterval::stop();
}

void Shake::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(start_);
        return;
    }
    target_->setPosition(start_ + Vec2(jitter(strength_), jitter(strength_)));
}

}  // namespace vg
