#pragma once

namespace vg {

// Keys the game listens for. Back (6) is the phone's back key (Escape on the
// desktop); Backspace (7) is the keyboard's, held back by the backend while
// a text field has the keyboard.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Backspace = 7,
    Tab = 8,
    Enter = 35,
    Space = 59,
    Left = 26,
    Right = 27,
    Up = 28,
    Down = 29,
    Menu = 15,
    // Any other key: the backend's own code plus this.
    Other = 1000,
};

}  // namespace vg
