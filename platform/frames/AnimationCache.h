#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/frames/FrameAnimation.h"

namespace vg {

// Named frame animations shared by every screen (the game builds each once
// and takes it from here afterwards). Main thread only.
class AnimationCache {
public:
    static AnimationCache& getInstance();
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    // Replaces an animation already stored under the name.
    void addAnimation(const std::string& name, FrameAnimation animation);
    // Null when there is none.
    const FrameAnimation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll() { animations_.clear(); }
    std::size_t size() const { return animations_.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, FrameAnimation> animations_;
};

}  // namespace vg
