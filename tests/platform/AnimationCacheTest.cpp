/*
 * Builds an animation from a sheet in temporary files, stores it by name in the shared cache and
 * checks lookup, replacement and removal. The frame, texture and animation caches outlive the
 * test, so it empties the animation cache before use and clears the others at its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/AutoreleasePool.h"
#include "platform/base/TextFormat.h"
#include "platform/frames/AnimationCache.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/SpriteFrameCache.h"
#include "support/ArmatureFiles.h"
#include "tests/platform/TempPictures.h"

namespace {

TEST(AnimationCache, KeepsNamedAnimationsBuiltFromTheFramesThatExist) {
    TempPictures files;
    files.write("progressbar.png", TempPictures::png(96, 32));
    // The sheet has no frame 3, so the numbering has a gap.
    files.write("progressbar.plist",
                testsupport::sheetJson("progressbar", {"loading_bar1.png", "loading_bar2.png", "loading_bar4.png"}));
    auto& frames = vg::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("progressbar.plist"));

    auto& cache = vg::AnimationCache::getInstance();
    cache.removeAll();
    EXPECT_EQ(cache.getAnimation("loading_bar"), nullptr);
    // The loading overlay's way: frames 1..12 that exist, 0.1 s each, one pass.
    auto* animation = vg::Animation::create();
    // Names without a frame add nothing. Of the twelve asked for, 1, 2 and 4 remain, and 3 frames
    // of 0.1 s last 0.3 s.
    for (int i = 1; i <= 12; ++i) animation->addSpriteFrameWithName(vg::formatText("loading_bar%d.png", i));
    animation->setDelayPerUnit(0.1f);
    cache.addAnimation(animation, "loading_bar");
    vg::AutoreleasePool::getInstance().clear();  // the end of the frame: the cache keeps it

    vg::Animation* cached = cache.getAnimation("loading_bar");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(cached->getDuration(), 0.3f);
    EXPECT_EQ(cached->getLoops(), 1u);

    auto* other = vg::Animation::create();
    other->setLoops(5);
    cache.addAnimation(other, "loading_bar");
    EXPECT_EQ(cache.getAnimation("loading_bar")->getLoops(), 5u) << "a second add replaces";
    // Adding null neither replaces nor removes the entry.
    cache.addAnimation(nullptr, "loading_bar");
    EXPECT_NE(cache.getAnimation("loading_bar"), nullptr);
    cache.removeAnimation("loading_bar");
    EXPECT_EQ(cache.getAnimation("loading_bar"), nullptr);
    // The pool goes first, so that its animations drop their frames before the frame and texture
    // caches are emptied.
    vg::AutoreleasePool::getInstance().clear();
    frames.removeAll();
    vg::TextureCache::getInstance().removeAllTextures();
}

}  // namespace
