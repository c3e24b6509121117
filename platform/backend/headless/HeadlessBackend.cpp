/*
 * Hands queued events over oldest first, leaving the queue empty, and counts the frames presented.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/render/PictureHeader.h"

namespace vg {

HeadlessBackend::HeadlessBackend(Size frameSize) : frameSize_(frameSize) {}

void HeadlessBackend::pollEvents(const ScreenMetrics&, std::vector<InputEvent>& out) {
    while (!pending_.empty()) {
        out.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
}

void HeadlessBackend::present(const DrawList& list, const ScreenMetrics&) {
    ++presents_;
    // Copied because the caller's list is valid only during this call; with copying off, the last
    // copy stays.
    if (keep_) last_ = list;
}

std::optional<Size> HeadlessBackend::readPictureSize(const std::string& fullPath) {
    return PictureHeader::readSize(fullPath);
}

}  // namespace vg
