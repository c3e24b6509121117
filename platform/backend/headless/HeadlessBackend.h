#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/system/ManualClock.h"
#include "platform/backend/Backend.h"
#include "platform/text/HeadlessFontMetrics.h"

namespace vg {

// The backend for tests and tools: no window. Input comes from queueEvent()
// (the test driver), time from a manual clock, text widths from the fixed
// headless metrics, picture sizes from the files' headers. It keeps a copy
// of the last presented draw list for inspection.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Size frameSize = Size(960, 640));

    const char* getName() const override { return "headless"; }
    Size getFrameSize() const override { return frameSize_; }
    void setFrameSize(Size size) { frameSize_ = size; }

    void pollEvents(const ScreenMetrics& metrics, std::vector<InputEvent>& out) override;
    void present(const DrawList& list, const ScreenMetrics& metrics) override;
    std::optional<Size> readPictureSize(const std::string& fullPath) override;
    FontMetrics& getFontMetrics() override { return metrics_; }
    std::shared_ptr<Clock> getClock() override { return clock_; }
    const std::shared_ptr<ManualClock>& getManualClock() const { return clock_; }

    void setClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string getClipboardText() override { return clipboard_; }
    void setAccelerometerEnabled(bool enabled) override { accelerometerEnabled_ = enabled; }
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    void setTextInputActive(bool active) override { textInputActive_ = active; }
    bool isTextInputActive() const { return textInputActive_; }

    // Events for the next frame; touch points are already design points.
    void queueEvent(InputEvent event) { pending_.push_back(std::move(event)); }
    std::size_t pendingEventCount() const { return pending_.size(); }

    // The last presented frame (empty before the first).
    const DrawList& getLastDrawList() const { return last_; }
    std::size_t getPresentCount() const { return presents_; }
    // Benchmarks turn the copy off to measure the engine alone.
    void setKeepDrawList(bool keep) { keep_ = keep; }

private:
    Size frameSize_;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    HeadlessFontMetrics metrics_;
    std::deque<InputEvent> pending_;
    DrawList last_;
    std::size_t presents_ = 0;
    bool keep_ = true;
    std::string clipboard_;
    bool accelerometerEnabled_ = false;
    bool textInputActive_ = false;
};

}  // namespace vg
