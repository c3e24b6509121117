/*
 * Declares a listener that takes touches in batches, with one callback slot for each phase of a
 * touch.
 */
#pragma once

#include <functional>
#include <vector>

#include "platform/input/Event.h"
#include "platform/input/EventListener.h"
#include "platform/input/Touch.h"

namespace vg {

// Hears every touch that no one-by-one listener swallowed; never swallows.
class TouchAllAtOnceListener : public EventListener {
public:
    static TouchAllAtOnceListener* create();
    TouchAllAtOnceListener() : EventListener(Kind::TouchAllAtOnce) {}
    const char* className() const override { return "vg::TouchAllAtOnceListener"; }

    using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;
    // The callbacks start empty, and calling an empty std::function throws, so test one before
    // calling it.
    Callback onTouchesBegan;
    Callback onTouchesMoved;
    Callback onTouchesEnded;
    Callback onTouchesCancelled;
};

}  // namespace vg
