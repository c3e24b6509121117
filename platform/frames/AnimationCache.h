#pragma once

#include <string>
#include <unordered_map>

#include "platform/base/RefPtr.h"
#include "platform/scene/Animation.h"

namespace vg {

// Named frame animations shared by every screen: the game builds each once
// and takes it from here afterwards. The cache holds its own reference, so
// an animation lives while cached or played. Main thread only.
class AnimationCache {
public:
    static AnimationCache& getInstance();
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    // Replaces an animation already stored under the name; null is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when there is none.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll() { animations_.clear(); }
    std::size_t size() const { return animations_.size(); }

private:
    AnimationCache() = default;
    std::unordered_map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace vg
