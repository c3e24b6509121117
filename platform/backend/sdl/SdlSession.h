#pragma once

#include <memory>
#include <string>

namespace vg {

// SDL video, SDL2_image and SDL2_ttf set up for as long as one session lives.
// Sessions nest: the libraries are shut down when the last one ends. With
// offscreen set (or SDL_VIDEODRIVER=offscreen in the environment) no display
// is needed and rendering is done in software.
class SdlSession {
public:
    struct Options {
        bool offscreen = false;
    };

    // Null when SDL cannot start (the reason is logged).
    static std::unique_ptr<SdlSession> open(const Options& options);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // Whether the offscreen driver is in use.
    bool isOffscreen() const { return offscreen_; }

private:
    explicit SdlSession(bool offscreen) : offscreen_(offscreen) {}
    bool offscreen_;
};

}  // namespace vg
