#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/backend/sdl/SdlHandles.h"
#include "platform/math/Size.h"
#include "platform/math/Vec2.h"
#include "platform/render/DrawList.h"
#include "platform/render/ScreenMetrics.h"

namespace vg {

// What a frame can take over from the last one. Draw lists are compared
// command by command: a frame equal to the last needs no drawing at all, and
// otherwise only the places where a command changed (its old and its new
// bounds) need drawing again; everywhere else the same commands draw the
// same pixels.
class SdlFrameCache {
public:
    // The pixels commands [from, to) of a list may touch.
    using Bounds = std::function<SDL_Rect(const DrawList& list, std::size_t from, std::size_t to)>;

    // How many leading commands of a and b are equal, counted only up to
    // places outside every clip (a clip is taken whole or not at all).
    static std::size_t sharedPrefix(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b);
    static bool sameCommand(const DrawCommand& a, const DrawCommand& b);
    // Joins boxes (empty ones dropped) into at most `most`, preferring
    // the joins that add the least area.
    static std::vector<SDL_Rect> joined(std::vector<SDL_Rect> boxes, std::size_t most);

    // Compares the new frame with the last one and keeps it as the last.
    // Returns where the two may differ: nothing when they are equal, the
    // whole frame when they cannot be compared (the first frame, or one of
    // another size or mapping, or after forget()).
    std::vector<SDL_Rect> compare(const DrawList& list, const Size& frameSize, const ScreenMetrics& metrics,
                                  const Bounds& bounds);
    // The next frame is drawn whole.
    void forget() { valid_ = false; }

private:
    DrawList last_;
    Size lastSize_;
    float lastScaleX_ = 0;
    float lastScaleY_ = 0;
    Vec2 lastOrigin_;
    bool valid_ = false;
};

}  // namespace vg
