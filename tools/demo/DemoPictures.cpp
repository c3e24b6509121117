/*
 * Paints a small set of pictures in code and saves them as PNG files, so no image files need to be
 * supplied. Each picture is a size and a function from pixel position to colour; writePicture
 * calls that function for every pixel and saves the result. The functions come from button, from
 * coin or from lambdas in writeAll, which reports whether every file was written.
 */
#include "tools/demo/DemoPictures.h"

#include <cmath>
#include <functional>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/base/Log.h"
#include "platform/backend/sdl/SdlHandles.h"

namespace {

struct Rgba {
    Uint8 r, g, b, a;
};

// Each pixel from a function of its position.
bool writePicture(const std::string& path, int width, int height, const std::function<Rgba(int, int)>& paint) {
    vg::SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!surface) return false;
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and can exceed width * 4, so the row is found through a byte
        // pointer before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            const Rgba c = paint(x, y);
            row[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
        }
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        vg::Log::print("Demo: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// A filled box with a darker border.
std::function<Rgba(int, int)> button(int width, int height, Rgba face, Rgba border, int borderWidth = 3) {
    // Captures by value, because the function is called after button has returned. At width 160
    // and border 3, columns 0 to 2 and 157 to 159 are border.
    return [=](int x, int y) {
        const bool edge = x < borderWidth || y < borderWidth || x >= width - borderWidth || y >= height - borderWidth;
        return edge ? border : face;
    };
}

// A round coin with a soft edge.
Rgba coin(int x, int y) {
    // 23.5 is the middle of pixels 0 to 47.
    const double dx = x - 23.5;
    const double dy = y - 23.5;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d > 24) return {0, 0, 0, 0};
    // Alpha fades over the last two pixels: at distance 23 it is 255 * 1 / 2, cut to 127.
    const Uint8 alpha = d > 22 ? static_cast<Uint8>(255 * (24 - d) / 2) : 255;
    return d > 18 ? Rgba{200, 140, 0, alpha} : Rgba{255, 210, 40, alpha};
}

}  // namespace

const std::vector<std::string>& DemoPictures::names() {
    // Keep in step with the files written by writeAll.
    static const std::vector<std::string> all = {"demo_button.png", "demo_button_pressed.png",
                                                 "demo_button_disabled.png", "demo_coin.png",
                                                 "demo_bar.png", "demo_trail.png", "demo_panel.png"};
    return all;
}

bool DemoPictures::writeAll(const std::string& dir) {
    bool ok = true;
    // &= doesn't short-circuit, so later pictures are still written after a failure. dir must end
    // in '/'.
    ok &= writePicture(dir + "demo_button.png", 160, 56, button(160, 56, {60, 140, 220, 255}, {20, 60, 120, 255}));
    ok &= writePicture(dir + "demo_button_pressed.png", 160, 56,
                       button(160, 56, {30, 90, 170, 255}, {10, 30, 80, 255}));
    ok &= writePicture(dir + "demo_button_disabled.png", 160, 56,
                       button(160, 56, {120, 120, 120, 255}, {70, 70, 70, 255}));
    ok &= writePicture(dir + "demo_coin.png", 48, 48, coin);
    ok &= writePicture(dir + "demo_bar.png", 400, 24, [](int x, int) {
        // Red rises from 80 to 229 at x = 399; multiplying first keeps the integer division from
        // giving 0.
        return Rgba{static_cast<Uint8>(80 + x * 150 / 400), 200, 60, 255};
    });
    ok &= writePicture(dir + "demo_trail.png", 32, 32, [](int, int y) {
        // Opaque at row 16, down to 15 at row 0. More than 17 rows from the middle would wrap
        // around.
        const int fromMiddle = std::abs(y - 16);
        return Rgba{255, 255, 255, static_cast<Uint8>(255 - fromMiddle * 15)};
    });
    // A nine-slice panel: an 8-pixel border around a lighter middle.
    ok &= writePicture(dir + "demo_panel.png", 48, 48, button(48, 48, {250, 235, 200, 235}, {120, 70, 20, 255}, 8));
    return ok;
}
