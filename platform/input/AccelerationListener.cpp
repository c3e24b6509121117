/*
 * Creates the listener already autoreleased, so a caller that wants to keep it must retain it.
 */
#include "platform/input/AccelerationListener.h"

namespace vg {

AccelerationListener* AccelerationListener::create(std::function<void(const Acceleration&, Event*)> callback) {
    auto* listener = new AccelerationListener(std::move(callback));
    listener->autorelease();
    return listener;
}

}  // namespace vg
