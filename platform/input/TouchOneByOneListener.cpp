/*
 * Makes one-by-one touch listeners on the heap and returns them already autoreleased.
 */
#include "platform/input/TouchOneByOneListener.h"

namespace vg {

TouchOneByOneListener* TouchOneByOneListener::create() {
    auto* listener = new TouchOneByOneListener();
    listener->autorelease();
    return listener;
}

}  // namespace vg
