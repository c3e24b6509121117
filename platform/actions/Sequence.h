#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/actions/ActionInterval.h"

namespace vg {

// Runs actions one after another; its duration is their sum. Time a frame
// carries past one part's end flows into the next, so a call after a delay
// fires in the frame where the delay ends, and several short parts can all
// end within one long frame.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    static float total(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;   // end time of each part
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace vg
