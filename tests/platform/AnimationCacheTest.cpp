#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/frames/AnimationCache.h"

namespace {

TEST(AnimationCache, BuildsNumberedAnimationsSkippingMissingFramesAndKeepsThemByName) {
    const std::set<std::string> known = {"loading_bar1.png", "loading_bar2.png", "loading_bar4.png"};
    auto exists = [&known](const std::string& frame) { return known.count(frame) > 0; };
    auto animation = vg::FrameAnimation::fromNumbered("loading_bar%d.png", 1, 12, 0.1f, 1, exists);
    EXPECT_EQ(animation.frames, (std::vector<std::string>{"loading_bar1.png", "loading_bar2.png", "loading_bar4.png"}));
    EXPECT_FLOAT_EQ(animation.getDuration(), 0.3f);

    auto& cache = vg::AnimationCache::getInstance();
    cache.removeAll();
    EXPECT_EQ(cache.getAnimation("loading_bar"), nullptr);
    cache.addAnimation("loading_bar", animation);
    ASSERT_NE(cache.getAnimation("loading_bar"), nullptr);
    EXPECT_EQ(cache.getAnimation("loading_bar")->loops, 1);
    cache.addAnimation("loading_bar", vg::FrameAnimation::fromNumbered("slide_%d.png", 1, 11, 0.1f, -1, {}));
    EXPECT_EQ(cache.getAnimation("loading_bar")->frames.size(), 11u) << "a second add replaces";
    EXPECT_EQ(cache.getAnimation("loading_bar")->loops, -1);
    cache.removeAnimation("loading_bar");
    EXPECT_EQ(cache.getAnimation("loading_bar"), nullptr);

    // A format from data with no number or a bad directive never reads past its arguments.
    auto odd = vg::FrameAnimation::fromNumbered("%s_%d.png", 1, 2, 0.1f, 1, {});
    EXPECT_EQ(odd.frames.size(), 2u);
}

}  // namespace
