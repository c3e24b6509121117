/*
 * Exercises asynchronous texture loading together with the texture and sprite-frame caches. A
 * request returns at once, and its callback runs later, while the test drains the main-thread
 * queue; the loaded texture can then be found in the cache by its file name. The caches are shared
 * by the whole process, so the fixture empties them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/TextureLoader.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/SpriteFrameCache.h"
#include "support/ArmatureFiles.h"
#include "tests/platform/TempPictures.h"
#include "support/MainThreadDrain.h"

namespace {

class TextureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Callbacks still queued from an earlier test run now, before the cache is emptied, so
        // that what they do can't leak into this one.
        vg::MainThreadQueue::getInstance().runPending();
        vg::TextureCache::getInstance().removeAllTextures();
    }
    void TearDown() override {
        // Sprite frames keep their textures in use, so they go before the textures do.
        vg::SpriteFrameCache::getInstance().removeAll();
        vg::TextureCache::getInstance().removeAllTextures();
    }
    TempPictures files;
};

TEST_F(TextureLoaderTest, EveryRequestCompletesOnceFailuresToo) {
    const std::vector<std::string> sheets = {"map_1", "store", "ui_3", "ui_1", "ui_2", "ui_action1"};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Index 2 (ui_3) gets a file that is no picture and index 4 (ui_2) gets no file, which
        // gives two kinds of failure. The widths differ by index; map_1, at index 0, is 100 by 50,
        // as checked below.
        if (i == 2) files.write(sheets[i] + ".png", "not a picture");
        else if (i != 4) files.write(sheets[i] + ".png", TempPictures::png(100 + i, 50));
    }
    auto& loader = vg::TextureLoader::getInstance();
    std::vector<std::pair<std::string, vg::Texture2D*>> done;
    for (const auto& name : sheets) {
        // The name is copied because the callback runs after this loop pass has ended. done can be
        // captured by reference since the test waits for all the callbacks before it returns.
        loader.addImageAsync(name + ".png", [&done, name](vg::Texture2D* t) { done.emplace_back(name, t); });
    }
    // Asks for the same file while the first request may still be pending; both must end with one
    // texture.
    loader.addImageAsync("map_1.png", [&done](vg::Texture2D* t) { done.emplace_back("map_1 again", t); });
    loader.addImageAsync("", [&done](vg::Texture2D* t) { done.emplace_back("nameless", t); });
    EXPECT_TRUE(done.empty()) << "never inside the call";
    // Six sheets, the repeated map_1 and the nameless request make eight callbacks. The checks
    // below mean nothing without them, hence the ASSERT.
    ASSERT_TRUE(testsupport::drainMainThreadUntil([&] { return done.size() == sheets.size() + 2; }));
    EXPECT_EQ(loader.getPendingCount(), 0u);
    for (const auto& [name, texture] : done) {
        bool bad = name == "ui_3" || name == "ui_2" || name == "nameless";
        EXPECT_EQ(texture == nullptr, bad) << name;
        if (texture) {
            EXPECT_EQ(vg::TextureCache::getInstance().getTextureForKey(texture->getKey()), texture);
        }
    }
    vg::Texture2D* map = vg::TextureCache::getInstance().getTextureForKey("map_1.png");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSizeInPixels(), vg::Size(100, 50));
    int sameMap = 0;
    for (const auto& entry : done) sameMap += entry.second == map;
    EXPECT_EQ(sameMap, 2) << "one shared texture for both requests";

    // Already cached: completes on the next turn with the same texture.
    vg::Texture2D* again = nullptr;
    bool called = false;
    loader.addImageAsync("map_1.png", [&](vg::Texture2D* t) { again = t; called = true; });
    ASSERT_TRUE(testsupport::drainMainThreadUntil([&] { return called; }));
    EXPECT_EQ(again, map);
}

TEST_F(TextureLoaderTest, SheetsOnLoadedTexturesComeAndGoByNameAndUnusedTexturesAreFreed) {
    files.write("store.png", TempPictures::png(64, 32));
    files.write("store.plist", testsupport::sheetJson("store", {"store_buy_2.png", "store_buy_3.png"}));
    bool loaded = false;
    vg::TextureLoader::getInstance().addImageAsync("store.png", [&](vg::Texture2D*) { loaded = true; });
    ASSERT_TRUE(testsupport::drainMainThreadUntil([&] { return loaded; }));
    auto& frames = vg::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("store.plist"));
    vg::SpriteFrame* frame = frames.getSpriteFrameByName("store_buy_3.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), vg::TextureCache::getInstance().getTextureForKey("store.png"))
        << "the sheet uses the texture loaded ahead";

    auto& textures = vg::TextureCache::getInstance();
    // Only the sheet's frames use the texture now, so this sweep shows that a frame counts as a
    // user.
    textures.removeUnusedTextures();
    EXPECT_NE(textures.getTextureForKey("store.png"), nullptr) << "the sheet's frames still use it";
    // The test holds no reference of its own to frame, so the pointer must not be used after this
    // call.
    frames.removeSpriteFramesFromFile("store.plist");
    EXPECT_EQ(frames.getSpriteFrameByName("store_buy_3.png"), nullptr);
    textures.removeUnusedTextures();
    EXPECT_EQ(textures.getTextureForKey("store.png"), nullptr) << "freed once nothing uses it";
}

}  // namespace
