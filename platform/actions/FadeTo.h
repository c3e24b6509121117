#pragma once

#include <cstdint>

#include "platform/actions/ActionInterval.h"

namespace vg {

// Changes the node's opacity to a value over the duration.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 255;
    float end_;
};

}  // namespace vg
