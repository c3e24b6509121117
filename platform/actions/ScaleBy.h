#pragma once

#include "platform/actions/ScaleTo.h"

namespace vg {

// Multiplies the node's scale by (sx, sy) over the duration.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy(float duration, float scaleX, float scaleY) : ScaleTo(duration, scaleX, scaleY), byX_(scaleX), byY_(scaleY) {}
    void startWithTarget(Node* target) override;

private:
    float byX_, byY_;
};

}  // namespace vg
