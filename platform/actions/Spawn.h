/*
 * Keeps its parts through RefPtr with a finished flag beside each one, so that a short part can
 * end while longer ones run on.
 */
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/actions/ActionInterval.h"

namespace vg {

// Runs actions together; it ends with its longest part.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    static float longest(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // Indexed like actions_; empty until the first start, which sets every flag to false.
    std::vector<bool> finished_;
};

}  // namespace vg
