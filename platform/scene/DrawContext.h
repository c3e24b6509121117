#pragma once

#include "platform/render/DrawList.h"
#include "platform/text/FontMetrics.h"

namespace vg {

// What a scene traversal draws into: the frame's list and the metrics that
// labels lay text out with.
class DrawContext {
public:
    DrawContext(DrawList& list, FontMetrics& fonts) : list_(list), fonts_(fonts) {}

    DrawList& list() { return list_; }
    FontMetrics& fonts() { return fonts_; }

private:
    DrawList& list_;
    FontMetrics& fonts_;
};

}  // namespace vg
