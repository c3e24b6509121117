#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/system/SteadyClock.h"
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/FontMap.h"
#include "platform/backend/sdl/SdlFrameCache.h"
#include "platform/backend/sdl/SdlHandles.h"
#include "platform/backend/sdl/SdlSession.h"
#include "platform/backend/sdl/TtfFontCache.h"
#include "platform/backend/sdl/TtfFontMetrics.h"

namespace vg {

class SdlRenderer;

// The desktop backend: an SDL2 window (resizable, 960 x 640 at first) drawn
// with the SDL renderer, SDL2_ttf text, the mouse as touch 0, Escape as the
// back key, minimise and restore as background and foreground, the system
// clipboard and a real clock (a stall counts as at most 0.25 s). With
// offscreen set it needs no display and draws in software, for screenshots
// and tests.
class SdlBackend : public Backend {
public:
    struct Options {
        int width = 960;
        int height = 640;
        std::string title = "Swipequest";
        bool offscreen = false;   // SDL's offscreen driver, software rendering
        bool software = false;    // software rendering in a real window too
        bool vsync = true;
        // Frames equal to the last are not drawn again, and of the others
        // only where they changed; off: every frame is drawn whole.
        bool reuseFrames = true;
        std::string fontMapPath;  // "config/fonts.json"; empty: no mapping (system font only)
        // Writes the given presented frame (1 = the first) to screenshotPath
        // as a PNG, then, with quitAfterScreenshot, reports Quit.
        std::string screenshotPath;
        int screenshotFrame = 1;
        bool quitAfterScreenshot = true;

        // These options with the environment's say: SWIPEQUEST_SCREENSHOT
        // (a PNG path) and SWIPEQUEST_SCREENSHOT_FRAME (default 1) ask for a
        // screenshot; SWIPEQUEST_OFFSCREEN=1, SDL_VIDEODRIVER=offscreen, or a
        // screenshot asked for with no display, draw offscreen.
        Options withEnvironment() const;
    };

    // Null when no window can be made (the reason is logged).
    static std::shared_ptr<SdlBackend> create(const Options& options);
    ~SdlBackend() override;

    const char* getName() const override { return "sdl"; }
    Size getFrameSize() const override;
    void pollEvents(const ScreenMetrics& metrics, std::vector<InputEvent>& out) override;
    void present(const DrawList& list, const ScreenMetrics& metrics) override;
    std::optional<Size> readPictureSize(const std::string& fullPath) override;
    FontMetrics& getFontMetrics() override { return *metrics_; }
    std::shared_ptr<Clock> getClock() override { return clock_; }
    double getMaxFrameDelta() const override { return 0.25; }
    bool saveScreenshot(const std::string& pngPath) override;
    void setClipboardText(const std::string& text) override;
    std::string getClipboardText() override;
    void setAccelerometerEnabled(bool enabled) override { accelerometer_ = enabled; }
    void setTextInputActive(bool active) override;

    // A mouse event as SDL reports one (window units), for scripted input:
    // press, move with the left button held, or release.
    static SDL_Event mouseEvent(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT);

    bool isOffscreen() const { return session_->isOffscreen(); }
    SDL_Renderer* sdlRenderer() const { return renderer_.get(); }
    SDL_Window* sdlWindow() const { return window_.get(); }
    SdlRenderer& renderer() { return *drawer_; }
    std::size_t presentCount() const { return presents_; }
    // Frames actually drawn, and shown in the window.
    std::size_t drawnCount() const { return drawn_; }
    std::size_t shownCount() const { return shown_; }
    // Whether an OpenGL renderer with this GL_RENDERER text rasterises in software.
    static bool isSoftwareGl(const std::string& glRenderer);
    // Whether the screenshot asked for in the options has been written.
    bool screenshotWritten() const { return screenshotWritten_; }

private:
    SdlBackend() = default;
    void translate(const SDL_Event& event, const ScreenMetrics& metrics, std::vector<InputEvent>& out);
    Vec2 mouseToDesign(int x, int y, const ScreenMetrics& metrics) const;
    void toBackground(std::vector<InputEvent>& out);
    void toForeground(std::vector<InputEvent>& out);
    // The frame into frame_ over the regions where it changed.
    void drawFrame(const DrawList& list, const ScreenMetrics& metrics, const std::vector<SDL_Rect>& changed);

    // Declared in the order they must be made; freed in reverse.
    std::unique_ptr<SdlSession> session_;
    SdlWindowPtr window_;
    SdlRendererPtr renderer_;
    std::unique_ptr<TtfFontCache> fonts_;
    std::unique_ptr<TtfFontMetrics> metrics_;
    std::unique_ptr<SdlRenderer> drawer_;
    SdlTexturePtr frame_;  // each frame is drawn here first, so it can be read back later
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::shared_ptr<SteadyClock> clock_ = std::make_shared<SteadyClock>();

    bool mouseDown_ = false;
    bool background_ = false;
    bool textInput_ = false;
    bool accelerometer_ = false;
    bool shakeSign_ = false;
    std::size_t presents_ = 0;
    std::size_t drawn_ = 0;
    std::size_t shown_ = 0;
    SdlFrameCache frames_;
    bool showAgain_ = false;
    bool reuseFrames_ = true;  // the window lost its pixels: show the frame again
    std::string screenshotPath_;
    std::size_t screenshotFrame_ = 0;
    bool quitAfterScreenshot_ = false;
    bool screenshotWritten_ = false;
};

}  // namespace vg
