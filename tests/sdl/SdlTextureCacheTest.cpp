/*
 * Loads pictures by name through the shared search paths and checks that a second request returns
 * the same texture and that failures give none. The fixture's folder serves as a search path for
 * the first test, which puts the old paths back at its end. The second test saves a drawn frame
 * and reads it back.
 */
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "platform/FileUtils.h"
#include "platform/backend/sdl/SdlScreenshot.h"
#include "platform/backend/sdl/SdlTextureCache.h"

namespace {

class SdlTextureCacheTest : public SdlTest {};

TEST_F(SdlTextureCacheTest, LoadsPicturesThroughTheSearchPathsOnce) {
    auto renderer = surfaceRenderer(64, 64);
    ASSERT_NE(renderer, nullptr);
    writePicture("red.png", 12, 8, {255, 0, 0, 255});
    // The search paths belong to one instance shared by the whole process, so they are saved here
    // and restored below for later tests.
    const auto keptPaths = vg::FileUtils::getInstance().getSearchPaths();
    vg::FileUtils::getInstance().addSearchPath(dir_, true);

    vg::SdlTextureCache cache(renderer.get());
    const auto red = cache.get("red.png");
    ASSERT_NE(red.texture, nullptr);
    EXPECT_EQ(red.width, 12);
    EXPECT_EQ(red.height, 8);
    EXPECT_EQ(cache.get("red.png").texture, red.texture);

    // Missing and broken pictures give no texture, every time.
    std::FILE* junk = std::fopen((dir_ + "junk.png").c_str(), "wb");
    std::fputs("not a picture", junk);
    std::fclose(junk);
    // A missing name is asked for twice, so a remembered failure is covered too.
    for (const char* name : {"missing.png", "junk.png", "missing.png"}) {
        EXPECT_EQ(cache.get(name).texture, nullptr) << name;
    }
    cache.remove("red.png");
    // Failures take an entry as well: junk.png and missing.png remain, the latter counted once.
    EXPECT_EQ(cache.size(), 2u);
    vg::FileUtils::getInstance().setSearchPaths(keptPaths);
}

TEST_F(SdlTextureCacheTest, ScreenshotKeepsWhatWasDrawn) {
    auto renderer = surfaceRenderer(40, 30);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 255, 255);
    SDL_RenderClear(renderer.get());
    SDL_Rect box{10, 5, 10, 10};
    SDL_SetRenderDrawColor(renderer.get(), 0, 255, 0, 255);
    SDL_RenderFillRect(renderer.get(), &box);

    const std::string path = dir_ + "shot.png";
    ASSERT_TRUE(vg::SdlScreenshot::writePng(renderer.get(), path));
    vg::SdlSurfacePtr shot(IMG_Load(path.c_str()));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 40);
    EXPECT_EQ(shot->h, 30);
    const SDL_Color inside = pixelOf(shot.get(), 15, 10);
    const SDL_Color outside = pixelOf(shot.get(), 2, 2);
    EXPECT_EQ(inside.g, 255);
    EXPECT_EQ(inside.b, 0);
    EXPECT_EQ(outside.b, 255);

    EXPECT_FALSE(vg::SdlScreenshot::writePng(renderer.get(), dir_ + "no/such/folder/shot.png"));
    EXPECT_FALSE(vg::SdlScreenshot::writePng(nullptr, path));
}

}  // namespace
