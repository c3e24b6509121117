/*
 * Resizes the running game's window through four sizes and checks the picture and the input
 * against one independent calculation of where the design area should land. That calculation
 * yields window pixels, which serve both to pick a spot in the screenshot and to aim a simulated
 * mouse click. The window and the bar's fold state carry over from one size to the next, so each
 * round compares with the state it found.
 */
#include <algorithm>

#include "WindowFixture.h"
#include "battle/SceneButtons.h"
#include "platform/menu/MenuItemImage.h"

namespace {

using ResizeTest = WindowFixture;

// Where a design point shows in a window of that size when the 960 x 640
// design area is scaled to fit and centred.
SDL_Point letterboxed(const vg::Vec2& design, int width, int height) {
    // The smaller ratio makes both dimensions fit: 1500 x 700 gives min(1.5625, 1.09375), so the
    // area is 1050 wide with 225 left over on each side.
    const float scale = std::min(width / 960.0f, height / 640.0f);
    const float left = 0.5f * (width - 960.0f * scale);
    const float bottom = 0.5f * (height - 640.0f * scale);
    // Design y grows upwards and window y downwards, hence the subtraction from the height.
    return SDL_Point{static_cast<int>(design.x * scale + left), static_cast<int>(height - (design.y * scale + bottom))};
}

TEST_F(ResizeTest, AResizedWindowShowsTheWholeSceneLetterboxedAndTapsReachACornerButton) {
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(play_->sceneButtons, nullptr);
    SceneButtons& bar = *play_->sceneButtons;
    vg::MenuItemImage* fold = bar.button(SceneButtons::Fold);
    // In order: bars at the sides, bars above and below, an exact fit at half scale, and side bars
    // with a fractional scale.
    const struct { int width, height; } sizes[] = {{1280, 640}, {960, 900}, {480, 320}, {1500, 700}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        SDL_SetWindowSize(window_->sdlWindow(), size.width, size.height);
        frames(0.1);
        ASSERT_EQ(window_->getFrameSize(), vg::Size(size.width, size.height));
        EXPECT_EQ(vg::Director::getInstance().getVisibleSize(), vg::Size(960, 640));

        // The top bar's corner button is on screen where the fitted design area puts it.
        const vg::Vec2 corner = fold->getParent()->convertToWorldSpace(fold->getPosition());
        const SDL_Point at = letterboxed(corner, size.width, size.height);
        ASSERT_GE(at.y, 0);
        ASSERT_LT(at.x, size.width);
        vg::SdlSurfacePtr shot =
            screenshot("resized-" + std::to_string(size.width) + "x" + std::to_string(size.height));
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->w, size.width);
        // The bars beside or above the design area are black.
        const SDL_Point origin = letterboxed(vg::Vec2(0, 0), size.width, size.height);
        const SDL_Point top = letterboxed(vg::Vec2(960, 640), size.width, size.height);
        // At 1280 x 640 origin.x is 160, so the sample is at (80, 320); at 960 x 900 top.y is 130,
        // so it is at (480, 65). At 480 x 320 both are 0 and the colour check is skipped.
        const bool sideBars = origin.x > 1;
        const SDL_Point inBar =
            sideBars ? SDL_Point{origin.x / 2, size.height / 2} : SDL_Point{size.width / 2, top.y / 2};
        if (sideBars || top.y > 1) {
            const SDL_Color colour = pixel(shot.get(), inBar.x, inBar.y);
            EXPECT_EQ(colour.r + colour.g + colour.b, 0) << "a letterbox bar at " << inBar.x << ", " << inBar.y;
        }

        const bool folded = bar.barFolded();
        SDL_Event down = vg::SdlBackend::mouseEvent(SDL_MOUSEBUTTONDOWN, at.x, at.y);
        SDL_Event up = vg::SdlBackend::mouseEvent(SDL_MOUSEBUTTONUP, at.x, at.y);
        SDL_PushEvent(&down);
        // A frame runs between press and release, so the two are not queued together.
        frames(1.0 / 60.0);
        SDL_PushEvent(&up);
        frames(0.3);
        EXPECT_NE(bar.barFolded(), folded) << "the tap at " << at.x << ", " << at.y << " reached the fold button";
    }
}

}  // namespace
