/*
 * Draws a green box on blue, saves the frame as a PNG and loads it back to compare size and
 * colours, then tries two saves that must fail.
 */
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "platform/backend/sdl/SdlScreenshot.h"

namespace {

class SdlScreenshotTest : public SdlTest {};

TEST_F(SdlScreenshotTest, KeepsWhatWasDrawn) {
    auto renderer = surfaceRenderer(40, 30);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 255, 255);
    SDL_RenderClear(renderer.get());
    // Covers x 10 to 20 and y 5 to 15 counted from the top, so (15, 10) is inside.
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

    // writePng does not create folders, and reports a null renderer as false.
    EXPECT_FALSE(vg::SdlScreenshot::writePng(renderer.get(), dir_ + "no/such/folder/shot.png"));
    EXPECT_FALSE(vg::SdlScreenshot::writePng(nullptr, path));
}

}  // namespace
