/*
 * Counts live holds in a shared state and reports only the steps from 0 to 1 and from 1 to 0.
 */
#include "battle/ModalGate.h"

ModalGate::ModalGate(std::function<void(bool)> changed) : state_(std::make_shared<State>()) {
    state_->changed = std::move(changed);
}

ModalGate::Hold ModalGate::hold() {
    if (++state_->holds == 1 && state_->changed) state_->changed(true);
    return Hold(state_);
}

ModalGate::Hold::Hold(Hold&& other) noexcept : state_(std::move(other.state_)) { other.state_.reset(); }

ModalGate::Hold& ModalGate::Hold::operator=(Hold&& other) noexcept {
    // Without this test, self-assignment would release the hold.
    if (this != &other) {
        release();
        state_ = std::move(other.state_);
        other.state_.reset();
    }
    return *this;
}

// The pointer is dropped before the callback, so releasing twice counts once.
void ModalGate::Hold::release() {
    std::shared_ptr<State> state = state_.lock();
    state_.reset();
    if (!state || state->holds <= 0) return;
    if (--state->holds == 0 && state->changed) state->changed(false);
}
