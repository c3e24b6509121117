#include "platform/frames/AnimationCache.h"

namespace vg {

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(const std::string& name, FrameAnimation animation) {
    animations_[name] = std::move(animation);
}

const FrameAnimation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

}  // namespace vg
