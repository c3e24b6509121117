/*
 * Reads the renderer's whole current target into a surface in memory and saves that as a PNG,
 * giving up with a log line at the first step that fails.
 */
#include "platform/backend/sdl/SdlScreenshot.h"

#include <SDL_image.h>

#include "platform/base/Log.h"
#include "platform/backend/sdl/SdlHandles.h"

namespace vg {

bool SdlScreenshot::writePng(SDL_Renderer* renderer, const std::string& path) {
    int width = 0;
    int height = 0;
    if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 ||
        height <= 0) {
        Log::write("Screenshot: no picture to read");
        return false;
    }
    // The surface is made in the same pixel format that the read below asks for, so the bytes
    // copied in mean what the PNG writer takes them for.
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!surface) {
        Log::print("Screenshot: %s", SDL_GetError());
        return false;
    }
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, surface->pixels, surface->pitch) != 0) {
        Log::print("Screenshot: cannot read the pixels: %s", SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        Log::print("Screenshot: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace vg
