#pragma once

namespace vg {

// What a program with a window calls once at start-up, after choosing the
// SDL backend: sounds go to SDL2_mixer and web pages to the desktop's
// browser. The clipboard already follows the director's backend.
class SdlMediaSetup {
public:
    static void install();
    // Back to the recorder and the failing script (tests, shutdown).
    static void uninstall();
};

}  // namespace vg
