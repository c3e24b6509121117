// The engine demo in a window:
//   swipequest-demo [--offscreen] [--software] [--screenshot out.png [--frame N]] [--frames N] [--swipe]
// Swipe across the monster box or press "Hit"; Escape quits. With --screenshot
// the chosen frame (1 = the first) is written as a PNG and the demo ends;
// without a display it draws offscreen, in game time of exactly 1/60 s a frame.
// --swipe (offscreen) drags the mouse across the box from frame 5 to 35, as a
// person would, so screenshots show the trail and the hits.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <SDL.h>

#include "platform/scene/Director.h"
#include "platform/system/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/scene/Application.h"
#include "tools/demo/DemoPictures.h"
#include "tools/demo/DemoScene.h"

namespace {

class DemoApplication : public vg::Application {
public:
    bool applicationDidFinishLaunching() override {
        vg::Director& director = vg::Director::getInstance();
        director.setAnimationInterval(1.0 / 60.0);
        director.runWithScene(DemoScene::create());
        return true;
    }
    void applicationDidEnterBackground() override { vg::Log::write("Demo: in the background"); }
    void applicationWillEnterForeground() override { vg::Log::write("Demo: back"); }
};

int usage() {
    std::fprintf(stderr, "usage: swipequest-demo [--offscreen] [--software] [--screenshot out.png [--frame N]] "
                         "[--frames N] [--swipe]\n");
    return 2;
}

// The mouse as a person would move it: pressed over the box's left part at
// frame 5, dragged right and back, let go at frame 35 (window pixels of a
// 960 x 640 window).
void scriptedSwipe(int frame) {
    if (frame < 5 || frame > 35) return;
    const int step = frame - 5;
    const int x = step <= 15 ? 300 + step * 24 : 660 - (step - 15) * 24;
    const int y = 270 + step * 2;
    const Uint32 type = frame == 5 ? SDL_MOUSEBUTTONDOWN : frame == 35 ? SDL_MOUSEBUTTONUP : SDL_MOUSEMOTION;
    SDL_Event event = vg::SdlBackend::mouseEvent(type, x, y);
    SDL_PushEvent(&event);
}

bool readCount(const char* text, int& out) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 1 || n > 1000000) return false;
    out = static_cast<int>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    vg::SdlBackend::Options options;
    options.fontMapPath = SWIPEQUEST_RESOURCE_ROOT "/config/fonts.json";
    int frames = 0;  // 0: until the window is closed
    bool swipe = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--offscreen") {
            options.offscreen = true;
        } else if (arg == "--software") {
            options.software = true;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshotPath = argv[++i];
        } else if (arg == "--frame" && hasValue) {
            if (!readCount(argv[++i], options.screenshotFrame)) return usage();
        } else if (arg == "--swipe") {
            swipe = true;
        } else if (arg == "--frames" && hasValue) {
            if (!readCount(argv[++i], frames)) return usage();
        } else {
            return usage();
        }
    }
    options = options.withEnvironment();

    // The demo's pictures, drawn in code into a folder of its own.
    char pattern[] = "/tmp/swipequest-demo-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr || !DemoPictures::writeAll(std::string(made) + "/")) {
        vg::Log::write("Demo: cannot write its pictures");
        return 1;
    }
    const std::string pictures = std::string(made) + "/";
    vg::FileUtils::getInstance().addSearchPath(pictures, true);

    int status = 0;
    {
        auto backend = vg::SdlBackend::create(options);
        if (!backend) {
            status = 1;
        } else {
            vg::Director& director = vg::Director::getInstance();
            director.setBackend(backend);
            DemoApplication application;
            if (backend->isOffscreen()) {
                // No one watches: step game time exactly, so a frame number
                // always shows the same moment.
                director.setApplication(&application);
                if (!application.applicationDidFinishLaunching()) status = 1;
                const int limit = frames > 0 ? frames : options.screenshotPath.empty() ? 600 : options.screenshotFrame;
                for (int frame = 1; status == 0 && frame <= limit && !director.isEnded(); ++frame) {
                    if (swipe) scriptedSwipe(frame);
                    director.stepFrame(1.0 / 60.0);
                }
            } else {
                director.setApplication(&application);
                if (!application.applicationDidFinishLaunching()) {
                    status = 1;
                } else {
                    int frame = 0;
                    director.runUntilEnded([&] { return frames > 0 && ++frame > frames; });
                }
            }
            if (!options.screenshotPath.empty() && !backend->screenshotWritten()) {
                vg::Log::write("Demo: the screenshot was not written");
                status = 1;
            }
            director.clearScenes();
            director.setBackend(nullptr);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(pictures, ignored);
    return status;
}
