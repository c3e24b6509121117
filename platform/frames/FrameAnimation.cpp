/*
 * Builds the frame list by formatting each number from first to last, both included. A last below
 * first gives no frames, and without an exists function every non-empty name is kept.
 */
#include "platform/frames/FrameAnimation.h"

#include "platform/TextFormat.h"

namespace vg {

FrameAnimation FrameAnimation::fromNumbered(const std::string& format, int first, int last, float delay, int loops,
                                            const std::function<bool(const std::string&)>& exists) {
    FrameAnimation animation;
    animation.delay = delay;
    animation.loops = loops;
    for (int i = first; i <= last; ++i) {
        std::string name = TextFormat::format(format, {i});
        if (!name.empty() && (!exists || exists(name))) animation.frames.push_back(std::move(name));
    }
    return animation;
}

}  // namespace vg
