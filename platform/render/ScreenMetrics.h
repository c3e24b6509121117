#pragma once

#include "platform/math/Rect.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"
#include "platform/render/ResolutionPolicy.h"

namespace vg {

// Maps between the window's pixels (y down from the top-left corner) and
// design points (y up from the design area's bottom-left corner). Both the
// engine (visible size and origin for layout) and the backends (input
// points, drawing) use this one mapping.
class ScreenMetrics {
public:
    ScreenMetrics() = default;
    ScreenMetrics(Size frameSizeInPixels, Size designSize, ResolutionPolicy policy);

    const Size& getFrameSize() const { return frame_; }
    const Size& getDesignSize() const { return design_; }
    ResolutionPolicy getPolicy() const { return policy_; }
    // Pixels per design point along each axis.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The part of the design area the window shows, in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Vec2 frameToDesign(const Vec2& pixel) const;
    Vec2 designToFrame(const Vec2& point) const;

private:
    Size frame_{960, 640};
    Size design_{960, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scaleX_ = 1;
    float scaleY_ = 1;
};

}  // namespace vg
