/*
 * Hands the address to SDL at once, but queues the result for the main thread, so the caller's
 * callback does not run inside open() even when SDL fails.
 */
#include "platform/device/sdl/SdlWebOpener.h"

#include <SDL.h>

#include "platform/base/Log.h"
#include "platform/system/MainThreadQueue.h"

namespace vg {

void SdlWebOpener::open(const std::string& url, std::function<void(bool loaded)> done) {
    bool loaded = SDL_OpenURL(url.c_str()) == 0;
    // The address itself stays out of the log.
    if (!loaded) Log::print("SdlWebOpener: the browser did not open: %s", SDL_GetError());
    MainThreadQueue::getInstance().performFunctionInMainThread([done = std::move(done), loaded] {
        if (done) done(loaded);
    });
}

}  // namespace vg
