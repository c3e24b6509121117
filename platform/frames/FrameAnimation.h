#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vg {

// A named flip-book: sprite frame names shown one after the other, `delay`
// seconds each, `loops` passes (-1 for ever). Frames are kept by name and
// looked up in the frame cache when played, so removing a sheet never
// leaves a dangling frame behind.
struct FrameAnimation {
    std::vector<std::string> frames;
    float delay = 0.1f;
    int loops = 1;

    // One pass in seconds.
    float getDuration() const { return delay * static_cast<float>(frames.size()); }
    // The frames printf-formatted from `format` (one %d) for first..last,
    // keeping only those `exists` knows (missing frames are skipped).
    static FrameAnimation fromNumbered(const std::string& format, int first, int last, float delay, int loops,
                                       const std::function<bool(const std::string&)>& exists);
};

}  // namespace vg
