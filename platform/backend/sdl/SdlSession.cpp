#include "platform/backend/sdl/SdlSession.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/base/Log.h"

namespace vg {

namespace {
// SDL is set up once per process; this counts the sessions using it.
int openSessions = 0;
}  // namespace

std::unique_ptr<SdlSession> SdlSession::open(const Options& options) {
    if (openSessions == 0) {
        // Hints set before: the environment's choice then decides again.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        // Asked for offscreen, it is offscreen whatever the environment says.
        if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (wanted != nullptr && std::strcmp(wanted, "offscreen") == 0) {
            // Without a display the window's pixels stay in memory; SDL
            // would otherwise copy them through a software OpenGL.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        }
        // The game draws its own frames; the desktop's compositor may stay on.
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::print("SDL: cannot start video: %s", SDL_GetError());
            return nullptr;
        }
        const int imageKinds = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((IMG_Init(imageKinds) & imageKinds) != imageKinds) {
            Log::print("SDL: image loaders missing: %s", IMG_GetError());
        }
        if (TTF_Init() != 0) {
            Log::print("SDL: cannot start TTF: %s", TTF_GetError());
            IMG_Quit();
            SDL_Quit();
            return nullptr;
        }
    }
    ++openSessions;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    return std::unique_ptr<SdlSession>(new SdlSession(offscreen));
}

SdlSession::~SdlSession() {
    if (--openSessions == 0) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

}  // namespace vg
