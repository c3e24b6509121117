// swipequest: the game.
//
//   swipequest [--server-url URL] [--sdk-login] [--home DIR]
//              [--headless | --offscreen] [--script FILE] [--frames N]
//   swipequest --check-value FILE   the data-file check value of FILE, for "check.json"
//
// In a window the mouse is the finger and Escape the back key. The game
// server comes from --server-url, else from the deployment settings
// ($SWIPEQUEST_SETTINGS). --headless runs without a window on the headless
// backend (a script that takes screenshots draws offscreen instead);
// --script plays the steps of a script (see tools/GameScript.h) and ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/media/sdl/SdlMediaSetup.h"
#include "services/screens/CheckRawData.h"
#include "services/screens/GameApplication.h"
#include "tools/GameScript.h"
#include "tools/GameSession.h"

namespace {

// Hands back the status it was given, so that main can print the text and leave in one statement:
// 0 on stdout for --help, 2 on stderr for a wrong command line.
int usage(std::FILE* to, int status) {
    std::fprintf(to,
                 "usage: swipequest [--server-url URL] [--sdk-login] [--home DIR] [--headless | --offscreen]\n"
                 "                  [--script FILE] [--frames N]\n"
                 "  --server-url URL  the game server (default: the deployment settings' server_url)\n"
                 "  --sdk-login       log in through the stand-in SDK instead of an account\n"
                 "  --home DIR        where settings and saves go (default: $SWIPEQUEST_HOME or ~/.local/share)\n"
                 "  --headless        no window: the headless backend\n"
                 "  --offscreen       the window backend without a display (screenshots)\n"
                 "  --script FILE     play the script's steps, then end\n"
                 "  --frames N        without a script and a window: frames to run (default 600)\n"
                 "  --check-value FILE  print the data-file check value of FILE (for check.json)\n");
    return status;
}

// The environment wins over the path compiled in. A variable that is set but empty counts as not
// set.
std::string resourceRoot() {
    if (const char* root = std::getenv("SWIPEQUEST_RESOURCES"); root && *root) return root;
    return SWIPEQUEST_ART_ROOT;
}

}  // namespace

// Reads the options, then the script, then makes the backend and last the session, so a bad option
// or script ends the program before a window opens. The exit status is 2 for a wrong command line
// or script and 1 when something fails later, or when the file for --check-value can't be read.
int main(int argc, char** argv) {
    GameSession::Options options;
    options.resourceRoot = resourceRoot();
    options.sdkScriptPath = options.resourceRoot + "/data/standin-sdk.json";
    bool headless = false;
    bool offscreen = false;
    std::string scriptPath;
    int frames = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null for the last argument. An option that needs a value but stands last therefore
        // matches no branch and ends as an unknown option.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--server-url" && value) {
            options.serverUrl = argv[++i];
        } else if (arg == "--sdk-login") {
            options.sdkLogin = true;
        } else if (arg == "--home" && value) {
            // Takes effect at once instead of waiting in options, so the path is set before the
            // session exists.
            vg::FileUtils::getInstance().setWritablePath(argv[++i]);
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--offscreen") {
            offscreen = true;
        } else if (arg == "--script" && value) {
            scriptPath = argv[++i];
        } else if (arg == "--frames" && value) {
            // atoi gives 0 for text that is not a number, and the range check below turns that
            // away.
            frames = std::atoi(argv[++i]);
            if (frames < 1 || frames > 10000000) return usage(stderr, 2);
        } else if (arg == "--check-value" && value) {
            // Answers and ends inside the option loop: no backend or session is made, and
            // arguments further right are not read.
            std::string contents;
            if (!vg::FileUtils::getInstance().readFile(argv[i + 1], contents)) {
                std::fprintf(stderr, "swipequest: cannot read %s\n", argv[i + 1]);
                return 1;
            }
            std::printf("%s\n", CheckRawData::checkValueOf(contents).c_str());
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            return usage(stdout, 0);
        } else {
            std::fprintf(stderr, "swipequest: unknown option %s\n", arg.c_str());
            return usage(stderr, 2);
        }
    }

    std::optional<GameScript> script;
    if (!scriptPath.empty()) {
        std::string error;
        script = GameScript::load(scriptPath, error);
        if (!script) {
            std::fprintf(stderr, "swipequest: %s\n", error.c_str());
            return 2;
        }
    }

    vg::Director& director = vg::Director::getInstance();
    std::shared_ptr<vg::SdlBackend> window;
    // A headless script that takes screenshots draws offscreen.
    if (!headless || (script && script->takesScreenshots())) {
        vg::SdlBackend::Options windowOptions;
        windowOptions.fontMapPath = SWIPEQUEST_SOURCE_ROOT "/config/fonts.json";
        // headless can be true here only for a script with screenshots, which has to draw but must
        // not open a visible window.
        windowOptions.offscreen = offscreen || headless;
        windowOptions.title = "Swipequest";
        window = vg::SdlBackend::create(windowOptions.withEnvironment());
        if (!window) {
            std::fprintf(stderr, "swipequest: no window could be opened (is there a display?)\n");
            return 1;
        }
        director.setBackend(window);
        // Asks the window and not the flag, because the options went through withEnvironment after
        // the flag was read.
        if (!window->isOffscreen()) vg::SdlMediaSetup::install();
    } else {
        director.setBackend(std::make_shared<vg::HeadlessBackend>());
    }

    int status = 0;
    {
        // The session has a block of its own so that it is destroyed while the media setup and the
        // backend are still in place; both are taken down after the block.
        GameSession session(options);
        std::string error;
        if (!session.launch(error)) {
            std::fprintf(stderr, "swipequest: %s\n", error.c_str());
            status = 1;
        } else if (script) {
            GameScript::Hooks hooks;
            // Animation stops before the application hears of the background, and starts again
            // before it hears of the foreground.
            hooks.background = [&] {
                director.stopAnimation();
                session.application().applicationDidEnterBackground();
            };
            hooks.foreground = [&] {
                director.startAnimation();
                session.application().applicationWillEnterForeground();
            };
            // Without an SDL window there is nothing to save, so the hook answers false and the
            // script's step fails.
            hooks.screenshot = [&](const std::string& path) { return window && window->saveScreenshot(path); };
            hooks.print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
            if (!script->run(hooks, error)) {
                std::fprintf(stderr, "swipequest: %s\n", error.c_str());
                status = 1;
            }
        } else if (window && !window->isOffscreen()) {
            director.runUntilEnded();
        } else {
            // With neither a script nor a visible window, frames run one after another without a
            // pause. The default of 600 is ten seconds of game time.
            for (int frame = 0; frame < frames && !director.isEnded(); ++frame) director.stepFrame(1.0 / 60.0);
        }
    }
    // The same test as at the install, so the two stay paired.
    if (window && !window->isOffscreen()) vg::SdlMediaSetup::uninstall();
    // Takes the backend from the Director before main returns, so that it is not left for the
    // destruction of static objects.
    director.setBackend(nullptr);
    return status;
}
