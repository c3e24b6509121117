/*
 * Makes all-at-once touch listeners on the heap and returns them already autoreleased.
 */
#include "platform/input/TouchAllAtOnceListener.h"

namespace vg {

TouchAllAtOnceListener* TouchAllAtOnceListener::create() {
    auto* listener = new TouchAllAtOnceListener();
    listener->autorelease();
    return listener;
}

}  // namespace vg
