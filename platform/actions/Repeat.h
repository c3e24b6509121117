/*
 * Plays an action several times as one interval, whose length is the action's duration times the
 * count.
 */
#pragma once

#include "platform/base/RefPtr.h"
#include "platform/actions/ActionInterval.h"

namespace vg {

// Runs an action n times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned done_ = 0;
    // Set while inner_ is started, so that stop leaves an ended one alone.
    bool innerRunning_ = false;
};

}  // namespace vg
