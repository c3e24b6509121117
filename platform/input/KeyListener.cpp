/*
 * Makes keyboard listeners on the heap and returns them already autoreleased.
 */
#include "platform/input/KeyListener.h"

namespace vg {

KeyListener* KeyListener::create() {
    auto* listener = new KeyListener();
    listener->autorelease();
    return listener;
}

}  // namespace vg
