#pragma once

#include <string>

struct SDL_Renderer;

namespace vg {

// Writes what a renderer has drawn so far into a PNG file (RGBA). Called
// after a frame is drawn and before it is presented, when the pixels are
// still defined.
class SdlScreenshot {
public:
    // False, the reason logged, when the pixels cannot be read or written.
    static bool writePng(SDL_Renderer* renderer, const std::string& path);
};

}  // namespace vg
