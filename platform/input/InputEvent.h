#pragma once

#include <string>

#include "platform/input/KeyCode.h"
#include "platform/math/Vec2.h"

namespace vg {

enum class InputEventType {
    TouchBegan,
    TouchMoved,
    TouchEnded,
    TouchCancelled,
    KeyPressed,
    KeyReleased,
    TextInput,          // a UTF-8 chunk typed while a text field has the keyboard
    Acceleration,       // one accelerometer sample
    EnterBackground,    // minimised / left the screen: the frame loop stops
    EnterForeground,    // back: the loop starts again, first dt 0
    Quit,               // window closed: the director ends
};

// One input event as a backend or the headless driver reports it. Touch
// points are already in design points (y up). The mouse is touch 0.
struct InputEvent {
    InputEventType type = InputEventType::TouchBegan;
    int touchId = 0;
    Vec2 point;
    KeyCode key = KeyCode::None;
    std::string text;
    // Accelerometer sample in g, and its time in seconds.
    double accelX = 0, accelY = 0, accelZ = 0, accelTime = 0;

    static InputEvent touch(InputEventType type, int id, Vec2 point) {
        InputEvent e;
        e.type = type;
        e.touchId = id;
        e.point = point;
        return e;
    }
    static InputEvent keyEvent(InputEventType type, KeyCode key) {
        InputEvent e;
        e.type = type;
        e.key = key;
        return e;
    }
    static InputEvent textInput(std::string chunk) {
        InputEvent e;
        e.type = InputEventType::TextInput;
        e.text = std::move(chunk);
        return e;
    }
    static InputEvent acceleration(double x, double y, double z, double time) {
        InputEvent e;
        e.type = InputEventType::Acceleration;
        e.accelX = x;
        e.accelY = y;
        e.accelZ = z;
        e.accelTime = time;
        return e;
    }
    static InputEvent simple(InputEventType type) {
        InputEvent e;
        e.type = type;
        return e;
    }
};

}  // namespace vg
