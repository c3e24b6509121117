#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Clock.h"
#include "platform/input/InputEvent.h"
#include "platform/math/Size.h"
#include "platform/render/DrawList.h"
#include "platform/render/ScreenMetrics.h"
#include "platform/text/FontMetrics.h"

namespace vg {

// What the engine needs from the machine it runs on: a window (or none),
// input, drawing, picture sizes, text metrics and a clock. Chosen once at
// start-up (Director::setBackend); HeadlessBackend is the default, so tests
// and tools never need a display. Main thread only. Game code never sees a
// backend's own library.
class Backend {
public:
    virtual ~Backend();

    virtual const char* getName() const = 0;

    // The drawable area in pixels (960 x 640 for a new window; the headless
    // backend's frame size is set by its owner).
    virtual Size getFrameSize() const = 0;

    // Moves every event that arrived since the last call into `out`, oldest
    // first, touch points mapped to design points through `metrics`. Called
    // once at the start of every frame.
    virtual void pollEvents(const ScreenMetrics& metrics, std::vector<InputEvent>& out) = 0;

    // Shows one frame. The list stays valid only during the call.
    virtual void present(const DrawList& list, const ScreenMetrics& metrics) = 0;

    // Pixel size of the picture file at `fullPath` (PNG or JPEG), or nothing
    // when it is missing or unreadable (the sprite is then empty).
    virtual std::optional<Size> readPictureSize(const std::string& fullPath) = 0;

    // The metrics labels lay text out with.
    virtual FontMetrics& getFontMetrics() = 0;

    // The frame clock in seconds (monotonic).
    virtual std::shared_ptr<Clock> getClock() = 0;
    // Longest dt one frame may see (a stall in a window must not jump the
    // game ahead); 0 = no cap.
    virtual double getMaxFrameDelta() const { return 0; }

    // Writes the last presented frame as a PNG; false when this backend
    // draws nothing or the file cannot be written.
    virtual bool saveScreenshot(const std::string& pngPath) { (void)pngPath; return false; }

    virtual void setClipboardText(const std::string& text) = 0;
    virtual std::string getClipboardText() = 0;

    // The game turns the accelerometer on and off; samples arrive as events.
    virtual void setAccelerometerEnabled(bool enabled) { (void)enabled; }
    // A text field took (true) or gave back (false) the keyboard: a window
    // starts or stops text input (typed chunks as TextInput events). Keys
    // are reported as always; the dispatcher turns Backspace into editing
    // while text input is on.
    virtual void setTextInputActive(bool active) { (void)active; }

protected:
    Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;
};

}  // namespace vg
