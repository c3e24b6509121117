/*
 * Works out the scale between window pixels and design points once, in the constructor, and
 * answers from it afterwards. The constructor first replaces sizes that are not positive, because
 * they are divided by later. frameToDesign and designToFrame undo each other by using the same
 * centring offsets.
 */
#include "platform/render/ScreenMetrics.h"

#include <algorithm>

namespace vg {

ScreenMetrics::ScreenMetrics(Size frame, Size design, ResolutionPolicy policy)
    : frame_(frame), design_(design), policy_(policy) {
    // A minimised window reports 0 x 0; keep the last sane mapping shape.
    if (frame_.width <= 0 || frame_.height <= 0) frame_ = design_;
    if (design_.width <= 0 || design_.height <= 0) design_ = frame_;
    if (design_.width <= 0 || design_.height <= 0) design_ = frame_ = Size(960, 640);
    const float sx = frame_.width / design_.width;
    const float sy = frame_.height / design_.height;
    switch (policy_) {
        case ResolutionPolicy::NoBorder:
            // A 1920 x 1080 window over a 960 x 640 design gives ratios 2 and 1.6875; taking 2
            // makes the design 1280 pixels high, so 200 are cut.
            scaleX_ = scaleY_ = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            scaleX_ = scaleY_ = std::min(sx, sy);
            break;
        case ResolutionPolicy::ExactFit:
            scaleX_ = sx;
            scaleY_ = sy;
            break;
    }
}

Size ScreenMetrics::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return design_;
    return Size(frame_.width / scaleX_, frame_.height / scaleY_);
}

Vec2 ScreenMetrics::getVisibleOrigin() const {
    if (policy_ != ResolutionPolicy::NoBorder) return Vec2();
    const Size visible = getVisibleSize();
    // Half of the cut lies on each side: a visible height of 540 in a design of 640 starts at y =
    // 50.
    return Vec2((design_.width - visible.width) / 2, (design_.height - visible.height) / 2);
}

Vec2 ScreenMetrics::frameToDesign(const Vec2& pixel) const {
    // The design area is centred in the window under every policy.
    const float offsetX = (frame_.width - design_.width * scaleX_) / 2;
    const float offsetY = (frame_.height - design_.height * scaleY_) / 2;
    // Subtracting from the frame height turns y-down into y-up before the offset is removed.
    return Vec2((pixel.x - offsetX) / scaleX_, (frame_.height - pixel.y - offsetY) / scaleY_);
}

Vec2 ScreenMetrics::designToFrame(const Vec2& point) const {
    const float offsetX = (frame_.width - design_.width * scaleX_) / 2;
    const float offsetY = (frame_.height - design_.height * scaleY_) / 2;
    return Vec2(point.x * scaleX_ + offsetX, frame_.height - (point.y * scaleY_ + offsetY));
}

}  // namespace vg
