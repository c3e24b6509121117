#pragma once

#include <functional>
#include <memory>

// A scene state that any number of popups may hold at once (the touch gate
// closed, a second-level popup open): it is set while at least one hold
// lives and cleared when the last one goes, so two popups open together
// keep it until both close. A hold outliving the gate is harmless.
class ModalGate {
public:
    struct State {
        int holds = 0;
        std::function<void(bool)> changed;
    };

    // Keeps the state set for as long as it lives (or until release()).
    class Hold {
    public:
        Hold() = default;
        ~Hold() { release(); }
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        void release();
        bool holding() const { return !state_.expired(); }

    private:
        friend class ModalGate;
        explicit Hold(std::weak_ptr<State> state) : state_(std::move(state)) {}
        std::weak_ptr<State> state_;
    };

    // `changed` hears every change of the held state (true: now held).
    explicit ModalGate(std::function<void(bool)> changed = nullptr);
    ModalGate(const ModalGate&) = delete;
    ModalGate& operator=(const ModalGate&) = delete;

    Hold hold();
    bool isHeld() const { return state_->holds > 0; }
    int holds() const { return state_->holds; }

private:
    std::shared_ptr<State> state_;
};
