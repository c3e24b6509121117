#pragma once

#include <functional>

#include "platform/input/Event.h"
#include "platform/input/EventListener.h"
#include "platform/input/KeyCode.h"

namespace vg {

// Hears key presses and releases (the back key is KeyCode::Back, 6).
class KeyListener : public EventListener {
public:
    static KeyListener* create();
    KeyListener() : EventListener(Kind::Keyboard) {}
    const char* className() const override { return "vg::KeyListener"; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace vg
