/*
 * Defines the listener that carries one accelerometer callback. Its kind is fixed at construction,
 * and the dispatcher relies on that kind when it casts a listener back to this type.
 */
#pragma once

#include <functional>

#include "platform/input/Acceleration.h"
#include "platform/input/Event.h"
#include "platform/input/EventListener.h"

namespace vg {

// Hears accelerometer samples while the accelerometer is on (Director).
class AccelerationListener : public EventListener {
public:
    static AccelerationListener* create(std::function<void(const Acceleration&, Event*)> callback);
    explicit AccelerationListener(std::function<void(const Acceleration&, Event*)> callback)
        : EventListener(Kind::Acceleration), onAcceleration(std::move(callback)) {}
    const char* className() const override { return "vg::AccelerationListener"; }

    // May be empty; the dispatcher then skips the call.
    std::function<void(const Acceleration&, Event*)> onAcceleration;
};

}  // namespace vg
